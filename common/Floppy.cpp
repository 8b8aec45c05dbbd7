/*
 * Translates between the paths shown under "A:\" and local paths below the floppy's mount point.
 * Both directions look for the root afresh on each call, so a floppy mounted or removed in between
 * is noticed. The root found ends with "/", which the joining and comparing below rely on.
 */
#include "common/Floppy.h"

#include "common/IoError.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <optional>

namespace {

QString g_standInRoot;

// Where a floppy is mounted on Debian and its relatives, in the order they are tried.
constexpr const char* kMountPoints[] = {"/media/floppy0", "/media/floppy", "/mnt/floppy"};

bool isMountPoint(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir()) return false;
    const QString canonical = info.canonicalFilePath();
    const QStorageInfo storage(canonical);
    // A plain directory that nothing is mounted on belongs to the file system above it, so the two
    // paths differ and it does not count.
    return storage.isValid() && storage.rootPath() == canonical;
}

QString withSlash(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

std::optional<QString> mountedRoot()
{
    if (!g_standInRoot.isEmpty()) {
        if (!QFileInfo(g_standInRoot).isDir()) return std::nullopt;
        return withSlash(QDir::cleanPath(g_standInRoot));
    }
    for (const char* candidate : kMountPoints) {
        const QString dir = QString::fromLatin1(candidate);
        if (isMountPoint(dir)) return withSlash(dir);
    }
    return std::nullopt;
}

}  // namespace

bool isFloppyPath(const QString& path) { return path.startsWith(FloppyDrive, Qt::CaseInsensitive); }

QString floppyRoot()
{
    const std::optional<QString> root = mountedRoot();
    if (!root) throw EInOutError(IoCode::NotReady);
    return *root;
}

QString localPath(const QString& path)
{
    if (!isFloppyPath(path)) return path;
    QString rest = path.mid(FloppyDrive.size());
    rest.replace(u'\\', u'/');
    return floppyRoot() + rest;
}

QString shownPath(const QString& local)
{
    const std::optional<QString> root = mountedRoot();
    if (!root) return local;
    const QString cleaned = QDir::cleanPath(local);
    const QString rootDir = root->chopped(1);
    // Comparing with the closing slash keeps "/media/floppy0" from passing as a path below
    // "/media/floppy"; the root itself has lost its slash in cleanPath() and is compared apart.
    if (cleaned != rootDir && !cleaned.startsWith(*root)) return local;
    QString rest = cleaned.mid(rootDir.size() + 1);
    rest.replace(u'/', u'\\');
    return FloppyDrive.toString() + rest;
}

void setFloppyRootForTests(const QString& dir) { g_standInRoot = dir; }
