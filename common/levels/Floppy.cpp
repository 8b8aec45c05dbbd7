/*
 * Finds the directory that stands for the floppy drive and turns local paths below it into drive
 * A: texts. Both floppyRoot and shownPath ask mountedRoot afresh at each call; without a floppy
 * the first raises an error, while the second falls back to shownName.
 */
#include "common/levels/Floppy.h"

#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/text/NameBytes.h"

#include "common/fs/FileStatus.h"

#include <optional>

namespace {

QByteArray g_standInRoot;

// Where a floppy is mounted on Debian and its relatives, in the order they are tried.
constexpr const char* kMountPoints[] = {"/media/floppy0", "/media/floppy", "/mnt/floppy"};

QByteArray withSlash(const QByteArray& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

std::optional<QByteArray> mountedRoot()
{
    if (!g_standInRoot.isEmpty()) {
        if (!FileOps::isDirectory(g_standInRoot)) return std::nullopt;
        return withSlash(cleanAbsolutePath(g_standInRoot));
    }
    for (const char* candidate : kMountPoints) {
        if (FileOps::isMountPoint(candidate)) return withSlash(QByteArray(candidate));
    }
    return std::nullopt;
}

}  // namespace

QByteArray floppyRoot()
{
    const std::optional<QByteArray> root = mountedRoot();
    if (!root) throw EInOutError(IoCode::NotReady);
    return *root;
}

QString shownPath(const QByteArray& local)
{
    const std::optional<QByteArray> root = mountedRoot();
    if (!root || !local.startsWith('/')) return shownName(local);
    const QByteArray cleaned = cleanAbsolutePath(local);
    const QByteArray rootDir = root->chopped(1);
    // The root ends with a slash, so /media/floppy2/X.MAP is not taken for a path below
    // /media/floppy/. The bare mount point lacks that slash and needs its own comparison.
    if (cleaned != rootDir && !cleaned.startsWith(*root)) return shownName(local);
    QString rest = shownName(cleaned.mid(root->size()));
    rest.replace(u'/', u'\\');
    return FloppyDrive.toString() + rest;
}

void setFloppyRootForTests(const QByteArray& dir) { g_standInRoot = dir; }
