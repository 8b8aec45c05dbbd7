#pragma once
// Deleting and renaming level files, without a window: the rename target rule and file
// operations that report failure by an errno value instead of raising. Paths are the file
// system's bytes.
#include <QByteArray>
#include <QString>

// The file name an answer of the rename box stands for: the answer followed by ".MAP"
// when it holds no full stop, otherwise the answer as typed.
QString renameTarget(const QString& answer);

// Whether `name` (relative to the level directory) is one the level list shows: a name in
// that directory itself, not hidden, ending in ".map" in any letter case.
bool isListedLevelName(const QByteArray& name);

// The full path of `name` (relative to the current directory, or absolute).
QByteArray pathInCurrentDirectory(const QByteArray& name);

// Deletes the file at `path`. A file marked read-only (no write permission for its user)
// is not deleted. Returns 0, or the errno value of the failure (ENOENT for an empty path).
int deleteLevelFile(const QByteArray& path);

// Renames `from` to `to` (both relative to the current directory, or absolute) without
// ever replacing an existing file: when `to` names another file, also one spelled with
// other letter case, nothing changes and EEXIST is returned. Renaming a file to its own
// name changes nothing and succeeds. Returns 0 or an errno value.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to);
