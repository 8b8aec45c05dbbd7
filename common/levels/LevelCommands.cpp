#include "common/levels/LevelCommands.h"

#include "common/fs/FileOps.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat first {};
    struct stat second {};
    return ::lstat(a.constData(), &first) == 0 && ::lstat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// rename(2) that fails with EEXIST instead of replacing, on file systems with and without
// RENAME_NOREPLACE.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // No RENAME_NOREPLACE here: a hard link cannot be made onto an existing name either.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0) return 0;
        const int err = errno;
        ::unlink(to.constData());
        return err;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    // Neither (such as on a FAT floppy): look before renaming.
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

}  // namespace

QString renameTarget(const QString& answer)
{
    if (answer.contains(u'.')) return answer;
    return answer + QStringLiteral(".MAP");
}

bool isListedLevelName(const QByteArray& name)
{
    return !name.contains('/') && !name.startsWith('.') && name.toLower().endsWith(".map");
}

QByteArray pathInCurrentDirectory(const QByteArray& name)
{
    if (name.startsWith('/')) return name;
    return joinPath(currentDirectoryBytes(), name);
}

int deleteLevelFile(const QByteArray& path)
{
    if (path.isEmpty()) return ENOENT;
    const QByteArray& native = path;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return errno;
    if (S_ISREG(info.st_mode) && FileOps::isMarkedReadOnly(native, info)) return EACCES;
    return ::unlink(native.constData()) == 0 ? 0 : errno;
}

int renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (from.isEmpty() || to.isEmpty()) return ENOENT;
    const QByteArray& source = from;
    const QByteArray& target = to;
    struct stat info {};
    if (::lstat(source.constData(), &info) != 0) return errno;
    if (from == to) return 0;
    // The game's file system ignores letter case: another file whose name differs only in
    // case counts as existing. The source itself, spelled otherwise, may change its case.
    const QByteArray dir = directoryOf(to);
    const QByteArray existingNative = joinPath(dir, resolveNameIgnoringCase(dir, fileNameOf(to)));
    if (::lstat(existingNative.constData(), &info) == 0) {
        if (!sameFile(existingNative, source)) return EEXIST;
        if (::lstat(target.constData(), &info) == 0) return 0;  // the same file under both names
    }
    return renameNoReplace(source, target);
}
