/*
 * Reads the network settings from the two configuration files and rewrites both with a new player
 * count, name and macros. The bytes are cut into lines once; KeyScan() searches those lines when
 * reading, while Copier passes them through when rewriting. planConfigRewrite() builds both new
 * files in memory or gives a refusal, so ConfigRewrite() writes nothing before both are complete.
 * It then writes both work files, and only after that renames them over the game files. Texts are
 * QString outside and code page 1252 inside the files.
 */
#include "common/GameConfig.h"

#include "common/Cp1252.h"
#include "common/IoError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// ---- Files -------------------------------------------------------------------------------

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// An open file descriptor, closed whatever happens.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    // Closes now and tells whether the system reported no error.
    bool close()
    {
        // The descriptor is given up before it is closed, so the destructor does not close it a
        // second time, even when this close reports an error.
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

QByteArray readWholeFile(const QString& path)
{
    FileHandle file(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) throwIoErrorFromErrno(errno, path);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
        if (got < 0) {
            // A signal may interrupt the read before a byte has come; that is no failure, and the
            // read is repeated.
            if (errno == EINTR) continue;
            throwIoErrorFromErrno(errno, path);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return bytes;
}

// Writes the whole file and flushes it to the disk; `mode` gives the permissions a
// replacement should carry.
void writeWorkFile(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode)
{
    // A work file left behind earlier is emptied and used again. A new one gets 0666 less the
    // umask until fchmod() sets the wanted bits.
    FileHandle file(::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.fd() < 0) throwIoErrorFromErrno(errno, path);
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(file.fd(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            throwIoErrorFromErrno(errno, path);
        }
        // write() may take fewer bytes than it was offered, so the next round goes on behind the
        // last byte taken.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The umask does not act on fchmod(), so the file carries exactly `mode` before it is renamed
    // into place.
    if (mode && ::fchmod(file.fd(), *mode) != 0) throwIoErrorFromErrno(errno, path);
    // The bytes have to be on the disk before the caller renames the file; otherwise a crash could
    // leave an incomplete file under the game file's name.
    if (::fsync(file.fd()) != 0) throwIoErrorFromErrno(errno, path);
    // Some file systems report a failed write only at the close, so its result counts as well.
    if (!file.close()) throwIoErrorFromErrno(errno, path);
}

// A file its user may not write counts as marked read-only, and the original platform
// refused to delete or replace such a file. The superuser may write anything, so for it
// the permission bits decide.
bool isMarkedReadOnly(const QString& path, const struct stat& info)
{
    // Mode 0444 ends here for every user, the superuser too, whom access() would let write. A file
    // with mode 0644 that belongs to someone else passes this line and is caught by access()
    // below.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(nativePath(path).constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

void flushDirectory()
{
    // A rename changes the directory, and only flushing that makes the new name last through a
    // crash. Errors are ignored, because the files are in their places by then.
    FileHandle dir(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0) (void)::fsync(dir.fd());
}

// ---- Values --------------------------------------------------------------------------

bool beginsWith(QByteArrayView line, QByteArrayView key) { return line.startsWith(key); }

// `count` characters from position `position` (counted from 1); fewer where the line ends.
QByteArray cut(const QByteArray& line, qsizetype position, qsizetype count)
{
    // A key that was not found comes here as an empty line; the position then lies behind its end,
    // and the value is empty.
    if (count <= 0 || position > line.size()) return {};
    return line.mid(position - 1, count);
}

QString cutText(const QByteArray& line, qsizetype position, qsizetype count)
{
    return decodeCp1252(cut(line, position, count));
}

// ---- Rewrite ---------------------------------------------------------------------------

QString missingKeyMessage(const char* file, const char* key, const char* after)
{
    QString message = QStringLiteral("In der Datei %1 fehlt der Eintrag \"%2\"").arg(QLatin1String(file), QLatin1String(key));
    if (after) message += QStringLiteral(" hinter \"%1\"").arg(QLatin1String(after));
    return message + QStringLiteral(". Es wurde nichts geändert.");
}

QString brokenMacrosMessage()
{
    return QStringLiteral("In der Datei %1 folgen auf den ersten Eintrag \"CommbatMacro\" nicht neun weitere "
                          "Einträge \"CommbatMacro\". Es wurde nichts geändert.")
        .arg(QLatin1String(kDuke3dCfg));
}

// Characters a line cannot carry: those of no byte in the code page, and the two that
// would end the line or the file.
QString unsavableCharacterMessage(const QString& text, qsizetype index, const QString& where, const char* files)
{
    const char16_t unit = text[index].unicode();
    QString character;
    // A character beyond the first 65536 takes two units; both are needed to show it, as half a
    // pair is no text.
    if (QChar::isHighSurrogate(unit) && index + 1 < text.size()) {
        character = text.mid(index, 2);
    } else {
        character = text.mid(index, 1);
    }
    // isPrint() sees a single unit and is false for half of a pair, so a complete pair is let
    // through by its size.
    const QString shown = text[index].isPrint() || character.size() == 2
                              ? QStringLiteral("Das Zeichen \"%1\"").arg(character)
                              : QStringLiteral("Das Steuerzeichen Nr. %1").arg(int(unit));
    return QStringLiteral("%1 %2 lässt sich nicht in %3 speichern. Es wurde nichts geändert.")
        .arg(shown, where, QLatin1String(files));
}

// Gives the encoded bytes, or nothing with `refusal` filled in. The caller has to stop in that
// case, since `refusal` is what tells the user why.
std::optional<QByteArray> encodeLineText(const QString& text, const QString& where, const char* files, QString& refusal)
{
    qsizetype bad = firstCharacterNotInCp1252(text);
    if (bad < 0) {
        bad = text.indexOf(QChar(kCarriageReturn));
        const qsizetype eofMark = text.indexOf(QChar(kEndOfFile));
        // The earlier of the two characters is named: with a carriage return at index 5 and an end
        // mark at index 2, `bad` becomes 2. When neither occurs it stays negative, and the text is
        // encoded.
        if (bad < 0 || (eofMark >= 0 && eofMark < bad)) bad = eofMark;
    }
    if (bad >= 0) {
        refusal = unsavableCharacterMessage(text, bad, where, files);
        return std::nullopt;
    }
    return encodeCp1252(text);
}

// Builds a new configuration text out of an old one. Each line written ends with CR LF, also a
// last line that had no ending, and what stood behind the input's end mark is left out. Reading
// only moves forward, so keys have to be asked for in the order they have in the file.
class Copier {
public:
    explicit Copier(QByteArrayView input) : m_in(input) {}

    void writeLine(const QByteArray& line)
    {
        m_out += line;
        m_out += kLineEnd;
    }
    // Copies the lines up to the next one that begins with `key`, which is read and not
    // written. False when the key does not come again.
    bool copyUpTo(QByteArrayView key)
    {
        while (!m_in.eof()) {
            const QByteArray line = m_in.readLine();
            // The line found is used up here. The caller writes exactly one line in its place, or
            // the entry would be missing from the result.
            if (beginsWith(line, key)) return true;
            writeLine(line);
        }
        return false;
    }
    // Copies the rest; at least one line, empty when the input is at its end already.
    void copyRest()
    {
        do {
            writeLine(m_in.readLine());
        } while (!m_in.eof());
    }
    QByteArray readLine() { return m_in.readLine(); }
    QByteArray result() const { return m_out; }

private:
    ConfigText m_in;
    QByteArray m_out;
};

}  // namespace

// ---- ConfigText -------------------------------------------------------------------------

QList<QByteArray> splitConfigLines(QByteArrayView bytes)
{
    // The text stops at the first end mark; that byte and all behind it are dropped.
    const qsizetype endMark = bytes.indexOf(kEndOfFile);
    if (endMark >= 0) bytes = bytes.first(endMark);
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Only a carriage return ends a line, and a line feed right behind it belongs to the
        // ending. "A\r\nB\rC" gives "A", "B" and "C"; a lone line feed stays inside its line, and
        // an ending at the very end adds no empty line.
        const qsizetype cr = bytes.indexOf(kCarriageReturn, start);
        if (cr < 0) {
            lines.append(bytes.sliced(start).toByteArray());
            break;
        }
        lines.append(bytes.sliced(start, cr - start).toByteArray());
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == kLineFeed) ++start;
    }
    return lines;
}

ConfigText::ConfigText(QByteArrayView bytes) : m_lines(splitConfigLines(bytes)) {}

ConfigText ConfigText::load(const QString& path) { return ConfigText(readWholeFile(path)); }

QByteArray ConfigText::readLine()
{
    // Reading past the end gives empty lines and no error; KeyScan() depends on that to stop.
    if (eof()) return {};
    return m_lines[m_next++];
}

bool isConfigComment(QByteArrayView line) { return line.startsWith(';'); }

// Gives the next line that begins with `key` and leaves the position behind it, so another call
// finds the following one. The comparison minds upper and lower case. An empty result means the
// key did not come again.
QByteArray KeyScan(ConfigText& file, QByteArrayView key)
{
    for (;;) {
        // At the end of the file an empty line comes back, which is no comment, so the skipping
        // ends there too.
        QByteArray line = file.readLine();
        while (isConfigComment(line)) line = file.readLine();
        if (beginsWith(line, key)) return line;
        // Checked only after the comparison, so that a key in the last line is still found.
        if (file.eof()) return {};
    }
}

// ---- Reading -----------------------------------------------------------------------------

void readNetSettingsFrom(QByteArrayView commitDat, QByteArrayView duke3dCfg, NetSettings& settings)
{
    ConfigText commit(commitDat);
    ConfigText cfg(duke3dCfg);

    QByteArray line = KeyScan(commit, "COMMTYPE");
    // Positions count from 1 and expect one blank on each side of "=": in "COMMTYPE = 3" the key
    // fills 1 to 8 and the value stands at 12. A line spaced differently gives a shifted value.
    settings.CommType = cutText(line, 12, 1);
    // Going back to the start before each further key lets the entries of this file stand in any
    // order.
    commit.rewind();
    line = KeyScan(commit, "NUMPLAYERS");
    const QByteArray count = cut(line, 14, 1);
    // A missing line or a character that is no digit gives 0 players.
    settings.PlayerCount = !count.isEmpty() && count[0] >= '0' && count[0] <= '9' ? count[0] - '0' : 0;
    commit.rewind();
    line = KeyScan(commit, "PORTSPEED");
    settings.PortSpeed = cutText(line, 13, line.size());
    commit.rewind();
    line = KeyScan(commit, "COMPORT");
    settings.ComPort = cutText(line, 11, 5);

    line = KeyScan(cfg, "PlayerName");
    // Leaves out both quotation marks: PlayerName = "DUKE" has 19 characters, so 19 - 15 = 4 are
    // taken from position 15 on, just behind the opening mark.
    settings.CfgPlayerName = cutText(line, 15, line.size() - 15);
    cfg.rewind();
    // There is no rewind between the macros, so they are taken in file order and the number behind
    // "#" is not looked at. If the file has too few, the remaining macros become empty.
    for (QString& macro : settings.CfgMacros) {
        line = KeyScan(cfg, "CommbatMacro#");
        macro = cutText(line, 19, line.size() - 19);
    }
}

void ReadNetSettings(NetSettings& settings)
{
    const QByteArray commit = readWholeFile(QLatin1String(kCommitDat));
    // Both files are read before `settings` is touched, so a file that cannot be read leaves the
    // old settings as they were.
    const QByteArray cfg = readWholeFile(QLatin1String(kDuke3dCfg));
    readNetSettingsFrom(commit, cfg, settings);
}

// ---- Rewriting -------------------------------------------------------------------------

ConfigRewritePlan planConfigRewrite(QByteArrayView commitDat, QByteArrayView duke3dCfg,
                                    const QString& playerCountText, const QString& playerName,
                                    const MacroTexts& macros)
{
    ConfigRewritePlan plan;
    static constexpr char kBothFiles[] = "commit.dat und duke3d.cfg";

    // All texts are encoded before either file is looked at. The first one that cannot be saved
    // ends the plan with its refusal, and neither file's contents are filled in.
    const std::optional<QByteArray> count =
        encodeLineText(playerCountText, QStringLiteral("in der Spielerzahl"), kBothFiles, plan.refusal);
    if (!count) return plan;
    const std::optional<QByteArray> name =
        encodeLineText(playerName, QStringLiteral("im Namen"), kDuke3dCfg, plan.refusal);
    if (!name) return plan;
    std::array<QByteArray, kMacroCount> macroBytes;
    for (int k = 0; k < kMacroCount; ++k) {
        const std::optional<QByteArray> bytes =
            encodeLineText(macros[k], QStringLiteral("im %1. Makro").arg(k + 1), kDuke3dCfg, plan.refusal);
        if (!bytes) return plan;
        macroBytes[k] = *bytes;
    }

    Copier commit(commitDat);
    if (!commit.copyUpTo("COMMTYPE")) {
        plan.refusal = missingKeyMessage(kCommitDat, "COMMTYPE", nullptr);
        return plan;
    }
    commit.writeLine(QByteArrayLiteral("COMMTYPE = 3"));
    // The search goes on behind COMMTYPE, so NUMPLAYERS has to follow it; a file with the two the
    // other way round is refused.
    if (!commit.copyUpTo("NUMPLAYERS")) {
        plan.refusal = missingKeyMessage(kCommitDat, "NUMPLAYERS", "COMMTYPE");
        return plan;
    }
    commit.writeLine("NUMPLAYERS = " + *count);
    commit.copyRest();

    Copier cfg(duke3dCfg);
    if (!cfg.copyUpTo("NumberPlayers")) {
        plan.refusal = missingKeyMessage(kDuke3dCfg, "NumberPlayers", nullptr);
        return plan;
    }
    cfg.writeLine("NumberPlayers = " + *count);
    if (!cfg.copyUpTo("PlayerName")) {
        plan.refusal = missingKeyMessage(kDuke3dCfg, "PlayerName", "NumberPlayers");
        return plan;
    }
    cfg.writeLine("PlayerName = \"" + *name + '"');
    if (!cfg.copyUpTo("CommbatMacro")) {
        plan.refusal = missingKeyMessage(kDuke3dCfg, "CommbatMacro", "PlayerName");
        return plan;
    }
    for (int k = 0; k < kMacroCount; ++k) {
        // copyUpTo() has already used up the first macro line. Each further one must be the very
        // next line, as a comment or other entry in between would otherwise be overwritten.
        if (k > 0 && !beginsWith(cfg.readLine(), "CommbatMacro")) {
            plan.refusal = brokenMacrosMessage();
            return plan;
        }
        // The lines are numbered anew from 0 in file order, whatever numbers they had.
        cfg.writeLine("CommbatMacro#" + QByteArray::number(k) + " = \"" + macroBytes[k] + '"');
    }
    cfg.copyRest();

    // The contents are set only when both files went through, so a plan with a refusal never
    // carries one finished file.
    plan.commitDat = commit.result();
    plan.duke3dCfg = cfg.result();
    return plan;
}

QString duke3dCfgWriteProtectedMessage()
{
    return QStringLiteral("Fehler beim schreiben in Duke3D.cfg. Datei oder Datenträger schreibgeschützt?");
}

QString commitDatWriteProtectedMessage()
{
    return QStringLiteral("Fehler beim schreiben in CommIt.dat. Datei oder Datenträger schreibgeschützt?");
}

bool ConfigRewrite(const QString& playerCountText, const QString& playerName, const MacroTexts& macros,
                   const ConfigMessages& messages)
{
    // One game file and the work file that is to replace it. `written` and `kept` together decide
    // whether a failure removes the work file.
    struct Target {
        QString game;
        QString work;
        QString protectedMessage;
        QByteArray contents;
        bool readOnly = false;
        mode_t mode = 0;
        bool written = false;  // its work file was created or emptied
        bool kept = false;     // its work file stays beside the read-only game file
    };
    Target cfg{QLatin1String(kDuke3dCfg), QLatin1String(kDuke3dWork), duke3dCfgWriteProtectedMessage(), {}};
    Target commit{QLatin1String(kCommitDat), QLatin1String(kCommitWork), commitDatWriteProtectedMessage(), {}};

    {
        const QByteArray commitBytes = readWholeFile(commit.game);
        const QByteArray cfgBytes = readWholeFile(cfg.game);
        ConfigRewritePlan plan = planConfigRewrite(commitBytes, cfgBytes, playerCountText, playerName, macros);
        if (!plan.refusal.isEmpty()) {
            // A refusal comes before the first write, so both game files and the work files are
            // untouched when false is returned.
            if (messages) messages(plan.refusal);
            return false;
        }
        commit.contents = std::move(plan.commitDat);
        cfg.contents = std::move(plan.duke3dCfg);
    }
    // Both files are examined before the first work file is created, so a failure here leaves
    // nothing to remove.
    for (Target* target : {&commit, &cfg}) {
        struct stat info {};
        if (::stat(nativePath(target->game).constData(), &info) != 0) throwIoErrorFromErrno(errno, target->game);
        target->readOnly = isMarkedReadOnly(target->game, info);
        // Keeps the permission bits with setuid, setgid and sticky, and drops the bits for the
        // file's type.
        target->mode = info.st_mode & 07777;
    }

    // Work files not (yet) in their game file's place are removed when a step fails.
    const auto removeUnplacedWorkFiles = [&] {
        for (Target* target : {&commit, &cfg}) {
            if (target->written && !target->kept) ::unlink(nativePath(target->work).constData());
        }
    };
    try {
        for (Target* target : {&commit, &cfg}) {
            // Set before the writing, because a write that fails may already have created or
            // emptied the file.
            target->written = true;
            writeWorkFile(target->work, target->contents,
                          target->readOnly ? std::nullopt : std::optional<mode_t>(target->mode));
        }
        // Both work files are complete and flushed at this point. Each rename replaces its game
        // file in one step, but the two are separate steps: when the second fails, the first file
        // keeps its new contents.
        for (Target* target : {&cfg, &commit}) {
            if (target->readOnly) {
                // Set before the message, so that an exception thrown by the callback does not
                // remove the work file the user is being told about.
                target->kept = true;
                if (messages) messages(target->protectedMessage);
                continue;
            }
            if (::rename(nativePath(target->work).constData(), nativePath(target->game).constData()) != 0) {
                throwIoErrorFromErrno(errno, target->game);
            }
            // The work file's name is gone after the rename, so the cleanup must not look for it
            // any more.
            target->written = false;
        }
    } catch (...) {
        removeUnplacedWorkFiles();
        throw;
    }
    flushDirectory();
    // Also true when a game file was read-only and only its work file holds the new contents; the
    // message has told the user.
    return true;
}
