#include "common/fs/LevradoFileMark.h"

#include "common/fs/FileRead.h"

#include <QtEndian>

#include <functional>

namespace {

const QByteArray kPrefix(kLevradoFileMarkPrefix);

// A version is digits and dots, as the project numbers its releases, beginning with a digit.
QString versionAt(QByteArrayView text)
{
    qsizetype end = 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    QByteArrayView version = text.first(end);
    while (version.endsWith('.')) version.chop(1);
    if (version.isEmpty() || version[0] == '.') return {};
    return QString::fromLatin1(version);
}

// The version of a mark standing at the start of `line` after `sign`; empty when none does.
QString markAfter(QByteArrayView line, QByteArrayView sign)
{
    if (!line.startsWith(sign)) return {};
    line = line.sliced(sign.size());
    if (!line.startsWith(kPrefix)) return {};
    return versionAt(line.sliced(kPrefix.size()));
}

LevradoFileMark textMark(QByteArrayView bytes)
{
    QByteArrayView line = bytes;
    if (bytes.startsWith("#!")) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) return {};
        line = bytes.sliced(end + 1);
    }
    QString version = markAfter(line, "# ");
    if (version.isEmpty() && !bytes.startsWith("#!")) version = markAfter(line, "<!-- ");
    if (version.isEmpty()) return {};
    return {LevradoFileMark::Kind::Text, true, version};
}

// Reads `count` bytes at `offset` of an ELF file; fewer where it ends.
using ReadAt = std::function<QByteArray(quint64 offset, quint64 count)>;

// The ELF file's header fields, in its own byte order and word size.
class ElfFile {
public:
    ElfFile(QByteArrayView header, ReadAt read) : m_read(std::move(read))
    {
        m_64 = header.size() > 4 && header[4] == 2;
        m_big = header.size() > 5 && header[5] == 2;
    }

    quint64 number(QByteArrayView bytes, qsizetype at, int size) const
    {
        if (at < 0 || at + size > bytes.size()) return 0;
        const uchar* p = reinterpret_cast<const uchar*>(bytes.data()) + at;
        if (size == 2) return m_big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        if (size == 4) return m_big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        return m_big ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
    }

    // The version in Levrado's note, found through the program headers' PT_NOTE entries.
    QString noteVersion(QByteArrayView header) const
    {
        constexpr quint32 kNoteSegment = 4;  // PT_NOTE
        const quint64 tableAt = m_64 ? number(header, 32, 8) : number(header, 28, 4);
        const quint64 entrySize = number(header, m_64 ? 54 : 42, 2);
        const quint64 entries = number(header, m_64 ? 56 : 44, 2);
        if (entrySize < (m_64 ? 56u : 32u) || entries == 0) return {};
        const QByteArray table = m_read(tableAt, entrySize * entries);
        for (quint64 e = 0; e < entries && (e + 1) * entrySize <= quint64(table.size()); ++e) {
            const qsizetype at = qsizetype(e * entrySize);
            if (number(table, at, 4) != kNoteSegment) continue;
            const quint64 offset = m_64 ? number(table, at + 8, 8) : number(table, at + 4, 4);
            const quint64 size = m_64 ? number(table, at + 32, 8) : number(table, at + 16, 4);
            // Notes are small; a segment claiming more is no note of ours.
            if (size > 1024 * 1024) continue;
            const QString version = versionInNotes(m_read(offset, size));
            if (!version.isEmpty()) return version;
        }
        return {};
    }

private:
    // Each note: name size, description size, type, then the name and the description, each
    // padded to four bytes.
    QString versionInNotes(const QByteArray& notes) const
    {
        const auto padded = [](quint64 size) { return (size + 3) & ~quint64(3); };
        qsizetype at = 0;
        while (at + 12 <= notes.size()) {
            const quint64 nameSize = number(notes, at, 4);
            const quint64 descSize = number(notes, at + 4, 4);
            const quint64 type = number(notes, at + 8, 4);
            const quint64 nameAt = quint64(at) + 12;
            const quint64 descAt = nameAt + padded(nameSize);
            if (nameSize > quint64(notes.size()) || descSize > quint64(notes.size()) ||
                descAt + descSize > quint64(notes.size())) {
                return {};
            }
            const QByteArrayView name(notes.constData() + nameAt, qsizetype(nameSize));
            if (type == kLevradoNoteType && name == QByteArrayView(kLevradoNoteName, sizeof kLevradoNoteName)) {
                const QByteArrayView desc(notes.constData() + descAt, qsizetype(descSize));
                if (desc.startsWith(kPrefix)) return versionAt(desc.sliced(kPrefix.size()));
            }
            at = qsizetype(descAt + padded(descSize));
        }
        return {};
    }

    ReadAt m_read;
    bool m_64 = false;
    bool m_big = false;
};

LevradoFileMark markOf(QByteArrayView start, const ReadAt& read)
{
    if (start.startsWith("\x7f"
                         "ELF")) {
        const QString version = ElfFile(start, read).noteVersion(start);
        if (version.isEmpty()) return {};
        return {LevradoFileMark::Kind::Program, true, version};
    }
    return textMark(start);
}

// As much of a file's start as any mark in a text file needs, and an ELF file's header.
constexpr qint64 kStartBytes = 4096;

}  // namespace

LevradoFileMark levradoFileMarkIn(QByteArrayView bytes)
{
    return markOf(bytes.first(std::min<qsizetype>(bytes.size(), kStartBytes)), [bytes](quint64 offset, quint64 count) {
        if (offset >= quint64(bytes.size())) return QByteArray();
        return bytes.sliced(qsizetype(offset), qsizetype(std::min<quint64>(count, quint64(bytes.size()) - offset)))
            .toByteArray();
    });
}

LevradoFileMark levradoFileMarkOf(const QByteArray& path)
{
    try {
        const FileOps::FileHead head = FileOps::readHead(path, kStartBytes);
        const int fd = head.file.get();
        return markOf(head.bytes, [fd](quint64 offset, quint64 count) {
            if (offset > quint64(std::numeric_limits<off_t>::max()) || count > 1024 * 1024) return QByteArray();
            return FileOps::readAt(fd, off_t(offset), qsizetype(count));
        });
    } catch (const std::exception&) {
        return {};
    }
}
