#pragma once
// Running a DOS program in DOSBox as the original shell ran it: the current directory is
// drive C:, paths under it in the parameter text take their C:\ form, and the program gets
// the parameter text as its command tail. What DOS cannot take (a file name that is not an
// 8.3 name or names a device, a tail longer than 126 characters, a directory DOSBox would
// not mount as the one literal path it is) is found here, before anything starts.
#include "common/launch/ProgramKind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The longest command tail DOS hands to a program (the text after its name, leading blank
// included; the PSP holds 127 bytes with the closing carriage return).
inline constexpr qsizetype MaxDosCommandTail = 126;

// Whether `name` is a DOS file name: one to eight characters, optionally a dot and one to
// three more, of letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ (wildcards * and ?
// allowed, as in a pattern).
bool isDosFileName(const QString& name);

// The command tail a DOS program receives for a parameter text: a blank in front unless
// the text starts with one; nothing for an empty text.
QString dosCommandTail(const QString& parameters);

// Parameter texts carry paths and names as argument texts (see argumentText): the file
// system's bytes without loss. `dir` below is the file system's bytes.

// The parameter text with every argument that is a path inside `dir` replaced by
// `rootText` followed by the rest of the path in backslashes (`rootText` "C:" turns
// "<dir>/MYMAP.MAP" into "C:\MYMAP.MAP"). Other arguments, blanks and quotes stay as they
// are. Nothing is translated when `dir` is the root directory, where every switch such as
// "/l1" would look like a path.
QString translatePathsUnder(const QString& parameters, const QByteArray& dir, const QString& rootText);

// The file names a program is handed in the parameter text, as argument texts: the part
// below `dir` of every path inside `dir` ("SUB/X.MAP"), and the bare names of level files
// and of files in `dir`.
QStringList fileNamesInParameters(const QString& parameters, const QByteArray& dir);

// The arguments of a parameter text, split by the rules of QProcess::splitCommand, each
// as the bytes it stands for: the one place where a parameter text becomes an argument
// vector.
QList<QByteArray> argumentVector(const QString& parameters);

// How DOSBox is to be started for a DOS program, or why it is not.
struct DosBoxCall {
    QList<QByteArray> arguments;  // DOSBox's command line
    QString problem;              // when not empty: the message to show instead of starting
};

// The DOSBox command line for the DOS program at `programPath` (found for the program text
// `program`) with `parameters`, the current directory `currentDir` mounted as C:. A program
// outside that directory is reached through drive D:. DOSBox's [autoexec] section is left
// out, so that the user's own mounts do not stand in the way; the rest of the user's DOSBox
// configuration applies. DOSBox ends when the program ends normally; after an error level
// it waits for a key, so that the program's last words can be read.
DosBoxCall dosBoxCall(const QString& program, const QByteArray& programPath, ProgramKind kind,
                      const QString& parameters, const QByteArray& currentDir);

// The messages for what DOS cannot take.
QString notDosFileNameMessage(const QString& program, const QString& name);
QString dosCommandTailTooLongMessage(const QString& program, qsizetype length);
QString notPassableToDosMessage(const QString& program, const QString& characters);
QString notMountableMessage(const QString& program, const QString& dir);
