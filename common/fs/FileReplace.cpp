/*
 * Changes what names on the disk stand for, in steps that either happen whole or report why not. A
 * WorkFile is opened beside its destination, the caller writes to fd(), and commit() gives the
 * contents the destination's name; without commit() the destructor drops them. An empty m_name
 * means that the work file has no name, and both commit() and the destructor go by that. The other
 * functions create, rename and remove names directly.
 */
#include "common/fs/FileReplace.h"

#include "common/fs/FileCopy.h"
#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/text/NameBytes.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

namespace FileOps {

namespace {

// Read when a WorkFile is constructed; commit() goes by m_name instead, so a change does not
// affect work files already open.
bool g_unnamedAllowed = true;

// The process that wrote a short work file, from its name; 0 when the name is not ours.
pid_t writerOf(const char* name)
{
    // For ".~lv4711-3" the rest is "4711-3", the dash is at 4 and the process is 4711. A name with
    // no dash, or with nothing before it, gives 0.
    const QByteArrayView view(name);
    const QByteArrayView prefix(kWorkFilePrefix);
    if (!view.startsWith(prefix)) return 0;
    const QByteArrayView rest = view.sliced(prefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0) return 0;
    bool ok = false;
    const long pid = rest.first(dash).toLong(&ok);
    // Zero and negative numbers must not get through, since kill() takes them for groups of
    // processes.
    return ok && pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 sends nothing and only asks whether the process exists; an error other than ESRCH, such
// as EPERM for another user's process, means that it does. Our own number counts as not running,
// so that a leftover of an earlier process with the same number can go.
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
        // Only a taken name is worth another number; any other error is left in errno for the
        // caller.
        if (errno != EEXIST) return Descriptor();
    }
    errno = EEXIST;
    return Descriptor();
}

// Gives the unnamed file `fd` the name `to`; fails with EEXIST when the name is taken.
bool linkUnnamed(int fd, const QByteArray& to)
{
    // The /proc entry is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat name that
    // file rather than the entry itself.
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

// ---- Writing -----------------------------------------------------------------------------

Descriptor openDeviceForWriting(const QByteArray& path)
{
    Descriptor fd(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen()) throwIoErrorAt(errno, path);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) throwIoErrorAt(errno, path);
    if (!S_ISCHR(opened.st_mode) && !S_ISBLK(opened.st_mode)) throw EInOutError(IoCode::AccessDenied);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    // Not blocking was meant for the open alone: writeAll raises EAGAIN instead of waiting, so the
    // writes have to block.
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
    // A path that is no link, or names nothing, comes back as it is, and so does a dangling link,
    // which realpath cannot resolve.
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) return path;
    QByteArray target(resolved);
    std::free(resolved);
    return target;
}

Descriptor createAfresh(const QByteArray& path, mode_t mode)
{
    // unlink refuses a directory, so one of this name ends here with an error; a name that was
    // free already is fine.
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
    // A rename is recorded in the directory, so that is what gets flushed. A failure is not
    // reported.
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
    // FTW_DEPTH visits a directory after its contents, as FTW_DP, when rmdir can succeed; FTW_PHYS
    // reports links themselves, so unlink takes the link and not its target. A failed removal
    // returns nonzero and ends the walk.
    const auto removeOne = [](const char* path, const struct stat*, int type, FTW*) {
        return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    };
    (void)::nftw(dir.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

// ---- WorkFile ----------------------------------------------------------------------------

WorkFile::WorkFile(const QByteArray& destination, mode_t mode, WorkFileKind kind)
    : m_destination(destination), m_kind(kind)
{
    const QByteArray dir = directoryOf(destination);
    if (kind == WorkFileKind::Durable) {
        removeStaleLeftovers(dir);
    } else {
        static QSet<QByteArray> swept;  // the checker writes its output on one thread
        if (!swept.contains(dir)) {
            removeStaleLeftovers(dir);
            swept.insert(dir);
        }
    }
    // commit() names an unnamed file through /proc/self/fd, so without that directory its contents
    // could not be linked in.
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
    // An unnamed file vanishes with its last descriptor, while a named one has to be unlinked.
    // After a successful commit() m_name is empty, so nothing is removed.
    m_fd.reset();
    if (!m_name.isEmpty()) ::unlink(m_name.constData());
}

void WorkFile::commit()
{
    // Flushed before it gets the name, so that a crash cannot leave the destination naming
    // contents that never reached the disk.
    if (m_kind == WorkFileKind::Durable && ::fsync(m_fd.get()) != 0) throwIoErrorAt(errno, m_destination);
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
                // From here on the destructor removes the short name if a later step fails.
                m_name = candidate;
            } else if (errno != EEXIST) {
                throwIoErrorAt(errno, m_destination);
            }
        }
        if (m_name.isEmpty()) throw EInOutError(ioCodeFromErrno(EEXIST));
        m_fd.reset();
    } else if (!m_fd.close()) {
        // An error that shows only at the close still stops the rename, so the old file stays in
        // place.
        throwIoErrorAt(errno, m_destination);
    }
    renameInto(m_name, m_destination);
    m_name.clear();
}

// ---- Names -------------------------------------------------------------------------------

int renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    // These errors mean that the flag is not supported here; any other, EEXIST above all, is the
    // final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // No RENAME_NOREPLACE here: a hard link cannot be made onto an existing name either.
    if (::link(from.constData(), to.constData()) == 0) {
        // For a moment the file has both names. If the old one cannot be removed, the new one is
        // taken back, so that the failure leaves the names as they were.
        if (::unlink(from.constData()) == 0) return 0;
        const int err = errno;
        ::unlink(to.constData());
        return err;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    // Neither (such as on a FAT floppy): look before renaming.
    if (namesSomething(to)) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// A path that exists already gives false even if it is a directory, so true means that this call
// made it.
bool makePrivateDirectory(const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; }

void writeNewFile(const QByteArray& path, QByteArrayView bytes)
{
    Descriptor file = createAfresh(path);
    writeAll(file.get(), bytes, path);
    // Closed here rather than by the destructor, which would drop a late write error.
    if (!file.close()) throwIoErrorAt(errno, path);
}

int removeName(const QByteArray& path) { return ::unlink(path.constData()) == 0 ? 0 : errno; }

bool makeDirectories(const QByteArray& dir)
{
    if (isDirectory(dir)) return true;
    const QByteArray parent = directoryOf(dir);
    // Parents come first: for a/b/c where only a exists, a/b is made and then a/b/c. The recursion
    // ends at an existing directory or where directoryOf gives the same path back.
    if (parent != dir && !makeDirectories(parent)) return false;
    // Another process may make the directory after the check above; EEXIST then counts as success.
    return ::mkdir(dir.constData(), 0777) == 0 || (errno == EEXIST && isDirectory(dir));
}

void copyToNewFile(const QByteArray& from, const QByteArray& to, mode_t mode)
{
    struct stat info {};
    const Descriptor source = openRegularForReading(from, info);
    // Created exclusively: whatever took the name meanwhile is never replaced.
    Descriptor file(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    // Raised before the try block, so that a file which already had the name is not unlinked by
    // the handler.
    if (!file.isOpen()) throwIoErrorAt(errno, to);
    try {
        copyContents(source.get(), from, file.get(), to);
        // The umask has cut the mode at the open: 0664 under a umask of 022 gave 0644. This sets
        // the bits asked for.
        if (::fchmod(file.get(), mode) != 0) throwIoErrorAt(errno, to);
        flushAndClose(file, to);
    } catch (...) {
        ::unlink(to.constData());  // no half copy stays behind
        throw;
    }
}

int placeSymbolicLink(const QByteArray& target, const QByteArray& link, Replace replace)
{
    if (replace == Replace::Nothing) return ::symlink(target.constData(), link.constData()) == 0 ? 0 : errno;
    // symlink cannot replace an existing name but rename can, and beside the old link the new one
    // is in the same directory, as an atomic rename needs.
    const QByteArray fresh = link + ".new-" + QByteArray::number(::getpid());
    if (::symlink(target.constData(), fresh.constData()) != 0) return errno;
    if (::rename(fresh.constData(), link.constData()) != 0) {
        const int err = errno;
        ::unlink(fresh.constData());
        return err;
    }
    return 0;
}

void setUnnamedWorkFilesForTests(bool allowed) { g_unnamedAllowed = allowed; }

}  // namespace FileOps
