#pragma once
// Reading files: descriptors closed on every path, directory entries, and opening without
// ever blocking the window (a FIFO or a device where a file is expected fails at once).
// Paths are the file system's bytes; failures raise the standard I/O error.
#include "common/fs/FileStatus.h"

#include <QByteArray>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <memory>

namespace FileOps {

// A file descriptor that is closed on every path out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release();
    void reset();
    // Closes and tells whether the system reported no error (a late write error shows here).
    bool close();

private:
    int m_fd = -1;
};

// The entries of one directory, read through one descriptor; "." and ".." are left out.
class DirectoryReader {
public:
    // Opens `dir` (empty: the current directory); whether it worked tells isOpen(), and
    // errno why not.
    explicit DirectoryReader(const QByteArray& dir);
    bool isOpen() const { return m_dir != nullptr; }
    // The next entry, or null at the end.
    const dirent* next();
    // Whether `entry` is of the kind `kind` (FileKind::Regular or FileKind::Directory), links
    // followed.
    bool holds(const dirent* entry, FileKind kind) const;
    // Status of an entry, the entry itself when it is a link; false when it is gone.
    bool statusOf(const dirent* entry, struct stat& info) const;
    // Removes the entry (a file); false when that fails.
    bool remove(const dirent* entry) const;

private:
    struct Closer {
        void operator()(DIR* dir) const;
    };
    std::unique_ptr<DIR, Closer> m_dir;
};

// Opens a regular file for reading only, without blocking; `status` receives its status.
// Anything else (a directory, a FIFO, a device) gives "access denied" at once, and so
// does a final link with Links::DoNotFollow.
Descriptor openRegularForReading(const QByteArray& path, FileStatus& status, Links links = Links::Follow);

// The start of a regular file, read without ever blocking.
struct FileHead {
    Descriptor file;    // still open, for reading on (readAt, readUpTo)
    FileStatus status;  // of the file opened, whatever has the name by now
    QByteArray bytes;   // at most the limit asked for, fewer where the file ends
};
// Opens `path` as openRegularForReading does and reads at most `limit` bytes from its start,
// going on after short reads. The room for them grows with what comes, so a large limit
// costs nothing on a small file. Raises the standard I/O error of the failing open or read;
// anything but a regular file (a FIFO, a device, a directory) gives "access denied" at once.
FileHead readHead(const QByteArray& path, qint64 limit, Links links = Links::Follow);

// Opens whatever `path` names for reading only, without blocking and without becoming a
// terminal's controlling process; `status` receives its status. Nothing when it cannot be
// opened: errno says why.
Descriptor openForLooking(const QByteArray& path, FileStatus& status);

// The whole contents of a regular file.
QByteArray readWholeFile(const QByteArray& path);

// At most `limit` bytes from the start of the open file `fd`, going on after short reads;
// fewer where the file ends. Raises the standard I/O error for `path` when a read fails.
QByteArray readUpTo(int fd, qint64 limit, const QByteArray& path);
// `count` bytes at `offset` of the open file `fd`; fewer where the file ends or a read fails.
QByteArray readAt(int fd, off_t offset, qsizetype count);

}  // namespace FileOps
