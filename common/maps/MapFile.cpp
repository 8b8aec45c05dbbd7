#include "common/maps/MapFile.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/maps/MapReader.h"

#include <utility>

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
    if (const auto kind = FileOps::kindAt(path); kind && *kind != FileOps::FileKind::Regular) {
        return failed(*kind == FileOps::FileKind::Directory ? QStringLiteral("ein Verzeichnis")
                                                            : QStringLiteral("keine gewöhnliche Datei"));
    }
    try {
        FileOps::FileHead head = FileOps::readHead(path, kMaxMapFileBytes + 1);
        MapFileBytes result;
        result.stamp = head.status.stamp;
        result.bytes = std::move(head.bytes);
        return result;
    } catch (const EInOutError& error) {
        return failed(error.message());
    }
}
