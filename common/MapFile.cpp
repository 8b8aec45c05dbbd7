#include "common/MapFile.h"

#include "common/IoError.h"
#include "common/MapReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStamp stampOf(const struct stat& info)
{
    return FileStamp{std::uint64_t(info.st_dev),        std::uint64_t(info.st_ino),
                     std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec),
                     std::int64_t(info.st_ctim.tv_sec), std::int64_t(info.st_ctim.tv_nsec)};
}

MapFileBytes failed(int error, const QByteArray& path)
{
    MapFileBytes result;
    result.problem = ioErrorMessage(ioCodeFromErrno(error, QFile::decodeName(path)));
    return result;
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

size_t qHash(const FileStamp& stamp, size_t seed) noexcept
{
    return qHashMulti(seed, stamp.device, stamp.inode, stamp.modifiedSeconds, stamp.modifiedNanoseconds,
                      stamp.changedSeconds, stamp.changedNanoseconds);
}

std::optional<FileStamp> fileStampOf(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    return stampOf(info);
}

MapFileBytes readMapFileBytes(const QByteArray& path)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer; only a regular file
    // is then read.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return failed(errno, path);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failed(errno, path);
    MapFileBytes result;
    if (!S_ISREG(info.st_mode)) {
        result.problem = S_ISDIR(info.st_mode) ? QStringLiteral("ein Verzeichnis") : QStringLiteral("keine gewöhnliche Datei");
        return result;
    }
    result.stamp = stampOf(info);
    const qint64 wanted = std::min<qint64>(info.st_size, kMaxMapFileBytes) + 1;
    result.bytes.resize(wanted);
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(file.get(), result.bytes.data() + got, size_t(wanted - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno, path);
        if (n == 0) break;
        got += n;
    }
    result.bytes.truncate(got);
    return result;
}
