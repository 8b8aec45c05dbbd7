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

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace {

LaunchReporter& reporter()
{
    static LaunchReporter instance;
    return instance;
}

void report(const QString& message)
{
    if (reporter()) reporter()(message);
}

const QList<QByteArray> kCompletions = {".com", ".exe", ".bat"};

bool hasExtension(const QByteArray& name)
{
    const QByteArray file = fileNameOf(name);
    const qsizetype dot = file.lastIndexOf('.');
    return dot >= 0 && dot + 1 < file.size();
}

bool isExecutableFile(const QByteArray& path) { return FileOps::isRegularFile(path) && FileOps::mayExecute(path); }

QByteArray absolute(const QByteArray& path)
{
    return path.startsWith('/') ? path : joinPath(currentDirectoryBytes(), path);
}

QList<QByteArray> withCompletions(const QByteArray& program)
{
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
        if (FileOps::isRegularFile(path)) return absolute(path);
    }
    return {};
}

// The first executable file of the name along a PATH-style list; an empty list finds nothing.
QByteArray findExecutable(const QByteArray& name, const QByteArray& searchPath)
{
    for (const QByteArray& dir : searchPath.split(':')) {
        if (dir.isEmpty()) continue;
        const QByteArray path = absolute(joinPath(dir, name));
        if (isExecutableFile(path)) return path;
    }
    return {};
}

QByteArray findOnPath(const QByteArray& program, const QByteArray& searchPath)
{
    for (const QByteArray& candidate : withCompletions(program)) {
        const QByteArray found = findExecutable(candidate, searchPath);
        if (!found.isEmpty()) return found;
    }
    return {};
}

std::optional<QProcessEnvironment>& launchEnvironment()
{
    static std::optional<QProcessEnvironment> instance;
    return instance;
}

}  // namespace

void setLaunchReporter(LaunchReporter newReporter) { reporter() = std::move(newReporter); }

void reportLaunchProblem(const QString& message) { report(message); }

QByteArray findProgram(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath)
{
    const QByteArray name = argumentBytes(program);
    if (name.isEmpty()) return {};
    if (name.contains('/')) {
        const QByteArray path = name.startsWith('/') ? name : joinPath(currentDir, name);
        return FileOps::isRegularFile(path) ? path : QByteArray();
    }
    const QByteArray local = findInCurrentDir(name, currentDir);
    if (!local.isEmpty()) return local;
    return findOnPath(name, searchPath);
}

QByteArray findOnSearchPath(const QByteArray& name, const QByteArray& searchPath)
{
    return findExecutable(name, searchPath);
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

void setLaunchEnvironment(std::optional<QProcessEnvironment> environment)
{
    launchEnvironment() = std::move(environment);
}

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
        const QByteArray dosBox = findExecutable("dosbox", searchPath);
        if (dosBox.isEmpty()) return {{}, {}, dosBoxMissingMessage(program)};
        DosBoxCall call = dosBoxCall(program, path, kind, parameters, currentDir);
        if (!call.problem.isEmpty()) return {{}, {}, call.problem};
        return {dosBox, call.arguments, {}};
    }
    case ProgramKind::WindowsExe: {
        const QByteArray wine = findExecutable("wine", searchPath);
        if (wine.isEmpty()) return {{}, {}, wineMissingMessage(program)};
        WineCall call = wineCall(program, path, parameters, currentDir);
        if (!call.problem.isEmpty()) return {{}, {}, call.problem};
        return {wine, call.arguments, {}};
    }
    case ProgramKind::NotExecutable: break;
    }
    return {{}, {}, programNotStartedMessage(program)};
}

namespace {
constexpr qint64 kWrapperHeadBytes = 4096;
}  // namespace

StartedGame gameStartedBy(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath)
{
    try {
        const QByteArray path = findProgram(program, currentDir, searchPath);
        if (path.isEmpty() || classifyProgram(path) != ProgramKind::Native) return StartedGame::Dos;
        // A wrapper is a script that carries the mark near its top: the head is enough, also
        // for a port's own program of many megabytes.
        struct stat info {};
        const FileOps::Descriptor file = FileOps::openRegularForReading(path, info);
        const QByteArray head = FileOps::readUpTo(file.get(), kWrapperHeadBytes, path);
        return levradoFileMarkIn(head).found ? StartedGame::Port : StartedGame::Dos;
    } catch (const std::exception&) {
        // Too many files open to look, or the file cannot be read: the kind cannot be told.
        return StartedGame::Dos;
    }
}

namespace {

QList<QByteArray> environmentEntries()
{
    QList<QByteArray> entries;
    if (launchEnvironment()) {
        for (const QString& entry : launchEnvironment()->toStringList()) entries.append(entry.toLocal8Bit());
    } else {
        for (char** entry = environ; *entry; ++entry) entries.append(QByteArray(*entry));
    }
    return entries;
}

std::vector<char*> pointersTo(QList<QByteArray>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(static_cast<std::size_t>(strings.size()) + 1);
    for (QByteArray& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

namespace {

// Starts the program with `flags` (a session or a process group of its own).
int spawnWith(short flags, pid_t& pid, const QByteArray& program, const QList<QByteArray>& arguments,
              const QByteArray& dir, const QList<QByteArray>& extraEnvironment)
{
    QList<QByteArray> argv{program};
    argv += arguments;
    QList<QByteArray> envp = environmentEntries();
    for (const QByteArray& extra : extraEnvironment) {
        const QByteArray name = extra.left(extra.indexOf('=') + 1);
        envp.removeIf([&name](const QByteArray& entry) { return entry.startsWith(name); });
        envp.append(extra);
    }
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envpPointers = pointersTo(envp);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    const int result =
        ::posix_spawn(&pid, program.constData(), &actions, &attributes, argvPointers.data(), envpPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

}  // namespace

pid_t spawnChild(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& dir,
                 const QList<QByteArray>& extraEnvironment, int& error)
{
    pid_t pid = -1;
    error = spawnWith(POSIX_SPAWN_SETPGROUP, pid, program, arguments, dir, extraEnvironment);
    return error == 0 ? pid : -1;
}

int spawnDetached(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& dir)
{
    pid_t pid = 0;
    const int result = spawnWith(POSIX_SPAWN_SETSID, pid, program, arguments, dir, {});
    if (result == 0) {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
    return result;
}

bool StartProgram(const QString& program, const QString& parameters)
{
    const QByteArray dir = currentDirectoryBytes();
    if (dir.isEmpty()) throwIoErrorAt(errno);
    const LaunchPlan plan = planLaunch(program, parameters, dir, qgetenv("PATH"));
    if (!plan.message.isEmpty()) {
        report(plan.message);
        return false;
    }
    const int failure = spawnDetached(plan.program, plan.arguments, dir);
    if (failure == EMFILE || failure == ENFILE) throw EInOutError(IoCode::TooManyOpenFiles);
    if (failure != 0) {
        report(programNotStartedMessage(program));
        return false;
    }
    return true;
}
