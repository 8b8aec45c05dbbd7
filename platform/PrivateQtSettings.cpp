#include "platform/PrivateQtSettings.h"

#include "common/fs/FileOps.h"
#include "common/fs/PathBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <unistd.h>

namespace {
// Created on first use with mode 0700; removed with its contents when the application object
// is destroyed, before the program ends.
QByteArray g_dir;
// The folder's mark, held locked while the program runs.
FileOps::Descriptor g_mark;

constexpr char kFolderPrefix[] = "levrado-";
}  // namespace

void removeStalePrivateFolders(const QString& tempDir)
{
    const QByteArray dir = QFile::encodeName(tempDir);
    FileOps::DirectoryReader entries(dir);
    if (!entries.isOpen()) return;
    while (const dirent* entry = entries.next()) {
        // The name only narrows the search; the mark and its lock decide.
        if (!QByteArrayView(entry->d_name).startsWith(kFolderPrefix)) continue;
        const QByteArray path = joinPath(dir, entry->d_name);
        if (path == g_dir) continue;
        FileOps::removeIfStaleMarkedFolder(path);
    }
}

void keepQtSettingsPrivate()
{
    if (!g_dir.isEmpty()) return;
    // Folders of earlier runs that were killed before they could remove their own.
    removeStalePrivateFolders(QDir::tempPath());
    // A folder without the mark would never be removed after a crash: there is none then.
    FileOps::MarkedFolder folder =
        FileOps::createMarkedPrivateFolder(kFolderPrefix + QByteArray::number(::getpid()) + '-');
    g_dir = folder.path;
    g_mark = std::move(folder.mark);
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
        g_mark.reset();
        g_dir.clear();
    });
}

QString privateQtSettingsDir() { return QFile::decodeName(g_dir); }
