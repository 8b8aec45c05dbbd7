/*
 * Builds the lines of a directory list box in one pass, the path first and its subdirectories
 * after it; the listing is read before the first line is made, so a directory that cannot be read
 * yields no lines.
 */
#include "common/screen/DirectoryLines.h"

#include "common/levels/Floppy.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

QList<DirectoryLine> directoryLines(const QByteArray& dir)
{
    const QByteArray local = cleanAbsolutePath(dir);
    const QList<ListedName> subdirectories = listVisibleSubdirectories(local);

    // The drive's root: the floppy's mount point when the directory lies on it.
    QByteArray rootPath = QByteArrayLiteral("/");
    QString rootText = QStringLiteral("/");
    if (shownPath(local).startsWith(FloppyDrive)) {
        rootPath = cleanAbsolutePath(floppyRoot());
        rootText = FloppyDrive.toString();
    }

    QList<DirectoryLine> lines;
    lines.append({rootText, rootPath, 0, true});
    QByteArray path = rootPath;
    for (const QByteArray& name : local.mid(rootPath.size()).split('/')) {
        if (name.isEmpty()) continue;
        path = joinPath(path, name);
        // The count before the append is the depth: for "/a/b" the root has 0, "a" 1, "b" 2, and
        // the subdirectories then 3.
        lines.append({shownName(name), path, static_cast<int>(lines.size()), true});
    }
    const int depth = static_cast<int>(lines.size());
    for (const ListedName& name : subdirectories) lines.append({name.shown, joinPath(local, name.bytes), depth, false});
    return lines;
}
