/*
 * Copies one file to a destination so that a regular file there keeps its old contents until the
 * new ones are complete. BlockCopy takes a CopySource, which owns the open descriptor, and reports
 * the start. openTarget then picks between a hidden work file beside the destination and writing
 * in place. copyBlocks moves the data, and sync, close and rename follow in that order. Failures
 * travel as exceptions; once the target work has begun, they pass through one handler that closes
 * both descriptors, removes the work file and reports the end.
 */
#include "common/BlockCopy.h"

#include "common/Floppy.h"
#include "common/IoError.h"
#include "common/LevelFiles.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// A file descriptor that is closed on every path out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    void adopt(int fd)
    {
        reset();
        m_fd = fd;
    }
    void reset()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    // Closes and reports whether the close went well (a late write error shows up here).
    bool close()
    {
        // The member is cleared before the call, so the destructor cannot close the same number
        // again, even when this close reports an error. By then the number may belong to another
        // file.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// A file its user may not write counts as marked read-only, and is not replaced. The
// superuser may write anything, so for it only the permission bits tell.
bool markedReadOnly(const QString& path, const struct stat& info)
{
    // For the superuser, mode 0444 counts as read-only and 0644 does not: one write bit for anyone
    // is enough. For others only EACCES counts, so a read-only file system is not reported here
    // but when the work file is created.
    if (::geteuid() == 0) return (info.st_mode & 0222) == 0;
    return ::access(encoded(path).constData(), W_OK) != 0 && errno == EACCES;
}

// Where the copy writes: the destination itself, or a work file beside it that takes the
// destination's place once it is complete.
struct Target {
    QString destination;   // the local path that ends up holding the copy
    QString workFile;      // empty when writing in place
    Descriptor fd;
};

// A name beside `destination` that does not exist yet; hidden, so no list shows it.
int createWorkFile(const QString& destination, QString& workFile)
{
    // The work file lies in the destination's own directory because rename cannot move a file
    // across file systems. For E1L1.MAP and process 4211 the first name tried is
    // .E1L1.MAP.4211-0~, the next .E1L1.MAP.4211-1~.
    const QFileInfo info(destination);
    const QString dir = info.path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = joinPath(dir, QStringLiteral(".%1.%2-%3~")
                                                    .arg(info.fileName())
                                                    .arg(::getpid())
                                                    .arg(attempt));
        // O_EXCL makes an existing name fail with EEXIST instead of opening it. The name is handed
        // back only after this succeeds, so the later clean-up removes nothing but a file created
        // here.
        const int fd = ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            workFile = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Follows a symbolic link to the file it names, so that the link stays a link.
QString followLinks(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

void openTarget(Target& target, const QString& destination, const struct stat& sourceInfo, bool& ontoItself)
{
    const QString local = followLinks(localPath(destination));
    struct stat info {};
    const bool exists = ::stat(encoded(local).constData(), &info) == 0;
    // Device and inode together identify a file, so this also catches another spelling of the path
    // or a hard link. It must come before any opening for writing, since O_TRUNC would empty the
    // source.
    if (exists && info.st_dev == sourceInfo.st_dev && info.st_ino == sourceInfo.st_ino) {
        ontoItself = true;
        return;
    }
    target.destination = local;
    // A missing or regular destination goes through a work file. Anything else, such as a device,
    // is opened in place, because a rename would replace the device's entry instead of writing to
    // it.
    if (!exists || S_ISREG(info.st_mode)) {
        if (exists && markedReadOnly(local, info)) throw EInOutError(IoCode::AccessDenied);
        const int fd = createWorkFile(local, target.workFile);
        if (fd < 0) throwIoErrorFromErrno(errno, local);
        target.fd.adopt(fd);
        // The copy keeps the permissions of the file it replaces.
        if (exists) (void)::fchmod(fd, info.st_mode & 07777);
        return;
    }
    const int fd = ::open(encoded(local).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throwIoErrorFromErrno(errno, local);
    target.fd.adopt(fd);
}

void copyBlocks(int from, const QString& sourcePath, int to, const QString& destinationPath)
{
    std::array<char, BlockCopyBufferSize> buffer{};
    // The loop ends when read returns 0, not at the size measured earlier. Two full buffers and 10
    // bytes over, for instance, give two full writes and one of 10 bytes.
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throwIoErrorFromErrno(errno, sourcePath);
        }
        if (n == 0) return;
        ssize_t m;
        do {
            m = ::write(to, buffer.data(), static_cast<size_t>(n));
        } while (m < 0 && errno == EINTR);
        if (m < 0) throwIoErrorFromErrno(errno, destinationPath);
        // A write that takes fewer bytes than it was given is reported as a full disk and is not
        // continued.
        if (m != n) throw EInOutError(IoCode::DiskFull);
    }
}

}  // namespace

QString copyStatusText(const QString& source, qint64 size, QStringView tail)
{
    // The tail must bring its own closing bracket: A.MAP, 1024 and the tail " Bytes )" give
    // "Kopieren von A.MAP ( 1024 Bytes )".
    return QStringLiteral("Kopieren von ") + source + QStringLiteral(" ( ") + QString::number(size) + tail.toString();
}

CopySource::CopySource(const QString& path) : m_path(path)
{
    // An empty path opens nothing and raises no error yet; size() then throws InvalidHandle.
    if (path.isEmpty()) return;
    const QString local = localPath(path);
    const int fd = ::open(encoded(local).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwIoErrorFromErrno(errno, local);
    struct stat info {};
    // Linux lets a directory be opened for reading, so it has to be refused here. The descriptor
    // is closed by hand because a constructor that throws never reaches its destructor.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw EInOutError(IoCode::AccessDenied);
    }
    m_fd = fd;
}

CopySource::~CopySource() { close(); }

CopySource::CopySource(CopySource&& other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd)
{
    // Leaves the descriptor with one owner; otherwise both destructors would close it.
    other.m_fd = -1;
}

qint64 CopySource::size() const
{
    struct stat info {};
    if (m_fd < 0) throw EInOutError(IoCode::InvalidHandle);
    if (::fstat(m_fd, &info) != 0) throwIoErrorFromErrno(errno, m_path);
    return static_cast<qint64>(info.st_size);
}

void CopySource::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void BlockCopy(const QString& source, const QString& destination, QStringView tail, const CopyReport& report)
{
    BlockCopy(CopySource(source), destination, tail, report);
}

void BlockCopy(CopySource source, const QString& destination, QStringView tail, const CopyReport& report)
{
    // Size and identity are read before the start is reported, so a source that fails here throws
    // without any callback having run.
    const qint64 size = source.size();
    struct stat sourceInfo {};
    if (::fstat(source.handle(), &sourceInfo) != 0) throwIoErrorFromErrno(errno, source.path());

    if (report.started) report.started(copyStatusText(source.path(), size, tail));
    Target target;
    try {
        bool ontoItself = false;
        openTarget(target, destination, sourceInfo, ontoItself);
        if (ontoItself) {
            // Copying a file onto itself is no error: nothing is written, and the end is reported
            // before the ontoItself callback runs.
            source.close();
            if (report.ended) report.ended();
            if (report.ontoItself) report.ontoItself(destination);
            return;
        }
        copyBlocks(source.handle(), source.path(), target.fd.get(), target.destination);
        source.close();
        // The data must reach the disk before the rename, or a crash could leave the new name on
        // incomplete contents. Targets written in place are left out, as special files may not
        // support fsync.
        if (!target.workFile.isEmpty() && ::fsync(target.fd.get()) != 0) {
            throwIoErrorFromErrno(errno, target.destination);
        }
        if (!target.fd.close()) throwIoErrorFromErrno(errno, target.destination);
        if (!target.workFile.isEmpty()) {
            if (::rename(encoded(target.workFile).constData(), encoded(target.destination).constData()) != 0) {
                throwIoErrorFromErrno(errno, target.destination);
            }
            target.workFile.clear();
        }
    } catch (...) {
        source.close();
        target.fd.reset();
        if (!target.workFile.isEmpty()) ::unlink(encoded(target.workFile).constData());
        if (report.ended) report.ended();
        throw;
    }
    if (report.ended) report.ended();
}
