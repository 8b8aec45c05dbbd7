#include "common/config/ConfigText.h"

#include "common/fs/FileOps.h"

#include <utility>

// ---- ConfigText -------------------------------------------------------------------------

QList<ConfigLine> readConfigLines(QByteArrayView bytes)
{
    ConfigText file(bytes);
    QList<ConfigLine> lines;
    while (!file.eof()) {
        QByteArray text = file.readLine();
        lines.append({std::move(text), file.lastLineEnd()});
    }
    return lines;
}

QList<QByteArray> splitConfigLines(QByteArrayView bytes)
{
    QList<QByteArray> texts;
    for (ConfigLine& line : readConfigLines(bytes)) texts.append(std::move(line.text));
    return texts;
}

ConfigText::ConfigText(QByteArrayView bytes) : ConfigText(bytes.toByteArray()) {}

ConfigText::ConfigText(const QByteArray& bytes) : m_bytes(bytes)
{
    const qsizetype endMark = m_bytes.indexOf(kConfigEndOfFile);
    m_size = endMark >= 0 ? endMark : m_bytes.size();
}

ConfigText ConfigText::load(const QByteArray& path) { return ConfigText(FileOps::readWholeFile(path)); }

QByteArrayView ConfigText::readLineView()
{
    const char* const data = m_bytes.constData();
    qsizetype end = m_next;
    while (end < m_size && data[end] != kConfigCarriageReturn && data[end] != kConfigLineFeed) ++end;
    qsizetype next = end;
    if (next < m_size && data[next] == kConfigCarriageReturn) ++next;
    if (next < m_size && data[next] == kConfigLineFeed) ++next;
    const QByteArrayView line(data + m_next, end - m_next);
    m_lastEnd = end;
    m_next = next;
    return line;
}

bool isConfigComment(QByteArrayView line) { return line.startsWith(';'); }

QByteArray KeyScan(ConfigText& file, QByteArrayView key)
{
    for (;;) {
        QByteArrayView line = file.readLineView();
        while (isConfigComment(line)) line = file.readLineView();
        if (hasConfigKey(line, key)) return line.toByteArray();
        if (file.eof()) return {};
    }
}

// ---- Reading a file line by line --------------------------------------------------------

void forEachConfigLine(const QByteArray& path, const std::function<bool(QByteArrayView line)>& line)
{
    constexpr qsizetype kBlock = 64 * 1024;
    struct stat info {};
    const FileOps::Descriptor file = FileOps::openRegularForReading(path, info);
    QByteArray pending;  // the start of a line whose end has not been read yet
    bool atEnd = false;
    while (!atEnd || !pending.isEmpty()) {
        qsizetype end = 0;
        while (end < pending.size() && pending[end] != kConfigCarriageReturn && pending[end] != kConfigLineFeed &&
               pending[end] != kConfigEndOfFile) {
            ++end;
        }
        // A carriage return at the end of what has been read may have its line feed behind it.
        const bool complete =
            end < pending.size() && (pending[end] != kConfigCarriageReturn || end + 1 < pending.size());
        if (!complete && !atEnd) {
            const QByteArray block = FileOps::readUpTo(file.get(), kBlock, path);
            atEnd = block.isEmpty();
            pending += block;
            continue;
        }
        if (!line(QByteArrayView(pending).first(end))) return;
        if (end < pending.size() && pending[end] == kConfigEndOfFile) return;
        qsizetype next = end;
        if (next < pending.size() && pending[next] == kConfigCarriageReturn) ++next;
        if (next < pending.size() && pending[next] == kConfigLineFeed) ++next;
        if (next == end) return;  // the last line, without a line end
        pending.remove(0, next);
    }
}
