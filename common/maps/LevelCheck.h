#pragma once
// Checking level files from the command line, as the level tip reads them: which files a
// path stands for, each file's reading, and the report's lines and picture names.
#include "common/maps/MapReader.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <optional>

// A file checked: its path as the report names it, and its level or why it is none.
struct CheckedFile {
    QByteArray path;
    std::optional<MapLevel> level;
    QString problem;         // why the file is no level, in German
    QString transferDamage;  // see LevelReading; empty when the file shows none
};

// The files a path given on the command line stands for: a folder its plain files whose
// names end in ".map" in any case, in the level list's order, each as FOLDER/NAME; anything
// else the path itself. Raises the standard I/O error when a folder cannot be read.
QList<QByteArray> filesOfPath(const QByteArray& path);

// Reads and checks the file at `path`; a file that cannot be read is no level, the reason
// worded as Levrado's I/O messages are.
CheckedFile checkLevelFile(const QByteArray& path);

// What starts the level: "startet_nicht" (no game: a train without a plain neighbour),
// "port" (only a port: a later version, more than the original game's counts, or a lonely
// rotating sector), "original" (the original game too), "keine" (no level). Worst first:
// "keine", "startet_nicht", "port", "original". The other play findings leave it alone.
QByteArray kindOf(const CheckedFile& file);

// The report, as lines ending in "\n" (UTF-8; names as the file system's bytes, every
// control character and every byte that is not UTF-8 escaped as escapedForReport does). The
// table's `spiel` is the number of play findings (see PlayRules.h), apart from the faults
// (`maengel`).
QByteArray tableHeader();
QByteArray tableRow(const CheckedFile& file);
// The name, then the tip's lines indented, the deathmatch supply after the starts, and every
// play finding in its full form: those that no game or only a port starts the level with
// under their headings, the others after the faults.
QByteArray plainReport(const CheckedFile& file);

// Writes a tab, a line end and a backslash as \t, \n and \\, and every other control
// character as \xHH, byte by byte: those below 0x20, 0x7F, and the C1 controls U+0080 to
// U+009F of UTF-8 (0xC2 0x80 to 0xC2 0x9F); so is every byte that is no part of a valid
// UTF-8 sequence (a lone 0x9B, which some terminals take as a control, or 0xFF). A terminal
// then shows a name as it is meant to, each file stays one line, and the report is UTF-8.
QByteArray escapedForReport(QByteArrayView text);

// The names of the pictures written in one run: a file's name less a final ".map" in any
// case, then ".png"; a name given before gets "-2", "-3" … before ".png".
class PictureNames {
public:
    QByteArray nameFor(const QByteArray& path);

private:
    QSet<QByteArray> m_given;
};
