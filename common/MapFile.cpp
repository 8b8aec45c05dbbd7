#include "common/MapFile.h"

#include "common/IoError.h"
#include "common/MapReader.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace {

MapFileBytes failed(int error, const QByteArray& path)
{
    MapFileBytes result;
    result.problem = ioErrorMessage(ioCodeFromErrno(error, path));
    return result;
}

}  // namespace

size_t qHash(const FileStamp& stamp, size_t seed) noexcept
{
    return qHashMulti(seed, stamp.device, stamp.inode, stamp.modifiedSeconds, stamp.modifiedNanoseconds);
}

std::optional<FileStamp> fileStampOf(const QByteArray& path) { return FileOps::stampAt(path); }

MapFileBytes readMapFileBytes(const QByteArray& path)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer; only a regular file
    // is then read.
    struct stat info {};
    const FileOps::Descriptor file = FileOps::openForLooking(path, info);
    if (!file.isOpen()) return failed(errno, path);
    MapFileBytes result;
    if (!S_ISREG(info.st_mode)) {
        result.problem = S_ISDIR(info.st_mode) ? QStringLiteral("ein Verzeichnis") : QStringLiteral("keine gewöhnliche Datei");
        return result;
    }
    result.stamp = FileOps::stampOf(info);
    try {
        result.bytes = FileOps::readUpTo(file.get(), std::min<qint64>(info.st_size, kMaxMapFileBytes) + 1, path);
    } catch (const EInOutError& error) {
        return MapFileBytes{{}, {}, error.message()};
    }
    return result;
}
