#include "platform/PrivateQtSettings.h"

#include "common/fs/FileOps.h"
#include "common/fs/PathBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <climits>

namespace {
// Created on first use with mode 0700; removed with its contents when the application object
// is destroyed, before the program ends.
QByteArray g_dir;

// A private folder's name: the program's process ID, then six random characters.
const QRegularExpression& privateFolderName()
{
    static const QRegularExpression name(QStringLiteral("^levrado-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return name;
}

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }
}  // namespace

void removeStalePrivateFolders(const QString& tempDir)
{
    const QByteArray dir = QFile::encodeName(tempDir);
    FileOps::DirectoryReader entries(dir);
    if (!entries.isOpen()) return;
    while (const dirent* entry = entries.next()) {
        const QRegularExpressionMatch match = privateFolderName().match(QString::fromLatin1(entry->d_name));
        if (!match.hasMatch()) continue;
        const qlonglong pid = match.captured(1).toLongLong();
        if (pid <= 0 || pid > INT_MAX || pid == ::getpid() || isRunning(static_cast<pid_t>(pid))) continue;
        // Only a real folder of this user's: never a link, never another user's folder.
        struct stat info {};
        if (!entries.statusOf(entry, info) || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        FileOps::removeTree(joinPath(dir, entry->d_name));
    }
}

void keepQtSettingsPrivate()
{
    if (!g_dir.isEmpty()) return;
    // Folders of earlier runs that were killed before they could remove their own.
    removeStalePrivateFolders(QDir::tempPath());
    g_dir = FileOps::createPrivateDirectory("levrado-" + QByteArray::number(::getpid()) + '-');
    if (g_dir.isEmpty()) {
        // No private folder to be had: keep Qt's state nowhere rather than in the home.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return;
    }
    // Qt takes the folder as text; the temporary folder's path is Qt's own text.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFile::decodeName(g_dir));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QFile::decodeName(g_dir));
    qAddPostRoutine([] {
        FileOps::removeTree(g_dir);
        g_dir.clear();
    });
}

QString privateQtSettingsDir() { return QFile::decodeName(g_dir); }
