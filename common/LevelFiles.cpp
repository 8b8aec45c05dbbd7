#include "common/LevelFiles.h"

#include "common/IoError.h"

#include <QFile>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Whether a directory entry is of the file type `type` (S_IFREG, S_IFDIR), following links.
bool hasType(int dirFd, const dirent* entry, mode_t type)
{
    const unsigned char direct = type == S_IFDIR ? DT_DIR : DT_REG;
    if (entry->d_type == direct) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return fstatat(dirFd, entry->d_name, &info, 0) == 0 && (info.st_mode & S_IFMT) == type;
}

// The visible entries of type `type` in `dir` that match `mask`, sorted alphabetically
// without regard to case; names that only differ in case keep a fixed order.
QList<ListedName> listVisibleEntries(const QByteArray& dir, const QString& mask, mode_t type)
{
    DirHandle handle(opendir(dir.isEmpty() ? "." : dir.constData()));
    if (!handle) throwDirectoryErrorFromErrno(errno, QFile::decodeName(dir));
    const QByteArray encodedMask = QFile::encodeName(mask);
    const int fd = dirfd(handle.get());
    QList<ListedName> names;
    while (const dirent* entry = readdir(handle.get())) {
        if (entry->d_name[0] == '.') continue;  // hidden entries, "." and ".."
        if (fnmatch(encodedMask.constData(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        if (!hasType(fd, entry, type)) continue;
        QByteArray bytes(entry->d_name);
        QString shown = QFile::decodeName(bytes);
        names.append({std::move(bytes), std::move(shown)});
    }
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        if (order != 0) return order < 0;
        return a.shown != b.shown ? a.shown < b.shown : a.bytes < b.bytes;
    });
    return names;
}

QStringList shownNames(const QList<ListedName>& names)
{
    QStringList shown;
    shown.reserve(names.size());
    for (const ListedName& name : names) shown.append(name.shown);
    return shown;
}

}  // namespace

QList<ListedName> listMatchingNames(const QByteArray& dir, const QString& mask)
{
    return listVisibleEntries(dir, mask, S_IFREG);
}

QStringList listMatchingFiles(const QString& dir, const QString& mask)
{
    return shownNames(listVisibleEntries(QFile::encodeName(dir), mask, S_IFREG));
}

QStringList listVisibleSubdirectories(const QString& dir)
{
    return shownNames(listVisibleEntries(QFile::encodeName(dir), QStringLiteral("*"), S_IFDIR));
}

QByteArray joinPath(const QByteArray& dir, const QByteArray& name)
{
    if (dir.endsWith('/')) return dir + name;
    return dir + '/' + name;
}

QByteArray fileNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray levelNameFromPath(const QByteArray& path)
{
    const QByteArray name = fileNameOf(path);
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

QByteArray levelFileName(const QByteArray& levelName, const QByteArray& pickedPath)
{
    const QByteArray madeUp = levelName + ".MAP";
    // Only a picked file that carries this level name stands for it.
    if (pickedPath.isEmpty() || levelNameFromPath(pickedPath) != levelName) return resolveNameIgnoringCase(QByteArray(), madeUp);
    struct stat info {};
    const QByteArray picked = fileNameOf(pickedPath);
    if (::stat(pickedPath.constData(), &info) == 0 && S_ISREG(info.st_mode)) return picked;
    return madeUp;
}

QString joinPath(const QString& dir, const QString& name)
{
    if (dir.endsWith(u'/')) return dir + name;
    return dir + u'/' + name;
}

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString levelNameFromPath(const QString& path)
{
    const QString name = fileNameOf(path);
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

QByteArray resolveNameIgnoringCase(const QByteArray& dir, const QByteArray& name)
{
    if (name.isEmpty() || name.contains('/')) return name;
    const QByteArray base = dir.isEmpty() ? QByteArrayLiteral(".") : dir;
    struct stat info {};
    if (::stat(joinPath(base, name).constData(), &info) == 0) return name;
    DirHandle handle(opendir(base.constData()));
    if (!handle) return name;
    const QString wanted = QFile::decodeName(name);
    while (const dirent* entry = readdir(handle.get())) {
        const QByteArray candidate(entry->d_name);
        if (QFile::decodeName(candidate).compare(wanted, Qt::CaseInsensitive) == 0) return candidate;
    }
    return name;
}

QString resolveNameIgnoringCase(const QString& dir, const QString& name)
{
    return QFile::decodeName(resolveNameIgnoringCase(QFile::encodeName(dir), QFile::encodeName(name)));
}

QString quoteArgument(const QString& text)
{
    // The parameter text is split at every white space character, as QChar sees it.
    const bool separates = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace() || c == u'"'; });
    if (!separates) return text;
    QString inner = text;
    // Inside quotes, three double quotes stand for one literal double quote.
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
    return u'"' + inner + u'"';
}

QByteArray resolvePathIgnoringCase(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return resolveNameIgnoringCase(QByteArray(), path);
    const QByteArray dir = path.left(std::max<qsizetype>(slash, 1));
    return joinPath(dir, resolveNameIgnoringCase(dir, path.mid(slash + 1)));
}
