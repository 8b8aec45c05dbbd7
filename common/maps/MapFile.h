#pragma once
// A level file as its preview needs it: which file it is and when it was last changed, and
// its bytes, read without ever blocking on something that is not a regular file.
#include "common/fs/FileOps.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>

// A file's identity, modification time and change time (see FileOps::FileStamp).
using FileStamp = FileOps::FileStamp;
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
