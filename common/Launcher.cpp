/*
 * Turns a program name and its parameter text into a running, detached process. The name is first
 * searched for on disk, then the kind of file found decides whether it runs directly, through
 * dosbox or through wine. planLaunch makes these decisions without starting anything and returns
 * either a program with arguments or a German message; StartProgram carries the plan out and
 * passes a message to the reporter. The reporter and the optional environment are shared by the
 * whole process, so they must be set before the start they are meant for.
 */
#include "common/Launcher.h"

#include "common/DosCommand.h"
#include "common/LevelFiles.h"
#include "common/ProgramKind.h"
#include "common/WineCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A function-local static is constructed on first use, so a setter may run early in the program's
// start. The reference lets setLaunchReporter assign to it.
LaunchReporter& reporter()
{
    static LaunchReporter instance;
    return instance;
}

// Without a reporter the message is dropped.
void report(const QString& message)
{
    if (reporter()) reporter()(message);
}

// Tried in this order after the bare name: with both build.com and build.exe in the current
// directory, "build" finds build.com.
const QStringList kCompletions = {QStringLiteral(".com"), QStringLiteral(".exe"), QStringLiteral(".bat")};

bool hasExtension(const QString& name) { return QFileInfo(name).suffix().size() > 0; }

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// The current directory, matched without regard to case, completed with the extensions.
QString findInCurrentDir(const QString& program, const QString& dir)
{
    QStringList candidates{program};
    if (!hasExtension(program)) {
        for (const QString& ext : kCompletions) candidates.append(program + ext);
    }
    for (const QString& candidate : candidates) {
        // A name without a match comes back unchanged, so only the check for a regular file below
        // decides whether the candidate exists.
        const QString resolved = resolveNameIgnoringCase(dir, candidate);
        const QString path = joinPath(dir, resolved);
        if (isRegularFile(path)) return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

// Stricter than the search in the current directory: letter case must match and the file must be
// executable. All candidates are tried in one directory before the next, so an .exe in an earlier
// directory beats a .com in a later one.
QString findOnPath(const QString& program, const QString& searchPath)
{
    QStringList candidates{program};
    if (!hasExtension(program)) {
        for (const QString& ext : kCompletions) candidates.append(program + ext);
    }
    for (const QString& dir : searchPath.split(u':', Qt::SkipEmptyParts)) {
        for (const QString& candidate : candidates) {
            const QString path = joinPath(dir, candidate);
            if (isRegularFile(path) && QFileInfo(path).isExecutable()) return QFileInfo(path).absoluteFilePath();
        }
    }
    return {};
}

std::optional<QProcessEnvironment>& launchEnvironment()
{
    static std::optional<QProcessEnvironment> instance;
    return instance;
}

// A helper program (DOSBox, Wine) along the search path; an empty path finds nothing.
QString findHelper(const QString& name, const QString& searchPath)
{
    const QStringList dirs = searchPath.split(u':', Qt::SkipEmptyParts);
    // findExecutable given an empty list would search the process's own PATH instead, hence the
    // check.
    return dirs.isEmpty() ? QString() : QStandardPaths::findExecutable(name, dirs);
}

}  // namespace

void setLaunchReporter(LaunchReporter newReporter) { reporter() = std::move(newReporter); }

// A name with a slash is taken relative to currentDir exactly as written, without completion or
// case matching. For other names the current directory wins over the search path. An empty result
// means not found.
QString findProgram(const QString& program, const QString& currentDir, const QString& searchPath)
{
    if (program.isEmpty()) return {};
    if (program.contains(u'/')) {
        const QString path = QDir(currentDir).absoluteFilePath(program);
        return isRegularFile(path) ? path : QString();
    }
    const QString local = findInCurrentDir(program, currentDir);
    if (!local.isEmpty()) return local;
    return findOnPath(program, searchPath);
}

QString programNotFoundMessage(const QString& program)
{
    return QStringLiteral("\"%1\" wurde nicht gefunden. Stellen Sie sicher, dass der Name richtig "
                          "eingegeben wurde, und wiederholen Sie den Vorgang.")
        .arg(program);
}

QString programNotStartedMessage(const QString& program)
{
    return QStringLiteral("\"%1\" kann nicht gestartet werden. Das Programm ist keine ausführbare Datei "
                          "oder der Zugriff wurde verweigert.")
        .arg(program);
}

QString dosBoxMissingMessage(const QString& program)
{
    return QStringLiteral("\"%1\" ist ein DOS-Programm und läuft unter Linux in DOSBox, das nicht gefunden wurde. "
                          "Bitte installieren Sie das Paket \"dosbox\" (sudo apt install dosbox).")
        .arg(program);
}

QString wineMissingMessage(const QString& program)
{
    return QStringLiteral("\"%1\" ist ein Windows-Programm und läuft unter Linux mit Wine, das nicht gefunden "
                          "wurde. Bitte installieren Sie das Paket \"wine\" (sudo apt install wine).")
        .arg(program);
}

// With nullopt the started program inherits this process's environment.
void setLaunchEnvironment(std::optional<QProcessEnvironment> environment)
{
    launchEnvironment() = std::move(environment);
}

// A non-empty message marks failure, and program and arguments are then empty; callers must test
// the message first.
LaunchPlan planLaunch(const QString& program, const QString& parameters, const QString& currentDir,
                      const QString& searchPath)
{
    const QString path = findProgram(program, currentDir, searchPath);
    if (path.isEmpty()) return {{}, {}, programNotFoundMessage(program)};
    const ProgramKind kind = classifyProgram(path);
    switch (kind) {
    case ProgramKind::Native:
        // Splits at white space outside double quotes, the form quoteArgument produces: "my
        // map.MAP" in quotes followed by /q2 gives two arguments.
        return {path, QProcess::splitCommand(parameters), {}};
    case ProgramKind::DosCom:
    case ProgramKind::DosBatch:
    case ProgramKind::DosExe: {
        const QString dosBox = findHelper(QStringLiteral("dosbox"), searchPath);
        if (dosBox.isEmpty()) return {{}, {}, dosBoxMissingMessage(program)};
        DosBoxCall call = dosBoxCall(program, path, kind, parameters, currentDir);
        if (!call.problem.isEmpty()) return {{}, {}, call.problem};
        return {dosBox, call.arguments, {}};
    }
    case ProgramKind::WindowsExe: {
        const QString wine = findHelper(QStringLiteral("wine"), searchPath);
        if (wine.isEmpty()) return {{}, {}, wineMissingMessage(program)};
        WineCall call = wineCall(program, path, parameters, currentDir);
        if (!call.problem.isEmpty()) return {{}, {}, call.problem};
        return {wine, call.arguments, {}};
    }
    // Leaves the switch for the final return, which reports that the program cannot be started.
    case ProgramKind::NotExecutable:
        break;
    }
    return {{}, {}, programNotStartedMessage(program)};
}

void StartProgram(const QString& program, const QString& parameters)
{
    // Read once, so that the search, the plan and the started program's working directory agree.
    const QString currentDir = QDir::currentPath();
    const LaunchPlan plan = planLaunch(program, parameters, currentDir, qEnvironmentVariable("PATH"));
    if (!plan.message.isEmpty()) {
        report(plan.message);
        return;
    }
    QProcess process;
    process.setProgram(plan.program);
    process.setArguments(plan.arguments);
    process.setWorkingDirectory(currentDir);
    if (launchEnvironment()) process.setProcessEnvironment(*launchEnvironment());
    // The message names the program asked for, even when dosbox or wine was what failed to start.
    if (!process.startDetached()) report(programNotStartedMessage(program));
}
