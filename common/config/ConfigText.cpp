/*
 * Splits configuration files into lines in two ways. ConfigText holds the whole file and moves a
 * position through it; the splitting functions and KeyScan are built on its readLineView.
 * forEachConfigLine instead reads block by block and keeps only what it has not yet passed on, so
 * its memory use follows the longest line and not the file.
 */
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
        // The line end belongs to the line last read, so it must be fetched before the next
        // readLine.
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
    // Reading stops at the first Ctrl+Z, but m_bytes keeps what follows it.
    m_size = endMark >= 0 ? endMark : m_bytes.size();
}

ConfigText ConfigText::load(const QByteArray& path) { return ConfigText(FileOps::readWholeFile(path)); }

QByteArrayView ConfigText::readLineView()
{
    const char* const data = m_bytes.constData();
    qsizetype end = m_next;
    while (end < m_size && data[end] != kConfigCarriageReturn && data[end] != kConfigLineFeed) ++end;
    qsizetype next = end;
    // A carriage return and the line feed behind it count as one line end: in "a\r\nb" the line
    // ends at 1 and the next begins at 3. At the end of the file nothing moves, and both line and
    // line end are empty.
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
        // Ends at the end of the file too, since the empty line read there is no comment.
        QByteArrayView line = file.readLineView();
        while (isConfigComment(line)) line = file.readLineView();
        // Tested before eof(), which is already true once the last line has been read.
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
    QByteArray read;  // what has been read and not yet passed on, from `start`
    qsizetype start = 0;
    qsizetype scanned = 0;  // up to here no line end
    bool atEnd = false;
    while (!atEnd || start < read.size()) {
        qsizetype end = qMax(start, scanned);
        while (end < read.size() && read[end] != kConfigCarriageReturn && read[end] != kConfigLineFeed &&
               read[end] != kConfigEndOfFile) {
            ++end;
        }
        // A carriage return at the end of what has been read may have its line feed behind it.
        const bool complete = end < read.size() && (read[end] != kConfigCarriageReturn || end + 1 < read.size());
        if (!complete && !atEnd) {
            read.remove(0, start);
            // What has been searched is not searched again. After "ab\r" this is 2, so the
            // carriage return is looked at once more, now with the next block behind it.
            scanned = end - start;
            start = 0;
            const QByteArray block = FileOps::readUpTo(file.get(), kBlock, path);
            // Only an empty block means the end; a short one does not.
            atEnd = block.isEmpty();
            read += block;
            continue;
        }
        // The view is good only during the call, as `read` changes afterwards.
        if (!line(QByteArrayView(read).sliced(start, end - start))) return;
        if (end < read.size() && read[end] == kConfigEndOfFile) return;
        qsizetype next = end;
        if (next < read.size() && read[next] == kConfigCarriageReturn) ++next;
        if (next < read.size() && read[next] == kConfigLineFeed) ++next;
        if (next == end) return;  // the last line, without a line end
        start = next;
        scanned = next;
    }
}
