#pragma once
// Level files on disk: listing a directory by mask, the level name rule, and names that
// are resolved without regard to letter case, as the game's original file system did.
#include "common/fs/NameCase.h"
#include "common/fs/PathBytes.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A listed file: its name as the file system's bytes, and as it is shown.
struct ListedName {
    QByteArray bytes;
    QString shown;
};

// The plain, non-hidden files in `dir` (the file system's bytes; empty for the current
// directory) whose names match `mask` (such as "*.map") without regard to letter case,
// sorted alphabetically without regard to case, each name carried as its bytes: a name that
// is not valid UTF-8 still names its own file. Raises the standard I/O error when the
// directory cannot be read.
QList<ListedName> listMatchingNames(const QByteArray& dir, const QString& mask);

// The non-hidden subdirectories of `dir`, sorted the same way.
QList<ListedName> listVisibleSubdirectories(const QByteArray& dir);

// The level name of a level file path: the file name less its last four bytes.
QByteArray levelNameFromPath(const QByteArray& path);

// resolveNameIgnoringCase (common/fs/NameCase.h) for the last part of a path: a file of the
// exact name wins, else one that differs only in letter case, else the path as it is.
QByteArray resolvePathIgnoringCase(const QByteArray& path);

// The file a command acts on for the level `levelName` (a name the program makes up: the
// level name and ".MAP") when the user picked the file `pickedPath` from the list: the
// picked file's name as long as it exists, else the made-up name exactly as it is; never
// a file that differs only in letter case. Without a picked file (or one of another level
// name), the made-up name is resolved without regard to case in the current directory.
QByteArray levelFileName(const QByteArray& levelName, const QByteArray& pickedPath);

// Puts a file name or path in double quotes when it holds a blank, any other white space
// (a tab, a line end, a no-break space) or a double quote, so that it reaches a started
// program as one argument; other texts stay as they are.
QString quoteArgument(const QString& text);
