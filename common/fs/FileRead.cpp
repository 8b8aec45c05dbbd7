/*
 * Opens and reads files through descriptors that close themselves. The open functions take the
 * status from the descriptor just opened, not from the path, so the kind checked is that of the
 * very file then read. readHead and readWholeFile open through openRegularForReading, while
 * readUpTo and readAt work on a descriptor the caller already holds. DirectoryReader looks at and
 * removes entries relative to its open directory, so isOpen() must hold before the rest is used.
 */
#include "common/fs/FileRead.h"

#include "common/fs/IoError.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace FileOps {

// ---- Descriptor ------------------------------------------------------------------------

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    // Without this check a self-assignment would close the descriptor and keep -1.
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int Descriptor::release() { return std::exchange(m_fd, -1); }

void Descriptor::reset()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool Descriptor::close()
{
    // Released first, so that the destructor cannot close the number again after a failure, when
    // it may already belong to another file. With nothing open the answer is true.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

// ---- DirectoryReader ---------------------------------------------------------------------

void DirectoryReader::Closer::operator()(DIR* dir) const { ::closedir(dir); }

DirectoryReader::DirectoryReader(const QByteArray& dir) : m_dir(::opendir(dir.isEmpty() ? "." : dir.constData())) {}

// The entry belongs to the directory stream and holds only until the next call. A read error ends
// the listing just as the last entry does.
const dirent* DirectoryReader::next()
{
    while (const dirent* entry = ::readdir(m_dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        return entry;
    }
    return nullptr;
}

bool DirectoryReader::holds(const dirent* entry, FileKind kind) const
{
    const unsigned char direct = kind == FileKind::Directory ? DT_DIR : DT_REG;
    if (entry->d_type == direct) return true;
    // The type in the entry spares a stat; only a link, or a file system that gives no type, needs
    // one. Flags of 0 follow the link, so a dangling one is of neither kind.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(::dirfd(m_dir.get()), entry->d_name, &info, 0) == 0 && kindOf(info) == kind;
}

bool DirectoryReader::statusOf(const dirent* entry, struct stat& info) const
{
    return ::fstatat(::dirfd(m_dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DirectoryReader::remove(const dirent* entry) const
{
    return ::unlinkat(::dirfd(m_dir.get()), entry->d_name, 0) == 0;
}

// ---- Reading -----------------------------------------------------------------------------

Descriptor openForLooking(const QByteArray& path, FileStatus& status)
{
    Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return file;
    if (const auto opened = fileStatusOf(file.get())) {
        status = *opened;
    } else {
        // Closing may change errno, which the caller reads to learn why nothing was opened.
        const int err = errno;
        file.reset();
        errno = err;
    }
    return file;
}

QByteArray readUpTo(int fd, qint64 limit, const QByteArray& path)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qint64 got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(limit - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwIoErrorAt(errno, path);
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

QByteArray readAt(int fd, off_t offset, qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    ssize_t got;
    do {
        // pread leaves the descriptor's position alone, so this can be mixed with reading on from
        // there.
        got = ::pread(fd, bytes.data(), static_cast<size_t>(count), offset);
    } while (got < 0 && errno == EINTR);
    bytes.truncate(got < 0 ? 0 : got);
    return bytes;
}

Descriptor openRegularForReading(const QByteArray& path, FileStatus& status, Links links)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the kind is checked
    // afterwards.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::DoNotFollow) flags |= O_NOFOLLOW;
    Descriptor file(::open(path.constData(), flags));
    if (!file.isOpen()) {
        if (errno == ELOOP && links == Links::DoNotFollow) throw EInOutError(IoCode::AccessDenied);
        throwIoErrorAt(errno, path);
    }
    const auto opened = fileStatusOf(file.get());
    if (!opened) throwIoErrorAt(errno, path);
    if (!opened->isRegular()) throw EInOutError(IoCode::AccessDenied);
    status = *opened;
    return file;
}

FileHead readHead(const QByteArray& path, qint64 limit, Links links)
{
    FileHead head;
    head.file = openRegularForReading(path, head.status, links);
    // Room for what the file holds now and one byte more, which tells a file that has grown
    // meanwhile; more only when that fills.
    const qint64 wanted = std::max<qint64>(limit, 0);
    head.bytes.resize(std::min(wanted, std::max<qint64>(head.status.size, 0) + 1));
    qint64 got = 0;
    while (got < wanted) {
        // The room never passes the limit. A file whose status says 0 bytes starts with room for 1
        // and, once that is filled, gets 65536 or the limit, whichever is less.
        if (got == head.bytes.size()) head.bytes.resize(std::min(wanted, std::max<qint64>(got * 2, 65536)));
        const ssize_t n =
            ::read(head.file.get(), head.bytes.data() + got, static_cast<size_t>(head.bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwIoErrorAt(errno, path);
        if (n == 0) break;
        got += n;
    }
    head.bytes.truncate(got);
    return head;
}

QByteArray readWholeFile(const QByteArray& path)
{
    FileStatus status;
    const Descriptor file = openRegularForReading(path, status);
    // Read straight into room for the whole file: through a buffer, or growing step by
    // step, a large file would be copied once more, or held nearly twice.
    QByteArray bytes(std::max<qsizetype>(static_cast<qsizetype>(status.size), 0) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        // There must be room before each read: a read of 0 bytes returns 0 and would pass for the
        // end of the file. With a status of 1000000 bytes the room is 1000001, and it grows by
        // 500000 if that fills.
        if (size == bytes.size()) bytes.resize(bytes.size() + std::max<qsizetype>(bytes.size() / 2, 65536));
        const ssize_t got = ::read(file.get(), bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got < 0) {
            if (errno == EINTR) continue;
            throwIoErrorAt(errno, path);
        }
        if (got == 0) break;
        size += static_cast<qsizetype>(got);
    }
    bytes.truncate(size);
    return bytes;
}

}  // namespace FileOps
