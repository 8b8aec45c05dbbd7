// Readies the game directory $1 for the Levrado program $2 and starts it there, as
// levrado-einrichten does once its directory chooser has answered; every question it would
// ask is printed as a line "? …" and answered from $3, a comma-separated list of "ja" and
// "nein" taken in turn, its last answer repeated ("nein" when missing). What it would tell is
// printed as "= …", what it would warn of as "! …"; the menu entry's path, where one was
// written, comes last. Exits with 1 when a step failed. The game-directory test runs it with
// a home and data folder of its own.
#include "common/setup/GameDirSetup.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <algorithm>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) return 2;
    const QByteArrayList answers = QByteArray(argc == 4 ? argv[3] : "nein").split(',');
    qsizetype asked = 0;
    const auto print = [](char kind, const QString& text) { std::printf("%c %s\n", kind, text.toUtf8().constData()); };
    const GameDirDialogue dialogue{
        [&](const QString& question) {
            print('?', question);
            return answers.at(std::min(asked++, answers.size() - 1)) == "ja";
        },
        [&](const QString& text) { print('=', text); },
        [&](const QString& text) { print('!', text); },
    };
    const GameDirSetupOutcome outcome = readyGameDirAsking(argv[1], argv[2], qgetenv("PATH"), dialogue);
    std::fputs(outcome.entry.constData(), stdout);
    return outcome.exitStatus;
}
