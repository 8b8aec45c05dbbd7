/*
 * Finds the file behind a program text, decides by its kind how it has to be run, and starts it
 * detached. StartProgram takes the current directory and PATH and passes them to planLaunch, which
 * searches, classifies and returns a LaunchPlan without starting anything. A plan with a message
 * is a refusal, and its message goes to the one reporter that setLaunchReporter installs for the
 * whole process. gameStartedBy uses the same search, so with the same directory and path it judges
 * the file that StartProgram would run.
 */
#include "common/launch/Launcher.h"

#include "common/fs/FileRead.h"
#include "common/fs/FileStatus.h"
#include "common/fs/IoError.h"
#include "common/fs/LevradoFileMark.h"
#include "common/fs/PathBytes.h"
#include "common/launch/DosCommand.h"
#include "common/launch/NativePort.h"
#include "common/launch/ProgramKind.h"
#include "common/launch/WineCommand.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

#include <cerrno>

namespace {

LaunchReporter& reporter()
{
    // Created at the first call, so that setting a reporter does not depend on the order of static
    // initialisation.
    static LaunchReporter instance;
    return instance;
}

void report(const QString& message)
{
    // Without a reporter the message is dropped; calling an empty std::function would throw.
    if (reporter()) reporter()(message);
}

// The order is the order of preference: build.com is taken before build.exe.
const QList<QByteArray> kCompletions = {".com", ".exe", ".bat"};

bool hasExtension(const QByteArray& name)
{
    // A dot in a folder name does not count, nor does one at the very end, so "build." is still
    // completed.
    const QByteArray file = fileNameOf(name);
    const qsizetype dot = file.lastIndexOf('.');
    return dot >= 0 && dot + 1 < file.size();
}

QByteArray absolute(const QByteArray& path)
{
    return path.startsWith('/') ? path : joinPath(currentDirectoryBytes(), path);
}

QList<QByteArray> withCompletions(const QByteArray& program)
{
    // The name as given comes first: "build" yields build, build.com, build.exe and build.bat,
    // while "duke3d.exe" yields only itself.
    QList<QByteArray> candidates{program};
    if (!hasExtension(program)) {
        for (const QByteArray& ext : kCompletions) candidates.append(program + ext);
    }
    return candidates;
}

// The current directory, matched without regard to case, completed with the extensions.
QByteArray findInCurrentDir(const QByteArray& program, const QByteArray& dir)
{
    for (const QByteArray& candidate : withCompletions(program)) {
        const QByteArray path =
            joinPath(dir.isEmpty() ? QByteArrayLiteral(".") : dir, resolveNameIgnoringCase(dir, candidate));
        // A folder called "build" is passed over here, and the search goes on with build.com.
        if (FileOps::isRegularFile(path)) return absolute(path);
    }
    return {};
}

QByteArray findOnPath(const QByteArray& program, const QByteArray& searchPath)
{
    // The extension is the outer loop: a bare "build" in the last directory of the path wins over
    // a build.exe in the first.
    for (const QByteArray& candidate : withCompletions(program)) {
        const QByteArray found = findOnSearchPath(candidate, searchPath);
        if (!found.isEmpty()) return found;
    }
    return {};
}

}  // namespace

void setLaunchReporter(LaunchReporter newReporter) { reporter() = std::move(newReporter); }

void reportLaunchProblem(const QString& message) { report(message); }

QByteArray findProgram(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath)
{
    const QByteArray name = argumentBytes(program);
    if (name.isEmpty()) return {};
    // A slash switches off completion, case matching and the search path: the file is there under
    // exactly this name, or nothing is found.
    if (name.contains('/')) {
        const QByteArray path = name.startsWith('/') ? name : joinPath(currentDir, name);
        return FileOps::isRegularFile(path) ? path : QByteArray();
    }
    // The current directory wins over the search path, so a game folder's own program is taken
    // before an installed one of the same name.
    const QByteArray local = findInCurrentDir(name, currentDir);
    if (!local.isEmpty()) return local;
    return findOnPath(name, searchPath);
}

QString programNotFoundMessage(const QString& program)
{
    return QStringLiteral(
               "\"%1\" wurde nicht gefunden. Stellen Sie sicher, dass der Name richtig "
               "eingegeben wurde, und wiederholen Sie den Vorgang.")
        .arg(program);
}

QString programNotFoundMessage(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath)
{
    QString message = programNotFoundMessage(program);
    const QByteArray name = argumentBytes(program);
    // The hint about the port is only for plain names of the game's programs; a text with a
    // directory asked for one particular file.
    if (name.contains('/') || !isGameProgramName(name)) return message;
    const QByteArray dir = currentDir.isEmpty() ? currentDirectoryBytes() : currentDir;
    if (portPresent(dir, searchPath)) message += u'\n' + readyPortLine(dir, installedEinrichten(searchPath));
    return message;
}

QString programNotStartedMessage(const QString& program)
{
    return QStringLiteral(
               "\"%1\" kann nicht gestartet werden. Das Programm ist keine ausführbare Datei "
               "oder der Zugriff wurde verweigert.")
        .arg(program);
}

QString dosBoxMissingMessage(const QString& program)
{
    return QStringLiteral(
               "\"%1\" ist ein DOS-Programm und läuft unter Linux in DOSBox, das nicht gefunden wurde. "
               "Bitte installieren Sie das Paket \"dosbox\" (als root, zum Beispiel mit sudo: apt install dosbox).")
        .arg(program);
}

QString wineMissingMessage(const QString& program)
{
    return QStringLiteral(
               "\"%1\" ist ein Windows-Programm und läuft unter Linux mit Wine, das nicht gefunden "
               "wurde. Bitte installieren Sie das Paket \"wine\" (als root, zum Beispiel mit sudo: apt install wine).")
        .arg(program);
}

// The result holds either a program or a message, never both, so a caller tests the message first.
// The German texts name the program as the user's text had it, not the path that was found.
LaunchPlan planLaunch(const QString& program, const QString& parameters, const QByteArray& currentDir,
                      const QByteArray& searchPath)
{
    const QByteArray path = findProgram(program, currentDir, searchPath);
    if (path.isEmpty()) return {{}, {}, programNotFoundMessage(program, currentDir, searchPath)};
    const ProgramKind kind = classifyProgram(path);
    switch (kind) {
    case ProgramKind::Native: return {path, argumentVector(parameters), {}};
    case ProgramKind::DosCom:
    case ProgramKind::DosBatch:
    case ProgramKind::DosExe: {
        // DOSBox is looked for along the search path only, so a file called "dosbox" in the game's
        // folder is not taken for it.
        const QByteArray dosBox = findOnSearchPath("dosbox", searchPath);
        if (dosBox.isEmpty()) return {{}, {}, dosBoxMissingMessage(program)};
        DosBoxCall call = dosBoxCall(program, path, kind, parameters, currentDir);
        if (!call.problem.isEmpty()) return {{}, {}, call.problem};
        return {dosBox, call.arguments, {}};
    }
    case ProgramKind::WindowsExe: {
        const QByteArray wine = findOnSearchPath("wine", searchPath);
        if (wine.isEmpty()) return {{}, {}, wineMissingMessage(program)};
        WineCall call = wineCall(program, path, parameters, currentDir);
        if (!call.problem.isEmpty()) return {{}, {}, call.problem};
        return {wine, call.arguments, {}};
    }
    // Leaves the switch for the refusal at the end of the function.
    case ProgramKind::NotExecutable: break;
    }
    return {{}, {}, programNotStartedMessage(program)};
}

namespace {
// The mark and at least the first digit of its version have to lie within these bytes to be
// recognised.
constexpr qint64 kWrapperHeadBytes = 4096;
}  // namespace

StartedGame gameStartedBy(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath)
{
    try {
        const QByteArray path = findProgram(program, currentDir, searchPath);
        if (path.isEmpty() || classifyProgram(path) != ProgramKind::Native) return StartedGame::Dos;
        // A wrapper is a script that carries the mark near its top: the head is enough, also
        // for a port's own program of many megabytes.
        const QByteArray head = FileOps::readHead(path, kWrapperHeadBytes).bytes;
        return levradoFileMarkIn(head).found ? StartedGame::Port : StartedGame::Dos;
    } catch (const std::exception&) {
        // Too many files open to look, or the file cannot be read: the kind cannot be told.
        return StartedGame::Dos;
    }
}

bool StartProgram(const QString& program, const QString& parameters)
{
    const QByteArray dir = currentDirectoryBytes();
    // The search and the child both need the directory, so without it the call ends in an
    // exception and not in a report.
    if (dir.isEmpty()) throwIoErrorAt(errno);
    const LaunchPlan plan = planLaunch(program, parameters, dir, qgetenv("PATH"));
    if (!plan.message.isEmpty()) {
        report(plan.message);
        return false;
    }
    const int failure = spawnDetached(plan.program, plan.arguments, dir);
    // Running out of file descriptors says nothing about the program, so it is thrown as an I/O
    // error; other failures are reported as a program that cannot be started.
    if (failure == EMFILE || failure == ENFILE) throw EInOutError(IoCode::TooManyOpenFiles);
    if (failure != 0) {
        report(programNotStartedMessage(program));
        return false;
    }
    return true;
}
