#include "GameDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sys/stat.h>
#include <utime.h>

GameDir::GameDir() : m_previousDir(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

GameDir::~GameDir()
{
    QDir::setCurrent(m_previousDir);
    // Read-only files must not keep the directory from being removed.
    QDir dir(m_dir.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        chmod(QFile::encodeName(dir.filePath(name)).constData(), 0644);
    }
}

QString GameDir::file(const QString& name) const { return m_dir.filePath(name); }

void GameDir::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write test file");
    f.write(bytes);
}

QByteArray GameDir::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool GameDir::exists(const QString& name) const { return QFile::exists(file(name)); }

void GameDir::setModified(const QString& name, const QDateTime& when) const
{
    struct utimbuf times {};
    times.actime = static_cast<time_t>(when.toSecsSinceEpoch());
    times.modtime = times.actime;
    utime(QFile::encodeName(file(name)).constData(), &times);
}

void GameDir::makeReadOnly(const QString& name) const
{
    chmod(QFile::encodeName(file(name)).constData(), 0444);
}

QString GameDir::installStandIn(const QString& name, const QString& dir) const
{
    const QString target = QDir(dir.isEmpty() ? path() : dir).filePath(name);
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".log"));
    if (!QFile::copy(QStringLiteral(LEVRADO_RECORDER), target)) qFatal("cannot install stand-in");
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return target;
}

namespace {
QList<Launch> parseLog(const QString& logPath)
{
    QFile f(logPath);
    QList<Launch> result;
    if (!f.open(QIODevice::ReadOnly)) return result;
    Launch current;
    bool open = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("cwd="))) {
            current = Launch{text.mid(4), {}};
            open = true;
        } else if (text.startsWith(QLatin1String("arg=")) && open) {
            current.args.append(text.mid(4));
        } else if (text == QLatin1String("--end--") && open) {
            result.append(current);
            open = false;
        }
    }
    return result;
}
}  // namespace

QList<Launch> GameDir::launches(const QString& standInPath, int atLeast)
{
    QElapsedTimer timer;
    timer.start();
    QList<Launch> result = parseLog(standInPath + QStringLiteral(".log"));
    while (result.size() < atLeast && timer.elapsed() < 10000) {
        QThread::msleep(20);
        result = parseLog(standInPath + QStringLiteral(".log"));
    }
    return result;
}

bool GameDir::neverLaunched(const QString& standInPath)
{
    QThread::msleep(300);
    return parseLog(standInPath + QStringLiteral(".log")).isEmpty();
}
