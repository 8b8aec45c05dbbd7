/*
 * Turns the system's stat results into the module's own types and answers simple questions about
 * paths. Questions about kind, identity and stamp rest on the conversions kindOf, identityOf and
 * stampOf; fileStatusOf fills a whole FileStatus from a single stat result, so its fields belong
 * together. A failed call gives an empty optional or false, whatever the cause.
 */
#include "common/fs/FileStatus.h"

#include <QFile>
#include <QStorageInfo>

#include <unistd.h>

#include <cstdlib>

namespace FileOps {

// For a dangling link, Links::Follow gives nothing, while not following gives the status of the
// link itself.
std::optional<struct stat> statusAt(const QByteArray& path, Links links)
{
    struct stat info {};
    const int result = links == Links::Follow ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    if (result != 0) return std::nullopt;
    return info;
}

FileKind kindOf(const struct stat& info)
{
    switch (info.st_mode & S_IFMT) {
    case S_IFREG: return FileKind::Regular;
    case S_IFDIR: return FileKind::Directory;
    // Comes up only for a status taken without following links.
    case S_IFLNK: return FileKind::Link;
    case S_IFCHR: return FileKind::CharacterDevice;
    case S_IFBLK: return FileKind::BlockDevice;
    case S_IFIFO: return FileKind::Fifo;
    case S_IFSOCK: return FileKind::Socket;
    default: return FileKind::Other;
    }
}

std::optional<FileKind> kindAt(const QByteArray& path, Links links)
{
    const auto info = statusAt(path, links);
    if (!info) return std::nullopt;
    return kindOf(*info);
}

bool isDirectory(const QByteArray& path)
{
    const auto info = statusAt(path);
    return info && S_ISDIR(info->st_mode);
}

bool isRegularFile(const QByteArray& path)
{
    const auto info = statusAt(path);
    return info && S_ISREG(info->st_mode);
}

// Links are not followed, so a dangling link counts as having the name.
bool namesSomething(const QByteArray& path) { return statusAt(path, Links::DoNotFollow).has_value(); }

// Two hard links to one file are the same file here; a symbolic link and its target are not.
bool isSameFile(const QByteArray& a, const QByteArray& b)
{
    const auto first = statusAt(a, Links::DoNotFollow);
    const auto second = statusAt(b, Links::DoNotFollow);
    return first && second && identityOf(*first) == identityOf(*second);
}

bool mayExecute(const QByteArray& path) { return ::access(path.constData(), X_OK) == 0; }

// Making an entry in a directory takes both write and search permission.
bool mayWriteInto(const QByteArray& dir) { return ::access(dir.constData(), W_OK | X_OK) == 0; }

QByteArray realPathOf(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) return {};
    QByteArray real(resolved);
    // realpath allocates its result with malloc, so it is freed here once copied.
    std::free(resolved);
    return real;
}

bool isMountPoint(const QByteArray& dir)
{
    if (!isDirectory(dir)) return false;
    // Resolved first because the root path is compared as text: a link to /mnt/disk has to become
    // /mnt/disk to match.
    const QString real = QFile::decodeName(realPathOf(dir));
    const QStorageInfo storage(real);
    return storage.isValid() && storage.rootPath() == real;
}

// The change time is kept beside the modification time because a program can set the latter back
// at will, but not the former.
FileStamp stampOf(const struct stat& info)
{
    return FileStamp{std::uint64_t(info.st_dev),        std::uint64_t(info.st_ino),
                     std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec),
                     std::int64_t(info.st_ctim.tv_sec), std::int64_t(info.st_ctim.tv_nsec)};
}

std::optional<FileStamp> stampAt(const QByteArray& path)
{
    const auto info = statusAt(path);
    if (!info) return std::nullopt;
    return stampOf(*info);
}

FileIdentity identityOf(const struct stat& info) { return FileIdentity{info.st_dev, info.st_ino}; }

std::optional<FileIdentity> identityAt(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    return identityOf(info);
}

FileStatus fileStatusOf(const struct stat& info)
{
    FileStatus status;
    status.kind = kindOf(info);
    status.size = static_cast<qint64>(info.st_size);
    // Drops the bits that tell the kind, so 0100644 becomes 0644; the setuid, setgid and sticky
    // bits stay.
    status.permissions = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.identity = identityOf(info);
    status.stamp = stampOf(info);
    return status;
}

std::optional<FileStatus> fileStatusAt(const QByteArray& path, Links links)
{
    const auto info = statusAt(path, links);
    if (!info) return std::nullopt;
    return fileStatusOf(*info);
}

std::optional<FileStatus> fileStatusOf(int fd)
{
    // Asks the open file itself, so a rename or replacement of its path does not matter. On
    // failure errno is still that of fstat, which openRegularForReading raises.
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return fileStatusOf(info);
}

}  // namespace FileOps
