#include "common/levels/LevelCommands.h"

#include "common/fs/FileOps.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

#include <cerrno>

QString renameTarget(const QString& answer)
{
    if (answer.contains(u'.')) return answer;
    return answer + QStringLiteral(".MAP");
}

bool isListedLevelName(const QByteArray& name)
{
    return !name.contains('/') && !name.startsWith('.') && name.toLower().endsWith(".map");
}

QByteArray pathInCurrentDirectory(const QByteArray& name)
{
    if (name.startsWith('/')) return name;
    return joinPath(currentDirectoryBytes(), name);
}

int deleteLevelFile(const QByteArray& path)
{
    if (path.isEmpty()) return ENOENT;
    const auto status = FileOps::fileStatusAt(path, FileOps::Links::DoNotFollow);
    if (!status) return errno;
    if (status->isRegular() && FileOps::isMarkedReadOnly(path, *status)) return EACCES;
    return FileOps::removeName(path);
}

int renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (from.isEmpty() || to.isEmpty()) return ENOENT;
    if (!FileOps::namesSomething(from)) return errno;
    if (from == to) return 0;
    // The game's file system ignores letter case: another file whose name differs only in
    // case counts as existing. The source itself, spelled otherwise, may change its case.
    const QByteArray dir = directoryOf(to);
    const QByteArray existingNative = joinPath(dir, resolveNameIgnoringCase(dir, fileNameOf(to)));
    if (FileOps::namesSomething(existingNative)) {
        if (!FileOps::isSameFile(existingNative, from)) return EEXIST;
        if (FileOps::namesSomething(to)) return 0;  // the same file under both names
    }
    return FileOps::renameWithoutReplacing(from, to);
}
