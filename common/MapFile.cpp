/*
 * Reads a level file into memory together with a stamp that identifies its state. Failures while
 * reading come back as German text in the result's problem field rather than as an exception, so a
 * caller checks that field before using the bytes.
 */
#include "common/MapFile.h"

#include "common/FileOps.h"
#include "common/IoError.h"
#include "common/MapReader.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

FileStamp stampOf(const struct stat& info)
{
    return FileStamp{std::uint64_t(info.st_dev),        std::uint64_t(info.st_ino),
                     std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec),
                     std::int64_t(info.st_ctim.tv_sec), std::int64_t(info.st_ctim.tv_nsec)};
}

MapFileBytes failed(const QString& problem)
{
    MapFileBytes result;
    result.problem = problem;
    return result;
}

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
    // Says what the path names when it is no regular file; the open below takes only a
    // regular one, without ever waiting (a FIFO put in its place meanwhile is refused).
    struct stat info {};
    // When stat itself fails, nothing is reported here; the open below meets the error and
    // supplies the message.
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return failed(S_ISDIR(info.st_mode) ? QStringLiteral("ein Verzeichnis")
                                            : QStringLiteral("keine gewöhnliche Datei"));
    }
    try {
        const FileOps::Descriptor file = FileOps::openRegularForReading(path, info);
        MapFileBytes result;
        result.stamp = stampOf(info);
        // With 100 bytes on disk 101 are asked for, and the read that returns 0 ends the loop at
        // 100. A file over the limit yields kMaxMapFileBytes + 1 bytes.
        const qint64 wanted = std::min<qint64>(info.st_size, kMaxMapFileBytes) + 1;
        result.bytes.resize(wanted);
        qint64 got = 0;
        while (got < wanted) {
            const ssize_t n = ::read(file.get(), result.bytes.data() + got, size_t(wanted - got));
            // A signal may interrupt a read before any data arrives; it is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throwIoErrorAt(errno, path);
            if (n == 0) break;
            got += n;
        }
        result.bytes.truncate(got);
        return result;
    } catch (const EInOutError& error) {
        // Bytes and stamp gathered before the error are discarded.
        return failed(error.message());
    }
}
