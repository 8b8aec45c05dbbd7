#pragma once
// Level files on disk: listing a directory by mask, the level name rule, and names that
// are resolved without regard to letter case, as the game's original file system did.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Names of the plain, non-hidden files in `dir` whose names match `mask` (such as "*.map")
// without regard to letter case, sorted alphabetically without regard to case.
// Raises the standard I/O error when the directory cannot be read.
QStringList listMatchingFiles(const QString& dir, const QString& mask);

// A listed file: its name as the file system's bytes, and as it is shown.
struct ListedName {
    QByteArray bytes;
    QString shown;
};
// The same listing on a directory given as bytes, each name carried as its bytes: a name
// that is not valid UTF-8 still names its own file.
QList<ListedName> listMatchingNames(const QByteArray& dir, const QString& mask);

// Names of the non-hidden subdirectories of `dir`, sorted alphabetically without regard to
// case. Raises the standard I/O error when the directory cannot be read.
QStringList listVisibleSubdirectories(const QString& dir);

// Joins a directory and a name with "/" unless the directory already ends with one.
QString joinPath(const QString& dir, const QString& name);

// The part after the last "/".
QString fileNameOf(const QString& path);

// The level name of a level file path: the file name less its last four characters.
QString levelNameFromPath(const QString& path);

// The same on the file system's bytes.
QByteArray joinPath(const QByteArray& dir, const QByteArray& name);
QByteArray fileNameOf(const QByteArray& path);
QByteArray levelNameFromPath(const QByteArray& path);

// The name of the file in `dir` that equals `name` without regard to case, as the file
// system spells it; `name` itself when there is none (an exact match wins).
QString resolveNameIgnoringCase(const QString& dir, const QString& name);
QByteArray resolveNameIgnoringCase(const QByteArray& dir, const QByteArray& name);
// The same for the last part of a path: a file of the exact name wins, else one that differs
// only in letter case, else the path as it is.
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
