#pragma once
// Changing the disk: writing a file's new contents beside it so that they take its place in
// one rename, creating files afresh, renaming without replacing, removing names, making
// directories and links. Paths are the file system's bytes.
//
// Functions that return an int give 0 or the errno value; the others raise the standard I/O
// error (EInOutError) with the code of its errno.
#include "common/fs/FileRead.h"

#include <QByteArray>
#include <QByteArrayView>

#include <sys/types.h>

namespace FileOps {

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
enum class WorkFileKind {
    Durable,  // flushed to the disk before it takes the destination's place
    // Made again by the next run (the checker's pictures): not flushed, and leftovers swept
    // once per directory and run of the program rather than before each of thousands of files.
    Output,
};

class WorkFile {
public:
    // Raises the standard I/O error when the directory cannot take a new file.
    explicit WorkFile(const QByteArray& destination, mode_t mode = 0666, WorkFileKind kind = WorkFileKind::Durable);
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
    WorkFileKind m_kind;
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
// A new directory `path` only the running user may enter (mode 0700); false when it cannot be
// made (errno says why).
bool makePrivateDirectory(const QByteArray& path);
// Writes `bytes` into the new file `path` (created afresh, mode 0666 less the umask).
void writeNewFile(const QByteArray& path, QByteArrayView bytes);

// Gives `from` the name `to` unless something already has that name (EEXIST), on file
// systems with and without RENAME_NOREPLACE.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to);
// Removes the name `path` (a file or a link, which is not followed).
int removeName(const QByteArray& path);
// Creates `dir` and the directories above it that are missing; false when that fails.
bool makeDirectories(const QByteArray& dir);
// Makes `link` a symbolic link to `target`. With Replace::Link, a link already there is
// replaced in one step (the new link is made beside it and renamed into its place).
enum class Replace { Nothing, Link };
int placeSymbolicLink(const QByteArray& target, const QByteArray& link, Replace replace = Replace::Nothing);

// Copies the regular file `from` to the new file `to` (which must not exist yet) with the
// permission bits `mode`, in blocks, holes left as holes (see copyContents). Whatever takes
// the name meanwhile is never replaced, and a failed copy leaves no part behind. Raises the
// standard I/O error.
void copyToNewFile(const QByteArray& from, const QByteArray& to, mode_t mode);

// Tests take the way without unnamed files through this seam; true goes back to normal.
void setUnnamedWorkFilesForTests(bool allowed);

}  // namespace FileOps
