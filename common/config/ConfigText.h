#pragma once
// The text rules of the game's configuration files ("commit.dat", "duke3d.cfg", see
// GameConfig.h).
//
// A line ends at carriage return and line feed, at a line feed alone or at a carriage
// return alone, so files saved with DOS, Linux or old Mac line ends all read alike; Ctrl+Z
// ends the file; lines have no length limit. A rewritten file keeps each line's own line
// end, and a last line that had none gets none. A setting is a line that begins with its
// key, exactly as written, followed by " = " and the value.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

// The characters that end a line, and the one that ends the file.
inline constexpr char kConfigCarriageReturn = '\r';
inline constexpr char kConfigLineFeed = '\n';
inline constexpr char kConfigEndOfFile = '\x1A';

// The one key rule: whether `line` is the setting `key`.
inline bool hasConfigKey(QByteArrayView line, QByteArrayView key) { return line.startsWith(key); }

// A line of a file and the line end behind it: "\r\n", "\n", "\r", or nothing for a last
// line that has none.
struct ConfigLine {
    QByteArray text;
    QByteArray end;

    bool operator==(const ConfigLine&) const = default;
};

// One file's lines, read one after another. The lines are read out of the file's bytes
// where they lie, so a file of any size costs its own bytes and no more.
class ConfigText {
public:
    explicit ConfigText(QByteArrayView bytes);
    // Shares the bytes instead of copying them.
    explicit ConfigText(const QByteArray& bytes);
    // Reads the whole file; a file that cannot be opened or read raises the standard I/O error.
    static ConfigText load(const QByteArray& path);

    bool eof() const { return m_next >= m_size; }
    // The next line without its line end; an empty line once the end is reached.
    QByteArray readLine() { return readLineView().toByteArray(); }
    // The same, as a view into the file's bytes (valid as long as this object lives).
    QByteArrayView readLineView();
    // The line end of the line last read; nothing before the first and after the end.
    QByteArray lastLineEnd() const { return lastLineEndView().toByteArray(); }
    QByteArrayView lastLineEndView() const { return QByteArrayView(m_bytes).sliced(m_lastEnd, m_next - m_lastEnd); }
    void rewind()
    {
        m_next = 0;
        m_lastEnd = 0;
    }

    // Where the next line begins, counted in bytes from the file's start.
    qsizetype position() const { return m_next; }
    // The bytes from `from` to the end (Ctrl+Z and what follows it excluded).
    QByteArrayView bytesFrom(qsizetype from) const { return QByteArrayView(m_bytes).sliced(from, m_size - from); }
    // Passes over the rest of the file.
    void skipToEnd()
    {
        m_next = m_size;
        m_lastEnd = m_size;
    }
    // The file's bytes (Ctrl+Z and what follows it included).
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qsizetype m_size = 0;     // up to Ctrl+Z
    qsizetype m_next = 0;     // the next line's start
    qsizetype m_lastEnd = 0;  // the line end of the line last read runs from here to m_next
};

// Splits file contents into lines by the rules above, with their line ends.
QList<ConfigLine> readConfigLines(QByteArrayView bytes);
// The same, the lines' texts only.
QList<QByteArray> splitConfigLines(QByteArrayView bytes);

// A comment is a line that begins with a semicolon. (A semicolon further on is part of
// the value: a macro such as "hi; there" is an ordinary setting.)
bool isConfigComment(QByteArrayView line);

// Searches on from the file's current line for the next line that begins with `key`,
// passing over comments. Returns that line, or an empty line when the key does not come
// again before the end of the file.
QByteArray KeyScan(ConfigText& file, QByteArrayView key);

// Reads the file `path` line by line by the rules above, without holding it whole: `line`
// gets each line's text and returns false to stop. A file that cannot be opened or read
// raises the standard I/O error.
void forEachConfigLine(const QByteArray& path, const std::function<bool(QByteArrayView line)>& line);
