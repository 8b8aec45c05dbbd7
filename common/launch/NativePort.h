#pragma once
// A native port of the game's engine (the EDuke32 family: eduke32 for the game, mapster32
// for the editor) in place of the DOS game: Levrado starts it through its wrappers, small
// scripts under the game programs' names (duke3d.exe, build.exe …) that Levrado installs to
// share/levrado/ports/eduke32/. Paths are the file system's bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Whether `name` (any letter case) is one of the game's programs by its DOS name, with or
// without ".exe", ".com" or ".bat": duke3d, build, setup, bsetup, editart, kextract, commit,
// pelka.
bool isGameProgramName(QByteArrayView name);

// Whether the port's programs are there: "eduke32" or "mapster32" as a regular file in `dir`,
// or as a program along `searchPath` (a PATH-style list).
bool portPresent(const QByteArray& dir, const QByteArray& searchPath);

// Whether `dir` holds a program of the DOS game: a regular file under a game program's DOS
// name with its extension that is a DOS (or Windows) program; a wrapper, Levrado's or the
// user's own, is a script and no DOS program.
bool holdsDosGamePrograms(const QByteArray& dir);

// Whether levrado-einrichten offers the wrappers of `wrappersDir` (an existing folder) for
// `gameDir`: the port is there (see portPresent), no program of the DOS game, and at least one
// wrapper's name is free in `gameDir` (nothing at all has it).
bool offersPortWrappers(const QByteArray& gameDir, const QByteArray& wrappersDir, const QByteArray& searchPath);

// The wrappers that belong to the installed program `levradoProgram` (in bin/ or games/ of
// its prefix): share/levrado/ports/eduke32/ of the same prefix.
QByteArray installedPortWrappers(const QByteArray& levradoProgram);

// levrado-einrichten of the running Levrado's install: beside its resolved program file, else
// along `searchPath`; empty when it is not installed (the game-directory layout).
QByteArray installedEinrichten(const QByteArray& searchPath);

// The line that follows "… wurde nicht gefunden" for a game program while the port is there:
// how to put the wrappers into `gameDir`, with the command `einrichten` where it is
// installed, else with the README's section.
QString readyPortLine(const QByteArray& gameDir, const QByteArray& einrichten);

// What placing the wrappers did, by file name.
struct PortWrappersPlaced {
    QStringList linked;     // new links to the installed wrappers
    QStringList copied;     // copies, where the folder takes no links (FAT)
    QStringList ours;       // already there, carrying Levrado's mark: left as they are
    QStringList leftAlone;  // another file of the name: left as it is
    QStringList failed;     // could not be placed, each with the reason
};

// Puts the wrappers of `wrappersDir` into `gameDir`: a link to each, or a copy where links
// cannot be made (the shared script levrado-eduke32.sh beside the copies); a name that
// anything already has is left alone.
PortWrappersPlaced placePortWrappers(const QByteArray& gameDir, const QByteArray& wrappersDir);

// The question before placing them, and what was done, for the user.
QString portWrappersQuestion(const QByteArray& gameDir, const QByteArray& wrappersDir);
QString portWrappersReport(const PortWrappersPlaced& placed, const QByteArray& gameDir, const QByteArray& wrappersDir);

// Tests take the way of a folder that takes no links (FAT) through this seam: with false,
// placePortWrappers copies; true goes back to normal.
void setPortWrapperLinksForTests(bool allowed);
