/*
 * Makes private folders that carry a locked file, and clears away those whose lock nobody holds
 * any more. The descriptor returned with a new folder keeps its lock. Removal must first take that
 * same lock, so a folder in use is passed over.
 */
#include "common/fs/HeldMark.h"

#include "common/fs/FileReplace.h"
#include "common/fs/FileStatus.h"
#include "common/fs/PathBytes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace FileOps {

Descriptor placeHeldMark(const QByteArray& dir)
{
    // Locked under a passing name first, then renamed: the name appears already held.
    const QByteArray fresh = joinPath(dir, QByteArray(".") + kHeldMarkName + ".new");
    Descriptor mark(::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mark.isOpen()) return {};
    // The lock belongs to the open file and not to its name, so it survives the rename.
    if (::flock(mark.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::rename(fresh.constData(), joinPath(dir, kHeldMarkName).constData()) != 0) {
        ::unlink(fresh.constData());
        return {};
    }
    return mark;
}

MarkedFolder createMarkedPrivateFolder(const QByteArray& prefix)
{
    MarkedFolder folder;
    folder.path = createPrivateDirectory(prefix);
    if (folder.path.isEmpty()) return folder;
    folder.mark = placeHeldMark(folder.path);
    if (!folder.mark.isOpen()) {
        // Saved because the calls made by removeTree may overwrite errno, which tells the caller
        // why.
        const int error = errno;
        removeTree(folder.path);
        folder.path.clear();
        errno = error;
    }
    return folder;
}

bool removeIfStaleMarkedFolder(const QByteArray& path)
{
    const auto folder = statusAt(path, Links::DoNotFollow);
    if (!folder || !S_ISDIR(folder->st_mode) || folder->st_uid != ::getuid()) return false;
    const QByteArray markPath = joinPath(path, kHeldMarkName);
    // O_NONBLOCK keeps a FIFO under the mark's name from blocking the open; its type is checked
    // afterwards on the descriptor.
    Descriptor mark(::open(markPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!mark.isOpen()) return false;
    struct stat markInfo {};
    if (::fstat(mark.get(), &markInfo) != 0 || !S_ISREG(markInfo.st_mode) || markInfo.st_uid != ::getuid())
        return false;
    // Held by a running Levrado, whichever PID namespace it runs in.
    if (::flock(mark.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // The descriptor is still open here, so the lock is held throughout the removal.
    removeTree(path);
    return true;
}

}  // namespace FileOps
