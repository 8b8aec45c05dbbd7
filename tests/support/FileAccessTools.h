#pragma once
// For tests of owners, modes and ACLs: an access ACL built by hand (no ACL tools needed)
// and a step run in a child process as an ordinary user.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>

namespace FileAccessTools {

// The user and group "nobody": an owner that is neither root nor the running test.
inline constexpr uid_t kNobody = 65534;

bool isRoot();

// The stored form of an access ACL: the owner, one named user, the owning group, the mask
// and the others, each with its rwx bits.
QByteArray aclOf(int ownerPerms, uid_t namedUser, int namedPerms, int groupPerms, int maskPerms, int otherPerms);

// Sets the access ACL of `path`; false when its file system keeps no ACLs.
bool setAcl(const QString& path, const QByteArray& acl);
// The access ACL of `path` as stored; empty when it has none.
QByteArray aclAt(const QString& path);
// Sets the default ACL of a directory (what new files in it inherit); false when unsupported.
bool setDefaultAcl(const QString& dir, const QByteArray& acl);

struct stat statusOf(const QString& path);

// Runs `step` in a child process whose user and group are "nobody" (and the current
// directory the caller's) and returns what it returned; nothing when the child could not
// become that user (a container that maps no such user). An exception in the step is
// returned as its text.
std::optional<QByteArray> runAsNobody(const std::function<QByteArray()>& step);

}  // namespace FileAccessTools
