#include "common/fs/FileAccess.h"

#include "common/fs/IoError.h"
#include "common/text/NameBytes.h"

#include <QtEndian>

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace FileOps {

bool isMarkedReadOnly(const QByteArray& path, const FileStatus& status)
{
    if ((status.permissions & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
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

FileAccess accessFrom(const FileStatus& status, QByteArray acl)
{
    return FileAccess{status.owner, status.group, status.permissions, std::move(acl)};
}

}  // namespace

FileAccess accessAt(const QByteArray& path, const FileStatus& status)
{
    const char* name = path.constData();
    const auto get = [name](char* buffer, size_t size) { return ::getxattr(name, kAclAttribute, buffer, size); };
    return accessFrom(status, readAcl(get, path));
}

FileAccess accessOf(int fd, const QByteArray& path)
{
    const auto status = fileStatusOf(fd);
    if (!status) throwIoErrorAt(errno, path);
    const auto get = [fd](char* buffer, size_t size) { return ::fgetxattr(fd, kAclAttribute, buffer, size); };
    return accessFrom(*status, readAcl(get, path));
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

}  // namespace FileOps
