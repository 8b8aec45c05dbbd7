#include "common/Launcher.h"

#include "common/LevelFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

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
        const QString resolved = resolveNameIgnoringCase(dir, candidate);
        const QString path = joinPath(dir, resolved);
        if (isRegularFile(path)) return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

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

// A program this system can start itself: an executable ELF file or script.
bool isNativeProgram(const QString& path)
{
    if (access(QFile::encodeName(path).constData(), X_OK) != 0) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

}  // namespace

void setLaunchReporter(LaunchReporter newReporter) { reporter() = std::move(newReporter); }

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

void StartProgram(const QString& program, const QString& parameters)
{
    const QString currentDir = QDir::currentPath();
    const QString path = findProgram(program, currentDir, qEnvironmentVariable("PATH"));
    if (path.isEmpty()) {
        report(programNotFoundMessage(program));
        return;
    }
    if (!isNativeProgram(path) ||
        !QProcess::startDetached(path, QProcess::splitCommand(parameters), currentDir)) {
        report(programNotStartedMessage(program));
    }
}
