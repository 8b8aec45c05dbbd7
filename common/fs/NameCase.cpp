#include "common/fs/NameCase.h"

#include "common/fs/FileRead.h"
#include "common/fs/FileStatus.h"
#include "common/fs/PathBytes.h"
#include "common/text/NameBytes.h"

QByteArray resolveNameIgnoringCase(const QByteArray& dir, const QByteArray& name)
{
    if (name.isEmpty() || name.contains('/')) return name;
    const QByteArray base = dir.isEmpty() ? QByteArrayLiteral(".") : dir;
    if (FileOps::namesSomething(joinPath(base, name))) return name;
    FileOps::DirectoryReader entries(base);
    if (!entries.isOpen()) return name;
    // Compared as parameter texts: lossless, so two names that are not UTF-8 never match
    // each other just because both show a replacement character.
    const QString wanted = argumentText(name);
    while (const dirent* entry = entries.next()) {
        const QByteArray candidate(entry->d_name);
        if (argumentText(candidate).compare(wanted, Qt::CaseInsensitive) == 0) return candidate;
    }
    return name;
}
