/*
 * Cuts and joins paths at their slashes and wraps the system calls for the current directory and
 * for reading links. Only cleanAbsolutePath brings the two together, when its path is relative. A
 * failing system call shows as an empty value or false.
 */
#include "common/fs/PathBytes.h"

#include <QList>

#include <unistd.h>

#include <cstdlib>

QByteArray joinPath(const QByteArray& dir, const QByteArray& name)
{
    if (dir.endsWith('/')) return dir + name;
    return dir + '/' + name;
}

QByteArray fileNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray directoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray cleanAbsolutePath(const QByteArray& path)
{
    const QByteArray absolute = path.startsWith('/') ? path : joinPath(currentDirectoryBytes(), path);
    QList<QByteArray> parts;
    // For "/a//b/../c/" the parts a and b are kept, ".." drops b, and c follows, giving "/a/c".
    for (const QByteArray& part : absolute.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to drop, so "/../a" gives "/a".
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    QByteArray cleaned;
    for (const QByteArray& part : parts) cleaned += '/' + part;
    return cleaned.isEmpty() ? QByteArrayLiteral("/") : cleaned;
}

QByteArray currentDirectoryBytes()
{
    // Given no buffer, getcwd allocates one itself, which must be released with free.
    char* dir = ::getcwd(nullptr, 0);
    if (!dir) return {};
    QByteArray bytes(dir);
    std::free(dir);
    return bytes;
}

bool enterDirectory(const QByteArray& dir) { return enterDirectory(dir.constData()); }

bool enterDirectory(const char* dir) { return ::chdir(dir) == 0; }

QByteArray symbolicLinkTarget(const QByteArray& link)
{
    QByteArray target(4096, '\0');
    const ssize_t length = readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    // readlink writes no closing zero byte, so the returned length marks the target's end.
    return length < 0 ? QByteArray() : target.left(length);
}
