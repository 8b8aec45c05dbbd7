/*
 * Resolves a program name to a file, trying the list's folders in order until one fits.
 */
#include "common/launch/SearchPath.h"

#include "common/fs/FileStatus.h"
#include "common/fs/PathBytes.h"

#include <QList>

QByteArray findOnSearchPath(const QByteArray& name, const QByteArray& searchPath)
{
    for (const QByteArray& dir : searchPath.split(':')) {
        if (dir.isEmpty()) continue;
        QByteArray path = joinPath(dir, name);
        // From /home/a, the entry "bin" and name "eduke32" give /home/a/bin/eduke32.
        if (!path.startsWith('/')) path = joinPath(currentDirectoryBytes(), path);
        if (FileOps::isRegularFile(path) && FileOps::mayExecute(path)) return path;
    }
    return {};
}
