/*
 * Decides whether a network test on this computer can run and, if so, starts the program that runs
 * it. checkLocalNetTest() goes from the cheapest question to the last one and stops at the first
 * refusal, so its result holds either a complete request or one message. The kind of "commit.exe"
 * found settles whether the DOS game or the port is played. startLocalNetTest() then turns such a
 * request into a command line for a detached process. Both ask localNetTestProgram() for that
 * program's path, which a test can replace through the one piece of shared state here.
 */
#include "common/netplay/LocalNetCheck.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/launch/DosCommand.h"
#include "common/launch/Launcher.h"
#include "common/launch/ProgramKind.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

#include <cerrno>

namespace {

const QString kLauncher = QStringLiteral("commit.exe");

// Built on first use, so it does not depend on the order in which globals are constructed. While
// it is empty, localNetTestProgram() works the path out itself.
QByteArray& testProgram()
{
    static QByteArray path;
    return path;
}

LocalNetCheck refused(const QString& problem) { return {std::nullopt, problem}; }

}  // namespace

// Looks only at the first 4096 bytes, and only in a regular file, so a directory or a pipe of that
// name is turned down unread. The marker has to be a whole line among the first ten, the "#!" line
// counted; trailing text or a carriage return makes the line differ.
bool isPortWrapper(const QByteArray& path)
{
    struct stat info {};
    const FileOps::Descriptor file = FileOps::openForLooking(path, info);
    if (!file.isOpen() || !S_ISREG(info.st_mode)) return false;
    const QByteArray head = FileOps::readAt(file.get(), 0, 4096);
    if (!head.startsWith("#!")) return false;
    for (const QByteArray& line : head.split('\n').mid(0, 10)) {
        if (line == kPortWrapperMarker) return true;
    }
    return false;
}

LocalNetCheck checkLocalNetTest(const QByteArray& levelName, const QByteArray& pickedPath, int players,
                                const QByteArray& currentDir, const QByteArray& searchPath)
{
    if (levelName.isEmpty()) return refused(noLevelForLocalTestMessage());
    const QByteArray level = levelFileName(levelName, pickedPath);
    // The level must lie in the level directory itself, because that directory becomes the
    // request's game directory.
    if (!FileOps::isRegularFile(joinPath(currentDir, level))) return refused(levelFileMissingMessage(shownName(level)));

    LocalNetGame::Request request;
    request.gameDir = currentDir;
    request.level = level;
    // Brought into range here because parseCommandLine() in the started program refuses a number
    // outside it.
    request.players = qBound(LocalNetGame::MinPlayers, players, LocalNetGame::MaxPlayers);
    request.commit = findProgram(kLauncher, currentDir, searchPath);
    if (request.commit.isEmpty()) return refused(programNotFoundMessage(kLauncher, currentDir, searchPath));
    // The program as the directory spells it (COMMIT.EXE on a copy from DOS).
    const QString launcher = shownName(fileNameOf(request.commit));
    const ProgramKind kind = classifyProgram(request.commit);
    switch (kind) {
    case ProgramKind::DosExe:
    case ProgramKind::DosCom:
    case ProgramKind::DosBatch: {
        request.game = LocalNetGame::Game::Dos;
        request.dosBox = findOnSearchPath("dosbox", searchPath);
        // Built only for its problem text; the call itself is thrown away, since Runner makes one
        // for each player's own folder.
        if (request.dosBox.isEmpty()) return refused(dosBoxMissingMessage(launcher));
        // What DOS cannot take (the level's name) is said now, not by every player.
        const DosBoxCall call = dosBoxCall(launcher, request.commit, kind,
                                           QStringLiteral(" -map ") + quoteArgument(argumentText(level)), currentDir);
        if (!call.problem.isEmpty()) return refused(call.problem);
        break;
    }
    case ProgramKind::Native:
        if (!isPortWrapper(request.commit)) return refused(foreignNativeLauncherMessage(shownName(request.commit)));
        request.game = LocalNetGame::Game::Port;
        break;
    case ProgramKind::WindowsExe: return refused(windowsLauncherMessage());
    case ProgramKind::NotExecutable: return refused(programNotStartedMessage(launcher));
    }
    const QByteArray program = localNetTestProgram();
    if (!FileOps::isRegularFile(program)) return refused(localNetTestProgramMissingMessage(shownName(program)));
    return {request, {}};
}

// The link /proc/self/exe names the running executable, so the result does not depend on the
// working directory or the search path.
QByteArray localNetTestProgram()
{
    if (!testProgram().isEmpty()) return testProgram();
    return joinPath(directoryOf(symbolicLinkTarget("/proc/self/exe")), "levrado-netztest");
}

void setLocalNetTestProgramForTests(const QByteArray& path) { testProgram() = path; }

// Too many open files leaves as an exception, because it is a shortage in the caller and says
// nothing about the program; other failures are reported as a program that did not start. True
// means only that the process was started, not that the game came up.
bool startLocalNetTest(const LocalNetGame::Request& request, const QByteArray& dir)
{
    const QByteArray program = localNetTestProgram();
    const int failure = spawnDetached(program, LocalNetGame::commandLine(request), dir);
    if (failure == 0) return true;
    if (failure == EMFILE || failure == ENFILE) throw EInOutError(IoCode::TooManyOpenFiles);
    reportLaunchProblem(programNotStartedMessage(shownName(program)));
    return false;
}

QString noLevelForLocalTestMessage()
{
    return QStringLiteral("Für den Netzwerktest auf diesem Rechner wählen Sie bitte zuerst einen Level aus.");
}

QString levelFileMissingMessage(const QString& name)
{
    return QStringLiteral(
               "Die Level-Datei \"%1\" gibt es im Level-Verzeichnis nicht (mehr); der Netzwerktest auf "
               "diesem Rechner braucht sie.")
        .arg(name);
}

// This text and the next one spell out the launcher's name, so a change of kLauncher has to be
// made here too.
QString windowsLauncherMessage()
{
    return QStringLiteral(
        "\"commit.exe\" ist hier ein Windows-Programm. Der Netzwerktest auf diesem Rechner läuft mit dem "
        "DOS-Programm COMMIT des Spiels (in DOSBox) oder mit Levrados Wrapper \"commit.exe\" für den EDuke32-Port.");
}

QString foreignNativeLauncherMessage(const QString& path)
{
    return QStringLiteral(
               "\"%1\" ist ein Linux-Programm, aber nicht Levrados Wrapper \"commit.exe\" für den EDuke32-Port. Der "
               "Netzwerktest auf diesem Rechner läuft mit dem DOS-Programm COMMIT des Spiels (in DOSBox) oder mit "
               "diesem Wrapper.")
        .arg(path);
}

QString localNetTestProgramMissingMessage(const QString& path)
{
    return QStringLiteral(
               "Das Programm \"%1\", das den Netzwerktest auf diesem Rechner ausführt, wurde nicht gefunden. Es "
               "gehört zu Levrado und liegt neben dem Programm levrado; bitte installieren Sie Levrado vollständig.")
        .arg(path);
}
