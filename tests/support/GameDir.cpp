#include "GameDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {
// Removes everything below `dir` and `dir` itself by bytes, links not followed.
void removeTree(const QByteArray& dir)
{
    // FTW_DEPTH hands over a directory after its contents, when rmdir can succeed. A result other
    // than 0 from the callback ends the walk.
    nftw(
        dir.constData(),
        [](const char* path, const struct stat*, int type, FTW*) {
            chmod(path, type == FTW_DP ? 0755 : 0644);
            return type == FTW_DP ? rmdir(path) : unlink(path);
        },
        16, FTW_DEPTH | FTW_PHYS);
}
}  // namespace

GameDir::GameDir(const QByteArray& ownName)
    : m_path(QFile::encodeName(m_dir.path())), m_previousDir(QDir::currentPath())
{
    if (!ownName.isEmpty()) {
        m_path += '/' + ownName;
        if (mkdir(m_path.constData(), 0755) != 0) qFatal("cannot create the game directory");
    }
    if (chdir(m_path.constData()) != 0) qFatal("cannot enter the game directory");
}

GameDir::~GameDir()
{
    QDir::setCurrent(m_previousDir);
    // Names that are not UTF-8 cannot be removed through QDir: they go by their bytes.
    if (m_path != QFile::encodeName(m_dir.path())) {
        removeTree(m_path);
        return;
    }
    const QByteArray top = m_path;
    if (DIR* handle = opendir(top.constData())) {
        while (const dirent* entry = readdir(handle)) {
            if (!QByteArray(entry->d_name).isValidUtf8()) unlinkat(dirfd(handle), entry->d_name, 0);
        }
        closedir(handle);
    }
    // Read-only files must not keep the directory from being removed.
    QDir dir(m_dir.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        chmod(QFile::encodeName(dir.filePath(name)).constData(), 0644);
    }
}

QString GameDir::file(const QString& name) const { return path() + u'/' + name; }

QByteArray GameDir::fileBytes(const QByteArray& name) const { return m_path + '/' + name; }

void GameDir::writeBytes(const QByteArray& name, const QByteArray& bytes) const
{
    const int fd = ::open(fileBytes(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) qFatal("cannot write test file");
    if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) qFatal("short write");
    ::close(fd);
}

QByteArray readRawFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // The marker keeps a file that cannot be opened apart from an empty one; read() returns empty
    // bytes for both.
    if (fd < 0) return QByteArrayLiteral("<missing>");
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// Returns the work's exit status, or 100 plus the signal that ended it: 3 stays 3, while a hang
// past the alarm gives 114, SIGALRM being 14. Results below 100 stay distinct from signals.
// Whatever the work changes in memory is lost with the child.
int inChild(const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(5);
        // _exit skips destructors and exit handlers, so the child does not remove the parent's
        // directory.
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

QByteArray GameDir::readBytes(const QByteArray& name) const { return readRawFile(fileBytes(name)); }

bool GameDir::existsBytes(const QByteArray& name) const
{
    struct stat info {};
    // lstat looks at the link itself, so a dangling link exists here, while exists() follows it
    // and says no.
    return ::lstat(fileBytes(name).constData(), &info) == 0;
}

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

QByteArray GameDir::installStandInBytes(const QByteArray& name) const
{
    const QByteArray target = fileBytes(name);
    unlink(target.constData());
    unlink((target + ".log").constData());
    const QByteArray program = readRawFile(QByteArrayLiteral(LEVRADO_RECORDER));
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0 || ::write(fd, program.constData(), static_cast<size_t>(program.size())) != program.size()) {
        qFatal("cannot install stand-in");
    }
    ::close(fd);
    return target;
}

namespace {
// Reads blocks made of a cwd line, arg lines and an end line. A block counts once its end line is
// there, so a log caught half-written yields the finished launches alone. The values are in hex,
// which keeps newlines and odd bytes from breaking the lines: cwd=2f746d70, arg=2d78, --end--
// gives directory /tmp and argument -x.
QList<Launch> parseLog(const QByteArray& logPath)
{
    QList<Launch> result;
    const QByteArray log = readRawFile(logPath);
    if (log == "<missing>") return result;
    Launch current;
    bool open = false;
    for (const QByteArray& line : log.split('\n')) {
        if (line.startsWith("cwd=")) {
            const QByteArray cwd = QByteArray::fromHex(line.mid(4));
            current = Launch{QString::fromUtf8(cwd), {}, cwd, {}};
            open = true;
        } else if (line.startsWith("arg=") && open) {
            const QByteArray arg = QByteArray::fromHex(line.mid(4));
            current.args.append(QString::fromUtf8(arg));
            current.rawArgs.append(arg);
        } else if (line == "--end--" && open) {
            result.append(current);
            open = false;
        }
    }
    return result;
}
}  // namespace

QList<Launch> GameDir::launches(const QString& standInPath, int atLeast)
{
    return launchesAt(QFile::encodeName(standInPath), atLeast);
}

QList<Launch> GameDir::launchesAt(const QByteArray& standInPath, int atLeast)
{
    QElapsedTimer timer;
    timer.start();
    QList<Launch> result = parseLog(standInPath + ".log");
    // Polls because the started program writes its log in its own time. After 10 s it returns what
    // there is, so the caller must check the size; with atLeast 0 it does not wait.
    while (result.size() < atLeast && timer.elapsed() < 10000) {
        QThread::msleep(20);
        result = parseLog(standInPath + ".log");
    }
    return result;
}

bool GameDir::neverLaunched(const QString& standInPath)
{
    // Absence cannot be waited for, so a late launch gets 300 ms to show up.
    QThread::msleep(300);
    return parseLog(QFile::encodeName(standInPath) + ".log").isEmpty();
}
