// Readies the game directory $1 for the Levrado program $2 and starts it there, as
// levrado-einrichten does once its directory chooser has answered. Prints the menu entry's
// path, or the German message and exits with 1. The game-directory test runs it with a home
// and data folder of its own.
#include "common/GameDirSetup.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    try {
        const ReadiedGameDir readied = readyGameDir(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]));
        if (!startLevradoIn(readied.gameDir, readied.levrado)) return 1;
        std::fputs(QFile::encodeName(readied.entry).constData(), stdout);
    } catch (const GameDirSetupError& error) {
        std::fputs(error.message().toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}
