#pragma once
// Who may use a file: the "marked read-only" rule, owner, group, mode and ACL, read from one
// file and given to another that takes its place. Paths are the file system's bytes.
#include "common/fs/FileStatus.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <stdexcept>

namespace FileOps {

// A file its user may not write counts as marked read-only: deleting or replacing it is
// refused, as on the original platform. The superuser may write anything, so for it the
// permission bits decide.
bool isMarkedReadOnly(const QByteArray& path, const FileStatus& status);

// A refusal that is no I/O error: the German message says why nothing was done. It is shown
// as the I/O errors are (the event loop's guard shows any exception's text).
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Who may use a file: owner, group, mode and its access ACL (the "system.posix_acl_access"
// attribute as the system stores it; empty when the file has none or its file system keeps
// none).
struct FileAccess {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;  // permission bits, with set-user-ID, set-group-ID and sticky
    QByteArray acl;
    friend bool operator==(const FileAccess&, const FileAccess&) = default;
};

// The access of the file `path`, whose status `status` holds (a link is followed).
FileAccess accessAt(const QByteArray& path, const FileStatus& status);
// The access of the open file `fd`.
FileAccess accessOf(int fd, const QByteArray& path);

// `access` allowing at most what `permissions` allows (its rwx bits for owner, group and
// others): the mode is intersected, the ACL's entries for owner and others and its mask
// follow, so nobody named in the ACL gets more than the group bits allow. Special bits go.
FileAccess narrowedTo(const FileAccess& access, mode_t permissions);

// Gives the open file `fd` (a new file that is to take the place of another) the access
// `wanted`, setting only what differs from what it has: owner and group, then the mode,
// then the ACL. A file system that keeps no owners, modes or ACLs (FAT) is no reason to
// fail; where it keeps no ACL, the group bits narrow to what the ACL gave the owning group.
// Where the running user may not give the file its owner or group, Refused is raised with
// ownerNotKeptMessage(`path`); other failures raise the standard I/O error.
void giveAccess(int fd, const FileAccess& wanted, const QByteArray& path);

QString ownerNotKeptMessage(const QByteArray& path);

}  // namespace FileOps
