/*
 * Lists one directory as rows of a tree: the drive's root, each directory on the way down to it,
 * then its visible subdirectories one level deeper.
 */
#include "common/DirectoryLines.h"

#include "common/Floppy.h"
#include "common/LevelFiles.h"

#include <QDir>

QList<DirectoryLine> directoryLines(const QString& dir)
{
    const QString local = QDir::cleanPath(QDir(localPath(dir)).absolutePath());
    const QStringList subdirectories = listVisibleSubdirectories(local);

    // The drive's root: the floppy's mount point when the directory lies on it.
    QString rootPath = QStringLiteral("/");
    QString rootText = QStringLiteral("/");
    const QString shown = shownPath(local);
    if (isFloppyPath(shown)) {
        rootPath = QDir::cleanPath(floppyRoot());
        rootText = FloppyDrive.toString();
    }

    QList<DirectoryLine> lines;
    lines.append({rootText, rootPath, 0, true});
    // For root "/" and "/home/x" this is "home/x"; for a floppy root cleaned to "/media/floppy" it
    // is "/SUB", whose empty first part the split drops.
    const QString below = local.mid(rootPath.size());
    QString path = rootPath;
    for (const QString& name : below.split(u'/', Qt::SkipEmptyParts)) {
        path = joinPath(path, name);
        lines.append({name, path, static_cast<int>(lines.size()), true});
    }
    const int depth = static_cast<int>(lines.size());
    for (const QString& name : subdirectories) lines.append({name, joinPath(local, name), depth, false});
    return lines;
}
