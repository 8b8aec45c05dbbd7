#pragma once
// The file operations every command shares: the "marked read-only" rule, opening without
// ever blocking the window (a FIFO or a device where a file is expected fails at once),
// closing on every path, and writing a file's new contents beside it so that they take its
// place in one rename. Paths are the file system's bytes.
//
// Every failure raises the standard I/O error (EInOutError) with the code of its errno.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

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
    // Whether `entry` is a regular file (S_IFREG) or a directory (S_IFDIR), links followed.
    bool holds(const dirent* entry, mode_t type) const;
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

// A file its user may not write counts as marked read-only: deleting or replacing it is
// refused, as on the original platform. The superuser may write anything, so for it the
// permission bits decide.
bool isMarkedReadOnly(const QByteArray& path, const struct stat& info);

enum class Links { Follow, DoNotFollow };

// Opens a regular file for reading only, without blocking; `info` receives its status.
// Anything else (a directory, a FIFO, a device) gives "access denied" at once, and so
// does a final link with Links::DoNotFollow.
Descriptor openRegularForReading(const QByteArray& path, struct stat& info, Links links = Links::Follow);

// Opens whatever `path` names for reading only, without blocking and without becoming a
// terminal's controlling process; `info` receives its status. Nothing when it cannot be
// opened: errno says why.
Descriptor openForLooking(const QByteArray& path, struct stat& info);

// The whole contents of a regular file.
QByteArray readWholeFile(const QByteArray& path);

// At most `limit` bytes from the start of the open file `fd`, going on after short reads;
// fewer where the file ends. Raises the standard I/O error for `path` when a read fails.
QByteArray readUpTo(int fd, qint64 limit, const QByteArray& path);
// `count` bytes at `offset` of the open file `fd`; fewer where the file ends or a read fails.
QByteArray readAt(int fd, off_t offset, qsizetype count);

// A file's identity (device and inode), modification time and change time. Any change to
// the file gives it a new stamp: a write, also one that puts the modification time back
// (`cp -p`, `unzip -o`), since that moves the change time on; so do a rename and a change
// of its permissions.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp stampOf(const struct stat& info);
// The stamp of the file at `path` (links followed); none when it cannot be looked at.
std::optional<FileStamp> stampAt(const QByteArray& path);

// Opens a character or block device for writing in place, without blocking on the open;
// anything else (a FIFO, whose open would wait for a reader) gives "access denied".
Descriptor openDeviceForWriting(const QByteArray& path);

// Writes all of `bytes`, going on after partial writes.
void writeAll(int fd, QByteArrayView bytes, const QByteArray& path);

// The file a path finally names: the target of a symbolic link (so that a link stays a
// link and its target gets new contents), otherwise the path itself.
QByteArray finalTarget(const QByteArray& path);

// Creates `path` afresh for writing: whatever already has the name (a link, a file left by
// an earlier run) is removed, never followed or reused, and the new file is created
// exclusively. A directory of that name is not removed: "access denied".
Descriptor createAfresh(const QByteArray& path, mode_t mode = 0666);

// Flushes a file written to the disk and closes it.
void flushAndClose(Descriptor& file, const QByteArray& path);

// Flushes the directory entries of the directory holding `path` (after a rename).
void flushDirectoryOf(const QByteArray& path);

// Puts `from` in the place of `to` in one atomic rename.
void renameInto(const QByteArray& from, const QByteArray& to);

// New contents for a file, written beside it and put in its place only when complete, so
// that a failure or a killed program leaves the old file as it was and no partial file
// behind. Where the file system offers unnamed files (ext4, tmpfs), the contents go into
// one and are linked in at the end through /proc/self/fd; elsewhere (vfat) into a short
// hidden work file, which is left behind only if the program is killed: such leftovers
// older than a few minutes whose program no longer runs are removed by the next work file
// in the same directory.
class WorkFile {
public:
    // Raises the standard I/O error when the directory cannot take a new file.
    explicit WorkFile(const QByteArray& destination, mode_t mode = 0666);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    int fd() const { return m_fd.get(); }
    // Flushes, closes and puts the contents in the destination's place.
    void commit();
    // Whether the contents are written to an unnamed file.
    bool isUnnamed() const { return m_name.isEmpty(); }

private:
    QByteArray m_destination;
    QByteArray m_name;  // the named work file; empty while unnamed
    Descriptor m_fd;
};

// The start of every short work file name; a test may look for leftovers by it.
inline constexpr char kWorkFilePrefix[] = ".~lv";
// How old a leftover must be before it is removed.
inline constexpr int kLeftoverAgeSeconds = 10 * 60;

// A new directory only the running user may enter (mode 0700) in the system's directory for
// temporary files (as Qt names it), named `prefix` and six random characters; empty when
// none can be made.
QByteArray createPrivateDirectory(const QByteArray& prefix);
// Removes `dir` and everything below it, links not followed.
void removeTree(const QByteArray& dir);

// ---- Which file, and who may use it ------------------------------------------------------

// Which file a name stood for: the same file keeps its identity under any name, and a file
// put in its place later has another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity identityOf(const struct stat& info);
// The identity of the file `path` names (a link is followed); nothing when there is none.
std::optional<FileIdentity> identityAt(const QByteArray& path);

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

// The access of the file `path`, whose status `info` holds (a link is followed).
FileAccess accessAt(const QByteArray& path, const struct stat& info);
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

// Tests take the way without unnamed files through this seam; true goes back to normal.
void setUnnamedWorkFilesForTests(bool allowed);

}  // namespace FileOps
