#include "common/fs/FileOps.h"

#include "common/fs/IoError.h"
#include "common/text/NameBytes.h"
#include "common/fs/PathBytes.h"

#include <QDir>
#include <QFile>

#include <QtEndian>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

namespace FileOps {

namespace {

bool g_unnamedAllowed = true;

// The process that wrote a short work file, from its name; 0 when the name is not ours.
pid_t writerOf(const char* name)
{
    const QByteArrayView view(name);
    const QByteArrayView prefix(kWorkFilePrefix);
    if (!view.startsWith(prefix)) return 0;
    const QByteArrayView rest = view.sliced(prefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0) return 0;
    bool ok = false;
    const long pid = rest.first(dash).toLong(&ok);
    return ok && pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

bool isRunning(pid_t pid) { return pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH); }

// Removes short work files that a killed run of the program left in `dir`: only ours, only
// old ones, and never one whose program is still running (it may still be writing).
void removeStaleLeftovers(const QByteArray& dir)
{
    DirectoryReader entries(dir);
    if (!entries.isOpen()) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = entries.next()) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer == 0) continue;
        struct stat info {};
        if (!entries.statusOf(entry, info) || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtim.tv_sec < kLeftoverAgeSeconds) continue;
        if (isRunning(writer)) continue;
        (void)entries.remove(entry);
    }
}

// A short hidden name in `dir` that did not exist yet, created exclusively.
Descriptor createShortWorkFile(const QByteArray& dir, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QByteArray candidate =
            joinPath(dir, kWorkFilePrefix + QByteArray::number(::getpid()) + '-' + QByteArray::number(attempt));
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            name = candidate;
            return Descriptor(fd);
        }
        if (errno != EEXIST) return Descriptor();
    }
    errno = EEXIST;
    return Descriptor();
}

// Gives the unnamed file `fd` the name `to`; fails with EEXIST when the name is taken.
bool linkUnnamed(int fd, const QByteArray& to)
{
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

// ---- Descriptor ------------------------------------------------------------------------

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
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
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

// ---- DirectoryReader ---------------------------------------------------------------------

void DirectoryReader::Closer::operator()(DIR* dir) const { ::closedir(dir); }

DirectoryReader::DirectoryReader(const QByteArray& dir) : m_dir(::opendir(dir.isEmpty() ? "." : dir.constData())) {}

const dirent* DirectoryReader::next()
{
    while (const dirent* entry = ::readdir(m_dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        return entry;
    }
    return nullptr;
}

bool DirectoryReader::holds(const dirent* entry, mode_t type) const
{
    const unsigned char direct = type == S_IFDIR ? DT_DIR : DT_REG;
    if (entry->d_type == direct) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(::dirfd(m_dir.get()), entry->d_name, &info, 0) == 0 && (info.st_mode & S_IFMT) == type;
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

Descriptor openForLooking(const QByteArray& path, struct stat& info)
{
    Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.isOpen() && ::fstat(file.get(), &info) != 0) {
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
        got = ::pread(fd, bytes.data(), static_cast<size_t>(count), offset);
    } while (got < 0 && errno == EINTR);
    bytes.truncate(got < 0 ? 0 : got);
    return bytes;
}

FileStamp stampOf(const struct stat& info)
{
    return FileStamp{std::uint64_t(info.st_dev),        std::uint64_t(info.st_ino),
                     std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec),
                     std::int64_t(info.st_ctim.tv_sec), std::int64_t(info.st_ctim.tv_nsec)};
}

std::optional<FileStamp> stampAt(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    return stampOf(info);
}

bool isMarkedReadOnly(const QByteArray& path, const struct stat& info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

Descriptor openRegularForReading(const QByteArray& path, struct stat& info, Links links)
{
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::DoNotFollow) flags |= O_NOFOLLOW;
    Descriptor file(::open(path.constData(), flags));
    if (!file.isOpen()) {
        if (errno == ELOOP && links == Links::DoNotFollow) throw EInOutError(IoCode::AccessDenied);
        throwIoErrorAt(errno, path);
    }
    if (::fstat(file.get(), &info) != 0) throwIoErrorAt(errno, path);
    if (!S_ISREG(info.st_mode)) throw EInOutError(IoCode::AccessDenied);
    return file;
}

QByteArray readWholeFile(const QByteArray& path)
{
    struct stat info {};
    const Descriptor file = openRegularForReading(path, info);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwIoErrorAt(errno, path);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return bytes;
}

// ---- Writing -----------------------------------------------------------------------------

Descriptor openDeviceForWriting(const QByteArray& path)
{
    Descriptor fd(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen()) throwIoErrorAt(errno, path);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) throwIoErrorAt(errno, path);
    if (!S_ISCHR(opened.st_mode) && !S_ISBLK(opened.st_mode)) throw EInOutError(IoCode::AccessDenied);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void writeAll(int fd, QByteArrayView bytes, const QByteArray& path)
{
    const char* data = bytes.data();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            throwIoErrorAt(errno, path);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

QByteArray finalTarget(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) return path;
    QByteArray target(resolved);
    std::free(resolved);
    return target;
}

Descriptor createAfresh(const QByteArray& path, mode_t mode)
{
    if (::unlink(path.constData()) != 0 && errno != ENOENT) throwIoErrorAt(errno, path);
    Descriptor file(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.isOpen()) throwIoErrorAt(errno, path);
    return file;
}

void flushAndClose(Descriptor& file, const QByteArray& path)
{
    if (::fsync(file.get()) != 0) throwIoErrorAt(errno, path);
    if (!file.close()) throwIoErrorAt(errno, path);
}

void flushDirectoryOf(const QByteArray& path)
{
    const Descriptor dir(::open(directoryOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen()) (void)::fsync(dir.get());
}

void renameInto(const QByteArray& from, const QByteArray& to)
{
    if (::rename(from.constData(), to.constData()) != 0) throwIoErrorAt(errno, to);
}

QByteArray createPrivateDirectory(const QByteArray& prefix)
{
    QByteArray pattern = joinPath(QFile::encodeName(QDir::tempPath()), prefix + "XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void removeTree(const QByteArray& dir)
{
    const auto removeOne = [](const char* path, const struct stat*, int type, FTW*) {
        return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    };
    (void)::nftw(dir.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

// ---- WorkFile ----------------------------------------------------------------------------

WorkFile::WorkFile(const QByteArray& destination, mode_t mode) : m_destination(destination)
{
    const QByteArray dir = directoryOf(destination);
    removeStaleLeftovers(dir);
    if (g_unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0) {
        m_fd = Descriptor(::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (m_fd.isOpen()) return;
    }
    // No unnamed files here (or none at all): a short named one, whose errors tell.
    m_fd = createShortWorkFile(dir, mode, m_name);
    // The user is told which folder takes no new file (the program directory, say).
    if (!m_fd.isOpen()) throwFolderError(errno, destination, shownName(dir));
}

WorkFile::~WorkFile()
{
    m_fd.reset();
    if (!m_name.isEmpty()) ::unlink(m_name.constData());
}

void WorkFile::commit()
{
    if (::fsync(m_fd.get()) != 0) throwIoErrorAt(errno, m_destination);
    if (isUnnamed()) {
        // Straight to the destination when it is free; a link cannot replace a file, so an
        // existing one is replaced through a short name and a rename.
        if (linkUnnamed(m_fd.get(), m_destination)) {
            m_fd.reset();  // its contents are on the disk already
            return;
        }
        if (errno != EEXIST) throwIoErrorAt(errno, m_destination);
        const QByteArray dir = directoryOf(m_destination);
        for (int attempt = 0; attempt < 1000 && m_name.isEmpty(); ++attempt) {
            const QByteArray candidate =
                joinPath(dir, kWorkFilePrefix + QByteArray::number(::getpid()) + '-' + QByteArray::number(attempt));
            if (linkUnnamed(m_fd.get(), candidate)) {
                m_name = candidate;
            } else if (errno != EEXIST) {
                throwIoErrorAt(errno, m_destination);
            }
        }
        if (m_name.isEmpty()) throw EInOutError(ioCodeFromErrno(EEXIST));
        m_fd.reset();
    } else if (!m_fd.close()) {
        throwIoErrorAt(errno, m_destination);
    }
    renameInto(m_name, m_destination);
    m_name.clear();
}

// ---- Which file, and who may use it ------------------------------------------------------

FileIdentity identityOf(const struct stat& info) { return FileIdentity{info.st_dev, info.st_ino}; }

std::optional<FileIdentity> identityAt(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    return identityOf(info);
}

Refused::Refused(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ownerNotKeptMessage(const QByteArray& path)
{
    return QStringLiteral("Eigentümer und Gruppe von ") + shownName(path) +
           QStringLiteral(
               " können nicht beibehalten werden: Die Datei gehört einem anderen Benutzer oder einer "
               "anderen Gruppe. Es wurde nichts geändert.");
}

namespace {

constexpr char kAclAttribute[] = "system.posix_acl_access";

// The stored ACL: a 4-byte version, then entries of a 2-byte tag, 2-byte permissions and a
// 4-byte id, all little-endian.
constexpr qsizetype kAclHeaderSize = 4;
constexpr qsizetype kAclEntrySize = 8;
enum AclTag : quint16 { UserObj = 0x01, GroupObj = 0x04, Mask = 0x10, Other = 0x20 };

// What a file system that keeps no owners, modes or ACLs answers.
bool isUnsupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS; }

quint16 aclTagAt(const QByteArray& acl, qsizetype entry) { return qFromLittleEndian<quint16>(acl.constData() + entry); }

quint16 aclPermsAt(const QByteArray& acl, qsizetype entry)
{
    return qFromLittleEndian<quint16>(acl.constData() + entry + 2);
}

// The ACL with `tag`'s entry granting `perms`.
void setAclPerms(QByteArray& acl, quint16 tag, quint16 perms)
{
    for (qsizetype entry = kAclHeaderSize; entry + kAclEntrySize <= acl.size(); entry += kAclEntrySize) {
        if (aclTagAt(acl, entry) == tag) qToLittleEndian<quint16>(perms, acl.data() + entry + 2);
    }
}

bool aclHas(const QByteArray& acl, quint16 tag)
{
    for (qsizetype entry = kAclHeaderSize; entry + kAclEntrySize <= acl.size(); entry += kAclEntrySize) {
        if (aclTagAt(acl, entry) == tag) return true;
    }
    return false;
}

// What the ACL gives the owning group: its entry, limited by the mask.
quint16 aclOwningGroupPerms(const QByteArray& acl)
{
    quint16 group = 7;
    quint16 mask = 7;
    for (qsizetype entry = kAclHeaderSize; entry + kAclEntrySize <= acl.size(); entry += kAclEntrySize) {
        if (aclTagAt(acl, entry) == GroupObj) group = aclPermsAt(acl, entry);
        if (aclTagAt(acl, entry) == Mask) mask = aclPermsAt(acl, entry);
    }
    return group & mask;
}

// The ACL attribute of a file, by `get(buffer, size)` (fgetxattr or getxattr).
template <class Get>
QByteArray readAcl(Get get, const QByteArray& path)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || isUnsupported(errno)) return {};
            throwIoErrorAt(errno, path);
        }
        QByteArray acl(size, Qt::Uninitialized);
        const ssize_t got = get(acl.data(), acl.size());
        if (got >= 0) {
            acl.truncate(got);
            return acl;
        }
        if (errno != ERANGE) throwIoErrorAt(errno, path);  // ERANGE: it grew meanwhile
    }
}

FileAccess accessFrom(const struct stat& info, QByteArray acl)
{
    return FileAccess{info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777), std::move(acl)};
}

}  // namespace

FileAccess accessAt(const QByteArray& path, const struct stat& info)
{
    const char* name = path.constData();
    const auto get = [name](char* buffer, size_t size) { return ::getxattr(name, kAclAttribute, buffer, size); };
    return accessFrom(info, readAcl(get, path));
}

FileAccess accessOf(int fd, const QByteArray& path)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) throwIoErrorAt(errno, path);
    const auto get = [fd](char* buffer, size_t size) { return ::fgetxattr(fd, kAclAttribute, buffer, size); };
    return accessFrom(info, readAcl(get, path));
}

FileAccess narrowedTo(const FileAccess& access, mode_t permissions)
{
    FileAccess narrowed = access;
    narrowed.mode = access.mode & permissions & 0777;
    if (!narrowed.acl.isEmpty()) {
        // Setting an ACL sets the mode from these entries: they must say the narrowed mode.
        setAclPerms(narrowed.acl, UserObj, (narrowed.mode >> 6) & 7);
        setAclPerms(narrowed.acl, aclHas(narrowed.acl, Mask) ? Mask : GroupObj, (narrowed.mode >> 3) & 7);
        setAclPerms(narrowed.acl, Other, narrowed.mode & 7);
    }
    return narrowed;
}

void giveAccess(int fd, const FileAccess& wanted, const QByteArray& path)
{
    FileAccess has = accessOf(fd, path);
    if (has.owner != wanted.owner || has.group != wanted.group) {
        const uid_t owner = has.owner != wanted.owner ? wanted.owner : static_cast<uid_t>(-1);
        const gid_t group = has.group != wanted.group ? wanted.group : static_cast<gid_t>(-1);
        if (::fchown(fd, owner, group) != 0) {
            if (errno == EPERM) throw Refused(ownerNotKeptMessage(path));
            if (!isUnsupported(errno)) throwIoErrorAt(errno, path);
        }
        has = accessOf(fd, path);  // a new owner may have cleared set-user-ID and set-group-ID
    }
    // EPERM: FAT refuses modes it cannot hold. (A file we could give another owner we may
    // also give any mode.)
    const auto tolerated = [](int err) { return err == EPERM || isUnsupported(err); };
    if (has.mode != wanted.mode && ::fchmod(fd, wanted.mode) != 0 && !tolerated(errno)) throwIoErrorAt(errno, path);
    has.acl = accessOf(fd, path).acl;  // a mode change changes an inherited ACL too
    if (has.acl == wanted.acl) return;
    if (wanted.acl.isEmpty()) {
        if (::fremovexattr(fd, kAclAttribute) != 0 && errno != ENODATA && !tolerated(errno)) {
            throwIoErrorAt(errno, path);
        }
        return;
    }
    if (::fsetxattr(fd, kAclAttribute, wanted.acl.constData(), static_cast<size_t>(wanted.acl.size()), 0) == 0) return;
    if (!tolerated(errno)) throwIoErrorAt(errno, path);
    // No ACL here: the group bits (the ACL's mask) would give the owning group more than
    // the ACL did.
    const mode_t narrowed = (wanted.mode & ~static_cast<mode_t>(070)) | (aclOwningGroupPerms(wanted.acl) << 3);
    if (narrowed != wanted.mode && ::fchmod(fd, narrowed) != 0 && !tolerated(errno)) throwIoErrorAt(errno, path);
}

void setUnnamedWorkFilesForTests(bool allowed) { g_unnamedAllowed = allowed; }

}  // namespace FileOps
