#include "common/fs/FileCopy.h"

#include "common/fs/IoError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace FileOps {

namespace {

bool g_systemCopyAllowed = true;

constexpr std::size_t kBlockSize = 1 << 16;
// The most one call of copy_file_range is asked for, so that a large file goes in steps.
constexpr std::size_t kSystemCopyStep = std::size_t(1) << 24;

// A part of the source that holds data: from `start` up to, not including, `end`.
struct Extent {
    off_t start = 0;
    off_t end = 0;
};

// The next part holding data at or after `offset`, within the first `size` bytes; false when
// none follows (only a hole up to the end). Where the file system knows no holes, the rest
// counts as data.
bool nextData(int fd, off_t offset, off_t size, Extent& extent, const QByteArray& path)
{
    if (offset >= size) return false;
    const off_t start = ::lseek(fd, offset, SEEK_DATA);
    if (start < 0) {
        if (errno == ENXIO) return false;
        if (errno != EINVAL && errno != EOPNOTSUPP) throwIoErrorAt(errno, path);
        extent = {offset, size};
        return true;
    }
    if (start >= size) return false;  // data written after the copy began
    const off_t end = ::lseek(fd, start, SEEK_HOLE);
    extent = {start, end < 0 ? size : std::min(end, size)};
    return true;
}

// Whether copy_file_range's failure only says that it cannot copy between these two files:
// another file system, no support for it there, or files it does not take.
bool systemCopyRefused(int err) { return err == EXDEV || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS; }

// Copies as much of `extent` as the system copies by itself and moves its start on; false
// once the system will not (the rest then goes in blocks).
bool copyBySystem(int from, int to, Extent& extent, const QByteArray& toPath)
{
    while (extent.start < extent.end) {
        off64_t in = extent.start;
        off64_t out = extent.start;
        const auto length = std::min(static_cast<std::size_t>(extent.end - extent.start), kSystemCopyStep);
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, length, 0);
        if (copied < 0) {
            if (errno == EINTR) continue;
            if (systemCopyRefused(errno)) return false;
            throwIoErrorAt(errno, toPath);
        }
        // Nothing copied before the end: the blocks find out whether the file ends here.
        if (copied == 0) return false;
        extent.start += copied;
    }
    return true;
}

void writeAllAt(int to, const char* data, std::size_t count, off_t offset, const QByteArray& toPath)
{
    while (count > 0) {
        const ssize_t written = ::pwrite(to, data, count, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            throwIoErrorAt(errno, toPath);
        }
        if (written == 0) throw EInOutError(IoCode::DiskFull);
        data += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
}

void copyInBlocks(int from, const QByteArray& fromPath, int to, const QByteArray& toPath, Extent extent,
                  std::vector<char>& buffer)
{
    while (extent.start < extent.end) {
        const auto wanted = std::min(static_cast<std::size_t>(extent.end - extent.start), buffer.size());
        const ssize_t got = ::pread(from, buffer.data(), wanted, extent.start);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwIoErrorAt(errno, fromPath);
        }
        if (got == 0) return;  // the file got shorter meanwhile
        writeAllAt(to, buffer.data(), static_cast<std::size_t>(got), extent.start, toPath);
        extent.start += got;
    }
}

}  // namespace

void copyContents(int from, const QByteArray& fromPath, int to, const QByteArray& toPath)
{
    struct stat info {};
    if (::fstat(from, &info) != 0) throwIoErrorAt(errno, fromPath);
    const off_t size = info.st_size;
    bool bySystem = g_systemCopyAllowed;
    std::vector<char> buffer;
    Extent extent;
    for (off_t offset = 0; nextData(from, offset, size, extent, fromPath); offset = extent.end) {
        if (bySystem) bySystem = copyBySystem(from, to, extent, toPath);
        if (bySystem) continue;
        if (buffer.empty()) buffer.resize(kBlockSize);
        copyInBlocks(from, fromPath, to, toPath, extent, buffer);
    }
    // A hole at the end is a length, not data.
    if (::ftruncate(to, size) != 0) throwIoErrorAt(errno, toPath);
}

void setSystemCopyForTests(bool allowed) { g_systemCopyAllowed = allowed; }

}  // namespace FileOps
