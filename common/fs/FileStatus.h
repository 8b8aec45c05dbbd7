#pragma once
// Questions to the disk about a path: what it names, which file that is and when it changed,
// who may run or write it. Nothing here changes the disk. Paths are the file system's bytes.
// The answers come in the program's own terms (FileKind, FileStatus); the system's status
// (`statusAt`) is for the file module itself and the tests.
#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace FileOps {

enum class Links { Follow, DoNotFollow };

// The system's status of what `path` names (with Links::DoNotFollow, a final link itself);
// none when it cannot be looked at, and errno says why.
std::optional<struct stat> statusAt(const QByteArray& path, Links links = Links::Follow);

// What a name stands for.
enum class FileKind { Regular, Directory, Link, CharacterDevice, BlockDevice, Fifo, Socket, Other };
// What `path` names (with Links::DoNotFollow, a final link itself); none when nothing can be
// looked at there, and errno says why (ENOENT: nothing has the name).
std::optional<FileKind> kindAt(const QByteArray& path, Links links = Links::Follow);

// Whether `path` names a directory, links followed.
bool isDirectory(const QByteArray& path);
// Whether `path` names a regular file, links followed.
bool isRegularFile(const QByteArray& path);
// Whether anything has the name `path`, a dangling link too.
bool namesSomething(const QByteArray& path);
// Whether `a` and `b` name the same directory entry's file, final links not followed.
bool isSameFile(const QByteArray& a, const QByteArray& b);
// Whether the running user may run the file `path`.
bool mayExecute(const QByteArray& path);
// Whether the running user may make and remove entries in the directory `dir`.
bool mayWriteInto(const QByteArray& dir);
// Where `path` really leads, every link resolved; empty when it does not exist.
QByteArray realPathOf(const QByteArray& path);
// Whether `dir` is a directory on which a file system is mounted (links followed).
bool isMountPoint(const QByteArray& dir);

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

// What the program asks about one file: its kind, size, permissions and owner, which file it
// is and when it changed.
struct FileStatus {
    FileKind kind = FileKind::Regular;
    qint64 size = 0;         // in bytes; for a link, the length of what it points to
    mode_t permissions = 0;  // the permission bits with set-user-ID, set-group-ID and sticky
    uid_t owner = 0;
    gid_t group = 0;
    FileIdentity identity;
    FileStamp stamp;

    bool isRegular() const { return kind == FileKind::Regular; }
    bool isDirectory() const { return kind == FileKind::Directory; }
    bool isLink() const { return kind == FileKind::Link; }
    bool isDevice() const { return kind == FileKind::CharacterDevice || kind == FileKind::BlockDevice; }
};
FileKind kindOf(const struct stat& info);
FileStatus fileStatusOf(const struct stat& info);
// The status of what `path` names (with Links::DoNotFollow, a final link itself); none when
// it cannot be looked at, and errno says why.
std::optional<FileStatus> fileStatusAt(const QByteArray& path, Links links = Links::Follow);
// The status of the open file `fd`; none when the system gives none, and errno says why.
std::optional<FileStatus> fileStatusOf(int fd);

}  // namespace FileOps
