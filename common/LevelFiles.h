#pragma once
// Level files on disk: listing a directory by mask, the level name rule, and names that
// are resolved without regard to letter case, as the game's original file system did.
#include <QString>
#include <QStringList>

// Names of the plain, non-hidden files in `dir` whose names match `mask` (such as "*.map")
// without regard to letter case, sorted alphabetically without regard to case.
// Raises the standard I/O error when the directory cannot be read.
QStringList listMatchingFiles(const QString& dir, const QString& mask);

// Names of the non-hidden subdirectories of `dir`, sorted alphabetically without regard to
// case. Raises the standard I/O error when the directory cannot be read.
QStringList listVisibleSubdirectories(const QString& dir);

// Whether a file name matches a mask such as "*.map", without regard to case.
bool matchesMask(const QString& name, const QString& mask);

// Joins a directory and a name with "/" unless the directory already ends with one.
QString joinPath(const QString& dir, const QString& name);

// The part after the last "/".
QString fileNameOf(const QString& path);

// The level name of a level file path: the file name less its last four characters.
QString levelNameFromPath(const QString& path);

// The name of the file in `dir` that equals `name` without regard to case, as the file
// system spells it; `name` itself when there is none (an exact match wins).
QString resolveNameIgnoringCase(const QString& dir, const QString& name);

// Puts a file name or path in double quotes when it holds a blank or a double quote, so
// that it reaches a started program as one argument; other texts stay as they are.
QString quoteArgument(const QString& text);
