#include "common/maps/MapFile.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/maps/MapReader.h"

#include <algorithm>

namespace {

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

std::optional<FileStamp> fileStampOf(const QByteArray& path) { return FileOps::stampAt(path); }

MapFileBytes readMapFileBytes(const QByteArray& path)
{
    // Says what the path names when it is no regular file; the open below takes only a
    // regular one, without ever waiting (a FIFO put in its place meanwhile is refused).
    if (const auto status = FileOps::statusAt(path); status && !S_ISREG(status->st_mode)) {
        return failed(S_ISDIR(status->st_mode) ? QStringLiteral("ein Verzeichnis")
                                               : QStringLiteral("keine gewöhnliche Datei"));
    }
    try {
        struct stat info {};
        const FileOps::Descriptor file = FileOps::openRegularForReading(path, info);
        MapFileBytes result;
        result.stamp = FileOps::stampOf(info);
        result.bytes = FileOps::readUpTo(file.get(), std::min<qint64>(info.st_size, kMaxMapFileBytes) + 1, path);
        return result;
    } catch (const EInOutError& error) {
        return failed(error.message());
    }
}
