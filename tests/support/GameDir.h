#pragma once
// A temporary game directory for tests: real files, stand-in programs that record how
// they were started, and the process's current directory moved into it for the test.
#include "QtPrinters.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// How a stand-in program was started.
struct Launch {
    QString cwd;
    QStringList args;
    QByteArray rawCwd;         // exactly as the program saw them
    QList<QByteArray> rawArgs;
};

// The bytes of the file at `path`, read with plain POSIX calls; "<missing>" when it cannot
// be opened.
QByteArray readRawFile(const QByteArray& path);

// Runs `work` in a child process that an open waiting for ever would keep: an alarm ends it
// after five seconds. Returns the child's exit code, or 100 + the signal that ended it.
int inChild(const std::function<int()>& work);

class GameDir {
public:
    // Creates the directory and makes it the current directory. With `ownName`, the game
    // directory is a directory of that name (the file system's bytes, not necessarily
    // UTF-8) inside the temporary one.
    explicit GameDir(const QByteArray& ownName = QByteArray());
    ~GameDir();  // restores the previous current directory

    // The directory as text; where its path is not UTF-8 only pathBytes() names it.
    QString path() const { return QFile::decodeName(m_path); }
    QByteArray pathBytes() const { return m_path; }
    QString file(const QString& name) const;  // full path of a name in the directory

    void write(const QString& name, const QByteArray& bytes = QByteArray()) const;
    // The same for names given as the file system's bytes (not necessarily UTF-8).
    QByteArray fileBytes(const QByteArray& name) const;
    void writeBytes(const QByteArray& name, const QByteArray& bytes = QByteArray()) const;
    QByteArray readBytes(const QByteArray& name) const;  // "<missing>" when there is none
    bool existsBytes(const QByteArray& name) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;
    void setModified(const QString& name, const QDateTime& when) const;
    void makeReadOnly(const QString& name) const;

    // Installs the recording stand-in under `name` (in `dir`, default: this directory).
    QString installStandIn(const QString& name, const QString& dir = QString()) const;
    // The same into this directory by bytes; returns the stand-in's path.
    QByteArray installStandInBytes(const QByteArray& name) const;
    // The launches recorded by the stand-in at `standInPath`, waiting until at least
    // `atLeast` have arrived (stand-ins run detached) or a few seconds have passed.
    static QList<Launch> launches(const QString& standInPath, int atLeast = 1);
    static QList<Launch> launchesAt(const QByteArray& standInPath, int atLeast = 1);
    // Waits briefly and tells whether the stand-in was never started.
    static bool neverLaunched(const QString& standInPath);

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    QString m_previousDir;
};
