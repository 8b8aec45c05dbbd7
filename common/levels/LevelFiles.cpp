#include "common/levels/LevelFiles.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/text/NameBytes.h"

#include <fnmatch.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isAscii(const char* name)
{
    for (const char* c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) return false;
    }
    return true;
}

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// A mask such as "*.map": a star and a tail without wildcards, matched without regard to
// case by comparing the tail; any other mask goes to fnmatch.
class Mask {
public:
    explicit Mask(const QByteArray& mask) : m_mask(mask)
    {
        const QByteArray tail = mask.mid(1);
        m_isTail = mask.startsWith('*') && isAscii(tail.constData()) && !tail.contains('*') && !tail.contains('?') &&
                   !tail.contains('[') && !tail.contains('\\');
        if (m_isTail) m_tail = tail.toLower();
    }

    bool matches(const char* name, std::size_t length) const
    {
        if (!m_isTail) return fnmatch(m_mask.constData(), name, FNM_CASEFOLD) == 0;
        const auto tailLength = static_cast<std::size_t>(m_tail.size());
        if (length < tailLength) return false;
        const char* end = name + length - tailLength;
        for (std::size_t i = 0; i < tailLength; ++i) {
            if (lowerAscii(static_cast<unsigned char>(end[i])) != static_cast<unsigned char>(m_tail[i])) return false;
        }
        return true;
    }

private:
    QByteArray m_mask;
    QByteArray m_tail;
    bool m_isTail = false;
};

struct Entry {
    ListedName name;
    bool ascii = false;
    std::string folded;  // a plain ASCII name in lower case (most fit the string itself)
};

// Alphabetical without regard to case, as QString's comparison folds letters; plain ASCII
// names (nearly all) are compared on their bytes folded once beforehand, which gives the same
// order faster than folding each letter at each comparison.
int compareIgnoringCase(const Entry& a, const Entry& b)
{
    if (!a.ascii || !b.ascii) return a.name.shown.compare(b.name.shown, Qt::CaseInsensitive);
    return a.folded.compare(b.folded);
}

std::string foldedAscii(const char* name, std::size_t length)
{
    std::string folded(name, length);
    for (char& c : folded) c = static_cast<char>(lowerAscii(static_cast<unsigned char>(c)));
    return folded;
}

// The visible entries of type `type` in `dir` that match `mask`, sorted alphabetically
// without regard to case; names that only differ in case keep a fixed order.
QList<ListedName> listVisibleEntries(const QByteArray& dir, const QByteArray& mask, mode_t type)
{
    FileOps::DirectoryReader entries(dir);
    if (!entries.isOpen()) throwDirectoryError(errno, dir);
    const Mask matcher(mask);
    std::vector<Entry> found;
    while (const dirent* entry = entries.next()) {
        if (entry->d_name[0] == '.') continue;  // hidden entries
        const std::size_t length = std::strlen(entry->d_name);
        if (!matcher.matches(entry->d_name, length)) continue;
        if (!entries.holds(entry, type)) continue;
        Entry listed;
        listed.ascii = isAscii(entry->d_name);
        listed.name.bytes = QByteArray(entry->d_name, static_cast<qsizetype>(length));
        listed.name.shown = listed.ascii ? QString::fromLatin1(listed.name.bytes) : shownName(listed.name.bytes);
        if (listed.ascii) listed.folded = foldedAscii(entry->d_name, length);
        found.push_back(std::move(listed));
    }
    // The entries stay where they are; only pointers to them move while sorting.
    std::vector<Entry*> order;
    order.reserve(found.size());
    for (Entry& entry : found) order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        const int byFolded = compareIgnoringCase(*a, *b);
        if (byFolded != 0) return byFolded < 0;
        return a->name.shown != b->name.shown ? a->name.shown < b->name.shown : a->name.bytes < b->name.bytes;
    });
    QList<ListedName> names;
    names.reserve(static_cast<qsizetype>(order.size()));
    for (Entry* entry : order) names.append(std::move(entry->name));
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
    if (pickedPath.isEmpty() || levelNameFromPath(pickedPath) != levelName)
        return resolveNameIgnoringCase(QByteArray(), madeUp);
    const QByteArray picked = fileNameOf(pickedPath);
    if (FileOps::isRegularFile(pickedPath)) return picked;
    return madeUp;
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
