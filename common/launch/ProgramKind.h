#pragma once
// What kind of program a file is, as far as starting it goes: something Linux runs itself,
// a DOS program (for DOSBox) or a Windows program (for Wine).
#include <QByteArray>

enum class ProgramKind {
    Native,         // an executable ELF file or "#!" script
    DosCom,         // a ".com" file
    DosBatch,       // a ".bat" file
    DosExe,         // an ".exe" with an MZ header and no Windows part (DOS extenders included)
    WindowsExe,     // an ".exe" whose MZ header leads on to a Windows (PE or NE) header
    NotExecutable,  // anything else, including an ELF file or script without execute permission
};

// Looks at the file's first bytes, its name's extension and its execute permission.
// `path` is the file system's bytes. Raises the standard I/O error when too many files are
// open to look.
ProgramKind classifyProgram(const QByteArray& path);
