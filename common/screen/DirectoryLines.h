#pragma once
// The lines of a directory list box: the chosen directory's path from its drive's root, one
// line per directory, then its subdirectories in sorted order. On this system a "drive" is
// the file system's root "/", or the floppy "A:\" when the directory lies on the floppy.
#include <QByteArray>
#include <QList>
#include <QString>

struct DirectoryLine {
    QString text;         // what the line shows: a directory's name, or the root ("/", "A:\")
    QByteArray path;      // the local path the line opens, as the file system's bytes
    int depth = 0;        // 0 for the root, one more per level below it
    bool onPath = false;  // part of the chosen directory's path (the chosen one included)
};

// The lines for the directory `dir` (made absolute and clean first). Raises the standard
// I/O error when it cannot be read.
QList<DirectoryLine> directoryLines(const QByteArray& dir);
