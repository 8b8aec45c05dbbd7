#include "platform/PrivateQtSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <climits>
#include <memory>

namespace {
// Created on first use with mode 0700; removed with its contents when the application object
// is destroyed, before the program ends.
std::unique_ptr<QTemporaryDir> g_dir;

// A private folder's name: the program's process ID, then QTemporaryDir's random part.
const QRegularExpression& privateFolderName()
{
    static const QRegularExpression name(QStringLiteral("^levrado-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return name;
}

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }
}  // namespace

void removeStalePrivateFolders(const QString& tempDir)
{
    const QDir dir(tempDir);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        const QRegularExpressionMatch match = privateFolderName().match(name);
        if (!match.hasMatch()) continue;
        const qlonglong pid = match.captured(1).toLongLong();
        if (pid <= 0 || pid > INT_MAX || pid == ::getpid() || isRunning(static_cast<pid_t>(pid))) continue;
        // Only a real folder of this user's: never a link, never another user's folder.
        const QString path = dir.filePath(name);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid()) {
            continue;
        }
        QDir(path).removeRecursively();
    }
}

void keepQtSettingsPrivate()
{
    if (g_dir) return;
    // Folders of earlier runs that were killed before they could remove their own.
    removeStalePrivateFolders(QDir::tempPath());
    g_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/levrado-%1-XXXXXX").arg(::getpid()));
    if (!g_dir->isValid()) {
        // No private folder to be had: keep Qt's state nowhere rather than in the home.
        g_dir.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_dir->path());
    qAddPostRoutine([] { g_dir.reset(); });
}

QString privateQtSettingsDir() { return g_dir ? g_dir->path() : QString(); }
