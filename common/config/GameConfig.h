#pragma once
// The game's configuration files: "commit.dat" (settings of the network launcher COMMIT)
// and "duke3d.cfg" (the game's own). They are named bare, so they are the files of the
// current directory, which the main window keeps at the level directory.
//
// A line ends at carriage return and line feed, at a line feed alone or at a carriage
// return alone, so files saved with DOS, Linux or old Mac line ends all read alike; Ctrl+Z
// ends the file; lines have no length limit. A rewritten file keeps each line's own line
// end, and a last line that had none gets none. A setting is a line that begins with its
// key, exactly as written, followed by " = " and the value.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <functional>

inline constexpr int kMacroCount = 10;
using MacroTexts = std::array<QString, kMacroCount>;

// The values the multiplayer window takes from the two files.
struct NetSettings {
    QString CommType;     // one character
    int PlayerCount = 0;  // one digit; 0 when there is none
    QString PortSpeed;
    QString ComPort;  // at most 5 characters
    QString CfgPlayerName;
    MacroTexts CfgMacros;  // macros 0 to 9
};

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

// Reads both files of the current directory into `settings`. A file that cannot be opened
// or read raises the standard I/O error before any value is changed.
void ReadNetSettings(NetSettings& settings);
// The same on contents already read.
void readNetSettingsFrom(QByteArrayView commitDat, QByteArrayView duke3dCfg, NetSettings& settings);

// What the rewrite makes of the two files: their new contents, or why it refuses.
struct ConfigRewritePlan {
    QString refusal;  // empty when the rewrite can go ahead
    QByteArray commitDat;
    QByteArray duke3dCfg;
};
ConfigRewritePlan planConfigRewrite(QByteArrayView commitDat, QByteArrayView duke3dCfg, const QString& playerCountText,
                                    const QString& playerName, const MacroTexts& macros);

// Where the rewrite's messages go (message boxes in the program).
using ConfigMessages = std::function<void(const QString& message)>;

// Writes the player count, the player name and the ten macros into both files of the
// current directory. Every line it does not own is kept byte for byte.
//
// A line it writes in place of one it read ends as that line ended.
//
// Refuses, changing nothing and leaving no work file, when a typed text holds a character
// the files cannot hold (a line end or Ctrl+Z among them) or a file lacks one of the keys
// it has to replace; the reason is passed to `messages` and the result is false.
//
// Otherwise each file's new contents go completely into its work file ("commit.da2",
// "duke3d.cf2"), which gets the game file's owner, group, mode and ACL, is flushed to the
// disk and then takes the game file's place in one rename, "duke3d.cfg" first. Where the
// running user may not give a work file its game file's owner or group, the rewrite
// refuses before either file is replaced, as above. A game file marked read-only is not replaced: its
// message is passed to `messages` and the work file stays beside it. The result is true.
//
// A file that cannot be read or written, or a rename that fails, raises the standard I/O
// error; the game files not yet replaced then stay as they were, and the work files the
// rewrite had written for them are removed.
bool ConfigRewrite(const QString& playerCountText, const QString& playerName, const MacroTexts& macros,
                   const ConfigMessages& messages);

// The file names.
inline constexpr char kCommitDat[] = "commit.dat";
inline constexpr char kCommitWork[] = "commit.da2";
inline constexpr char kDuke3dCfg[] = "duke3d.cfg";
inline constexpr char kDuke3dWork[] = "duke3d.cf2";

// The messages for a game file that may not be replaced.
QString duke3dCfgWriteProtectedMessage();
QString commitDatWriteProtectedMessage();
