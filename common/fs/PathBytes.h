#pragma once
// Paths as the file system's bytes, worked on by their text alone: joined, split and made
// absolute without asking the disk.
#include <QByteArray>

// Joins a directory and a name with "/" unless the directory already ends with one.
QByteArray joinPath(const QByteArray& dir, const QByteArray& name);

// The part after the last "/".
QByteArray fileNameOf(const QByteArray& path);

// The part before the last "/": "/" for a file in the root, "." for a bare name.
QByteArray directoryOf(const QByteArray& path);

// `path` made absolute against the current directory, with "." parts, ".." parts and
// doubled slashes taken out by the text alone (links are not followed), without a "/" at
// the end unless it is the root.
QByteArray cleanAbsolutePath(const QByteArray& path);

// The process's current directory; empty when it cannot be read.
QByteArray currentDirectoryBytes();
// Makes `dir` the process's current directory; false when it cannot be entered (errno says
// why). The form taking a C string does nothing but ask the system, so a child process may
// call it between fork and exec.
bool enterDirectory(const QByteArray& dir);
bool enterDirectory(const char* dir);

// What the symbolic link `link` points to, as it is written; empty when it is no link or
// cannot be read.
QByteArray symbolicLinkTarget(const QByteArray& link);
