#include "platform/PrivateQtSettings.h"

#include "common/FileOps.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

namespace {
// Created on first use with mode 0700; removed with its contents when the application object
// is destroyed, before the program ends.
QByteArray g_dir;
}  // namespace

void keepQtSettingsPrivate()
{
    if (!g_dir.isEmpty()) return;
    g_dir = FileOps::createPrivateDirectory();
    if (g_dir.isEmpty()) {
        // No private folder to be had: keep Qt's state nowhere rather than in the home.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return;
    }
    // Qt takes the folder as text; a temporary folder's path is plain ASCII.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFile::decodeName(g_dir));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QFile::decodeName(g_dir));
    qAddPostRoutine([] {
        FileOps::removeTree(g_dir);
        g_dir.clear();
    });
}

QString privateQtSettingsDir() { return QFile::decodeName(g_dir); }
