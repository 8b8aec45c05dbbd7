#include "common/DirectoryLines.h"

#include "common/Floppy.h"
#include "common/IoError.h"
#include "common/LevelFiles.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool isDirectory(int dirFd, const dirent* entry)
{
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

QStringList listSubdirectories(const QString& dir)
{
    std::unique_ptr<DIR, DirCloser> handle(opendir(QFile::encodeName(dir).constData()));
    if (!handle) throwIoErrorFromErrno(errno, dir);
    const int fd = dirfd(handle.get());
    QStringList names;
    while (const dirent* entry = readdir(handle.get())) {
        if (entry->d_name[0] == '.') continue;  // hidden directories, "." and ".."
        if (isDirectory(fd, entry)) names.append(QFile::decodeName(entry->d_name));
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QList<DirectoryLine> directoryLines(const QString& dir)
{
    const QString local = QDir::cleanPath(QDir(localPath(dir)).absolutePath());
    const QStringList subdirectories = listSubdirectories(local);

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
