#include "platform/PrivateQtSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {
// Created on first use with mode 0700; removed with its contents when the application object
// is destroyed, before the program ends.
std::unique_ptr<QTemporaryDir> g_dir;
}  // namespace

void keepQtSettingsPrivate()
{
    if (g_dir) return;
    g_dir = std::make_unique<QTemporaryDir>();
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
