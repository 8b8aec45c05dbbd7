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

// The names of the visible entries of type `type` in `dir` that match `mask`, sorted
// alphabetically without regard to case.
QStringList listVisibleEntries(const QString& dir, const QString& mask, mode_t type)
{
    const QByteArray encodedDir = QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir);
    DirHandle handle(opendir(encodedDir.constData()));
    if (!handle) throwDirectoryErrorFromErrno(errno, dir);
    const QByteArray encodedMask = QFile::encodeName(mask);
    const int fd = dirfd(handle.get());
    QStringList names;
    while (const dirent* entry = readdir(handle.get())) {
        if (entry->d_name[0] == '.') continue;  // hidden entries, "." and ".."
        if (fnmatch(encodedMask.constData(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        if (!hasType(fd, entry, type)) continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

}  // namespace

bool matchesMask(const QString& name, const QString& mask)
{
    return fnmatch(QFile::encodeName(mask).constData(), QFile::encodeName(name).constData(), FNM_CASEFOLD) == 0;
}

QStringList listMatchingFiles(const QString& dir, const QString& mask)
{
    return listVisibleEntries(dir, mask, S_IFREG);
}

QStringList listVisibleSubdirectories(const QString& dir)
{
    return listVisibleEntries(dir, QStringLiteral("*"), S_IFDIR);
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

QString resolveNameIgnoringCase(const QString& dir, const QString& name)
{
    if (name.isEmpty() || name.contains(u'/')) return name;
    const QString base = dir.isEmpty() ? QStringLiteral(".") : dir;
    if (QFile::exists(joinPath(base, name))) return name;
    DirHandle handle(opendir(QFile::encodeName(base).constData()));
    if (!handle) return name;
    while (const dirent* entry = readdir(handle.get())) {
        const QString candidate = QFile::decodeName(entry->d_name);
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
    }
    return name;
}

QString quoteArgument(const QString& text)
{
    if (!text.contains(u' ') && !text.contains(u'"')) return text;
    QString inner = text;
    // Inside quotes, three double quotes stand for one literal double quote.
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
    return u'"' + inner + u'"';
}
