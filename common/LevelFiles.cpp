#include "common/LevelFiles.h"

#include "common/FileOps.h"
#include "common/IoError.h"
#include "common/NameBytes.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

// The visible entries of type `type` in `dir` that match `mask`, sorted alphabetically
// without regard to case; names that only differ in case keep a fixed order.
QList<ListedName> listVisibleEntries(const QByteArray& dir, const QByteArray& mask, mode_t type)
{
    FileOps::DirectoryReader entries(dir);
    if (!entries.isOpen()) throwDirectoryError(errno, dir);
    QList<ListedName> names;
    while (const dirent* entry = entries.next()) {
        if (entry->d_name[0] == '.') continue;  // hidden entries
        if (fnmatch(mask.constData(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        if (!entries.holds(entry, type)) continue;
        QByteArray bytes(entry->d_name);
        QString shown = shownName(bytes);
        names.append({std::move(bytes), std::move(shown)});
    }
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
        const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
        if (order != 0) return order < 0;
        return a.shown != b.shown ? a.shown < b.shown : a.bytes < b.bytes;
    });
    return names;
}

}  // namespace

QList<ListedName> listMatchingNames(const QByteArray& dir, const QString& mask)
{
    return listVisibleEntries(dir, mask.toUtf8(), S_IFREG);
}

QList<ListedName> listVisibleSubdirectories(const QByteArray& dir)
{
    return listVisibleEntries(dir, QByteArrayLiteral("*"), S_IFDIR);
}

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

QByteArray resolveNameIgnoringCase(const QByteArray& dir, const QByteArray& name)
{
    if (name.isEmpty() || name.contains('/')) return name;
    const QByteArray base = dir.isEmpty() ? QByteArrayLiteral(".") : dir;
    struct stat info {};
    if (::stat(joinPath(base, name).constData(), &info) == 0) return name;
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
