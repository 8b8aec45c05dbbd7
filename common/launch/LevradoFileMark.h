#pragma once
// Levrado's file mark: every file Levrado installs beside other programs' files carries the
// text "Levrado-Datei " and its version (the programs in their data, the README in its first
// line, the port wrappers in a comment). Recognising a file of Levrado's by it needs no run.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct LevradoFileMark {
    bool found = false;
    QString version;  // as the mark writes it; empty when it names none
};

// The first mark in `bytes`.
LevradoFileMark levradoFileMarkIn(QByteArrayView bytes);

// The mark of the regular file `path` (a link is followed), read and never run. None for
// anything else (a folder, a FIFO, a file that cannot be read, or one far larger than any
// program of Levrado's).
LevradoFileMark levradoFileMarkOf(const QByteArray& path);
