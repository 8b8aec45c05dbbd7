// Readies the game directory $1 for the Levrado program $2 and starts it there, as
// levrado-einrichten does once its directory chooser has answered; every question it would
// ask is printed as a line "? …" and answered with $3 ("ja" or "nein", "nein" when missing).
// Prints the menu entry's path, or the German message and exits with 1; a question answered
// No ends it with 0 and nothing more. The game-directory test runs it with a home and data
// folder of its own.
#include "common/setup/GameDirSetup.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) return 2;
    const bool yes = argc == 4 && std::strcmp(argv[3], "ja") == 0;
    const auto agrees = [yes](const QString& question) {
        if (question.isEmpty()) return true;
        std::printf("? %s\n", question.toUtf8().constData());
        return yes;
    };
    try {
        const GameDirPlan plan = planGameDir(argv[1], argv[2]);
        if (!agrees(notAGameDirQuestion(plan))) return 0;
        const QString replace = replaceExistingQuestion(plan);
        if (!agrees(replace)) return 0;
        const ReadiedGameDir readied = readyGameDir(plan, !replace.isEmpty());
        if (!startLevradoIn(readied.gameDir, readied.levrado)) return 1;
        std::fputs(readied.entry.constData(), stdout);
    } catch (const GameDirSetupError& error) {
        std::fputs(error.message().toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}
