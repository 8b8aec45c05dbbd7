/*
 * Writes and reads POSIX ACLs directly as extended attributes, and runs a step under another
 * user's identity. aclOf builds the binary value that setAcl and setDefaultAcl store under their
 * two attribute names, and aclAt returns the stored bytes unparsed. runAsNobody forks because
 * giving up root for good would spoil the test's own process; the child's result comes back
 * through a pipe.
 */
#include "FileAccessTools.h"

#include <QFile>
#include <QtEndian>

#include <grp.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace FileAccessTools {

namespace {

// One entry is 8 bytes, little-endian: tag (2), permission bits (2), id (4).
void appendEntry(QByteArray& acl, quint16 tag, int perms, quint32 id)
{
    char entry[8];
    qToLittleEndian<quint16>(tag, entry);
    qToLittleEndian<quint16>(static_cast<quint16>(perms), entry + 2);
    qToLittleEndian<quint32>(id, entry + 4);
    acl.append(entry, sizeof entry);
}

bool setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    const QByteArray local = QFile::encodeName(path);
    return ::setxattr(local.constData(), name, value.constData(), static_cast<size_t>(value.size()), 0) == 0;
}

constexpr quint32 kNoId = 0xFFFFFFFFu;

}  // namespace

bool isRoot() { return ::geteuid() == 0; }

QByteArray aclOf(int ownerPerms, uid_t namedUser, int namedPerms, int groupPerms, int maskPerms, int otherPerms)
{
    QByteArray acl;
    char version[4];
    qToLittleEndian<quint32>(2, version);
    acl.append(version, sizeof version);
    // The entries go in ascending tag order, which the kernel demands. The id matters for the
    // named user alone; the others carry kNoId. With the 4-byte version the value is 44 bytes
    // long.
    appendEntry(acl, 0x01, ownerPerms, kNoId);
    appendEntry(acl, 0x02, namedPerms, namedUser);
    appendEntry(acl, 0x04, groupPerms, kNoId);
    appendEntry(acl, 0x10, maskPerms, kNoId);
    appendEntry(acl, 0x20, otherPerms, kNoId);
    return acl;
}

bool setAcl(const QString& path, const QByteArray& acl) { return setAttribute(path, "system.posix_acl_access", acl); }

bool setDefaultAcl(const QString& dir, const QByteArray& acl)
{
    return setAttribute(dir, "system.posix_acl_default", acl);
}

QByteArray aclAt(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    char buffer[1024];
    const ssize_t size = ::getxattr(local.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    return size < 0 ? QByteArray() : QByteArray(buffer, size);
}

struct stat statusOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

std::optional<QByteArray> runAsNobody(const std::function<QByteArray()>& step)
{
    constexpr int kCannotBecomeNobody = 77;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return QByteArray("no pipe");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return QByteArray("no child process");
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Groups and group id go first: after setuid the process no longer has the right to change
        // them.
        const bool becameNobody = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        if (!becameNobody) ::_exit(kCannotBecomeNobody);
        QByteArray result;
        // An exception must not leave the child's branch, or a second copy of the test run would
        // carry on in the child.
        try {
            result = step();
        } catch (const std::exception& error) {
            result = QByteArray("exception: ") + error.what();
        }
        const char* data = result.constData();
        qsizetype left = result.size();
        while (left > 0) {
            const ssize_t written = ::write(pipeEnds[1], data, static_cast<size_t>(left));
            if (written <= 0) break;
            data += written;
            left -= written;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray result;
    char buffer[4096];
    // Reads to the end of the pipe before waiting: a child with more output than the pipe holds
    // would block in write while the parent waited for its exit. The end is seen because the
    // parent has closed its own write end.
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.append(buffer, got);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotBecomeNobody) return std::nullopt;
    return result;
}

}  // namespace FileAccessTools
