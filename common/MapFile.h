#pragma once
// A level file as its preview needs it: which file it is and when it was last changed, and
// its bytes, read without ever blocking on something that is not a regular file.
#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>

// A file's identity (device and inode), modification time and change time. Any change
// to the file gives it a new stamp: a write, also one that puts the modification time
// back (`cp -p`, `unzip -o`), since that moves the change time on; so do a rename and a
// change of its permissions.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
size_t qHash(const FileStamp& stamp, size_t seed = 0) noexcept;

// The stamp of the file at `path` (links followed); none when it cannot be looked at.
std::optional<FileStamp> fileStampOf(const QByteArray& path);

struct MapFileBytes {
    std::optional<FileStamp> stamp;  // of the file actually read
    QByteArray bytes;                // at most kMaxMapFileBytes + 1
    QString problem;                 // why nothing could be read (German), else empty
};

// Reads the file at `path`: no more than a map can hold (one byte more, so that the reader
// still sees that there is more), and nothing at all from a directory, a FIFO or a device.
MapFileBytes readMapFileBytes(const QByteArray& path);
