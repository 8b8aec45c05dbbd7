#pragma once
// Levrado's file mark: every file Levrado installs beside other programs' files carries the
// text "Levrado-Datei " and its version where Levrado puts it, and a file is Levrado's only
// when the mark stands in that place:
// - a script beginning with "#!": the start of its second line, after "# ";
// - any other text file: the start of its first line, after its kind's comment sign ("# ",
//   or "<!-- " in the README);
// - a program: an ELF note of Levrado's own (name "Levrado", in an allocated section of its
//   own that `strip` keeps), found through the program headers, never by a search of the
//   bytes.
// A file that merely mentions the mark (a user's script in a comment, a program in its data)
// is not Levrado's. Recognising a file of Levrado's by it needs no run.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct LevradoFileMark {
    enum class Kind { None, Text, Program };
    Kind kind = Kind::None;
    bool found = false;
    QString version;  // as the mark writes it; empty when it names none
};

// The mark's text before the version; the build takes it from here for the files it marks.
inline constexpr char kLevradoFileMarkPrefix[] = "Levrado-Datei ";

// The name and type of Levrado's ELF note (program/FileMark.cpp writes it).
inline constexpr char kLevradoNoteName[] = "Levrado";
inline constexpr quint32 kLevradoNoteType = 1;

// The mark of a file whose bytes are `bytes` (a program's whole file, as far as its notes).
LevradoFileMark levradoFileMarkIn(QByteArrayView bytes);

// The mark of the regular file `path` (a link is followed), read and never run. None for
// anything else (a folder, a FIFO, a file that cannot be read).
LevradoFileMark levradoFileMarkOf(const QByteArray& path);
