#include "common/levels/Floppy.h"

#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/text/NameBytes.h"

#include <QFileInfo>
#include <QStorageInfo>

#include "common/fs/FileStatus.h"

#include <optional>

namespace {

QByteArray g_standInRoot;

// Where a floppy is mounted on Debian and its relatives, in the order they are tried.
constexpr const char* kMountPoints[] = {"/media/floppy0", "/media/floppy", "/mnt/floppy"};

// The mount points are plain ASCII: Qt's text paths reach them unchanged.
bool isMountPoint(const char* dir)
{
    const QFileInfo info(QString::fromLatin1(dir));
    if (!info.isDir()) return false;
    const QString canonical = info.canonicalFilePath();
    const QStorageInfo storage(canonical);
    return storage.isValid() && storage.rootPath() == canonical;
}

QByteArray withSlash(const QByteArray& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

std::optional<QByteArray> mountedRoot()
{
    if (!g_standInRoot.isEmpty()) {
        if (!FileOps::isDirectory(g_standInRoot)) return std::nullopt;
        return withSlash(cleanAbsolutePath(g_standInRoot));
    }
    for (const char* candidate : kMountPoints) {
        if (isMountPoint(candidate)) return withSlash(QByteArray(candidate));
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
    if (cleaned != rootDir && !cleaned.startsWith(*root)) return shownName(local);
    QString rest = shownName(cleaned.mid(root->size()));
    rest.replace(u'/', u'\\');
    return FloppyDrive.toString() + rest;
}

void setFloppyRootForTests(const QByteArray& dir) { g_standInRoot = dir; }
