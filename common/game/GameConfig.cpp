#include "common/game/GameConfig.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/text/Cp1252.h"

#include <cerrno>

#include <optional>
#include <utility>

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';

// ---- Values --------------------------------------------------------------------------

bool beginsWith(QByteArrayView line, QByteArrayView key) { return line.startsWith(key); }

// `count` characters from position `position` (counted from 1); fewer where the line ends.
QByteArray cut(const QByteArray& line, qsizetype position, qsizetype count)
{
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
    QString message =
        QStringLiteral("In der Datei %1 fehlt der Eintrag \"%2\"").arg(QLatin1String(file), QLatin1String(key));
    if (after) message += QStringLiteral(" hinter \"%1\"").arg(QLatin1String(after));
    return message + QStringLiteral(". Es wurde nichts geändert.");
}

QString brokenMacrosMessage()
{
    return QStringLiteral(
               "In der Datei %1 folgen auf den ersten Eintrag \"CommbatMacro\" nicht neun weitere "
               "Einträge \"CommbatMacro\". Es wurde nichts geändert.")
        .arg(QLatin1String(kDuke3dCfg));
}

// Characters a line cannot carry: those of no byte in the code page, and the two that
// would end the line or the file.
QString unsavableCharacterMessage(const QString& text, qsizetype index, const QString& where, const char* files)
{
    const char16_t unit = text[index].unicode();
    QString character;
    if (QChar::isHighSurrogate(unit) && index + 1 < text.size()) {
        character = text.mid(index, 2);
    } else {
        character = text.mid(index, 1);
    }
    const QString shown = text[index].isPrint() || character.size() == 2
                              ? QStringLiteral("Das Zeichen \"%1\"").arg(character)
                              : QStringLiteral("Das Steuerzeichen Nr. %1").arg(int(unit));
    return QStringLiteral("%1 %2 lässt sich nicht in %3 speichern. Es wurde nichts geändert.")
        .arg(shown, where, QLatin1String(files));
}

std::optional<QByteArray> encodeLineText(const QString& text, const QString& where, const char* files, QString& refusal)
{
    qsizetype bad = firstCharacterNotInCp1252(text);
    if (bad < 0) {
        for (const char ending : {kCarriageReturn, kLineFeed, kEndOfFile}) {
            const qsizetype at = text.indexOf(QChar(ending));
            if (at >= 0 && (bad < 0 || at < bad)) bad = at;
        }
    }
    if (bad >= 0) {
        refusal = unsavableCharacterMessage(text, bad, where, files);
        return std::nullopt;
    }
    return encodeCp1252(text);
}

class Copier {
public:
    explicit Copier(QByteArrayView input) : m_in(input) {}

    // Writes `line` in place of the line last read, with that line's line end.
    void replaceLastRead(const QByteArray& line)
    {
        m_out += line;
        m_out += m_in.lastLineEnd();
    }
    // Copies the lines up to the next one that begins with `key`, which is read and not
    // written. False when the key does not come again.
    bool copyUpTo(QByteArrayView key)
    {
        while (!m_in.eof()) {
            const QByteArray line = m_in.readLine();
            if (beginsWith(line, key)) return true;
            replaceLastRead(line);
        }
        return false;
    }
    // Copies the rest (at the end already, an empty line without line end: nothing).
    void copyRest()
    {
        do {
            replaceLastRead(m_in.readLine());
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

QList<ConfigLine> readConfigLines(QByteArrayView bytes)
{
    const qsizetype endMark = bytes.indexOf(kEndOfFile);
    if (endMark >= 0) bytes = bytes.first(endMark);
    QList<ConfigLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != kCarriageReturn && bytes[end] != kLineFeed) ++end;
        qsizetype next = end;
        if (next < bytes.size() && bytes[next] == kCarriageReturn) ++next;
        if (next < bytes.size() && bytes[next] == kLineFeed) ++next;
        lines.append({bytes.sliced(start, end - start).toByteArray(), bytes.sliced(end, next - end).toByteArray()});
        start = next;
    }
    return lines;
}

QList<QByteArray> splitConfigLines(QByteArrayView bytes)
{
    QList<QByteArray> texts;
    for (ConfigLine& line : readConfigLines(bytes)) texts.append(std::move(line.text));
    return texts;
}

ConfigText::ConfigText(QByteArrayView bytes) : m_lines(readConfigLines(bytes)) {}

ConfigText ConfigText::load(const QByteArray& path) { return ConfigText(FileOps::readWholeFile(path)); }

QByteArray ConfigText::readLine()
{
    if (eof()) {
        m_lastEnd.clear();
        return {};
    }
    const ConfigLine& line = m_lines[m_next++];
    m_lastEnd = line.end;
    return line.text;
}

bool isConfigComment(QByteArrayView line) { return line.startsWith(';'); }

QByteArray KeyScan(ConfigText& file, QByteArrayView key)
{
    for (;;) {
        QByteArray line = file.readLine();
        while (isConfigComment(line)) line = file.readLine();
        if (beginsWith(line, key)) return line;
        if (file.eof()) return {};
    }
}

// ---- Reading -----------------------------------------------------------------------------

void readNetSettingsFrom(QByteArrayView commitDat, QByteArrayView duke3dCfg, NetSettings& settings)
{
    ConfigText commit(commitDat);
    ConfigText cfg(duke3dCfg);

    QByteArray line = KeyScan(commit, "COMMTYPE");
    settings.CommType = cutText(line, 12, 1);
    commit.rewind();
    line = KeyScan(commit, "NUMPLAYERS");
    const QByteArray count = cut(line, 14, 1);
    settings.PlayerCount = !count.isEmpty() && count[0] >= '0' && count[0] <= '9' ? count[0] - '0' : 0;
    commit.rewind();
    line = KeyScan(commit, "PORTSPEED");
    settings.PortSpeed = cutText(line, 13, line.size());
    commit.rewind();
    line = KeyScan(commit, "COMPORT");
    settings.ComPort = cutText(line, 11, 5);

    line = KeyScan(cfg, "PlayerName");
    settings.CfgPlayerName = cutText(line, 15, line.size() - 15);
    cfg.rewind();
    for (QString& macro : settings.CfgMacros) {
        line = KeyScan(cfg, "CommbatMacro#");
        macro = cutText(line, 19, line.size() - 19);
    }
}

void ReadNetSettings(NetSettings& settings)
{
    const QByteArray commit = FileOps::readWholeFile(kCommitDat);
    const QByteArray cfg = FileOps::readWholeFile(kDuke3dCfg);
    readNetSettingsFrom(commit, cfg, settings);
}

// ---- Rewriting -------------------------------------------------------------------------

namespace {

// The typed texts as the files' bytes.
struct TypedBytes {
    QByteArray count;
    QByteArray name;
    std::array<QByteArray, kMacroCount> macros;
};

// Encodes the typed texts; false (with the refusal) when one holds a character the files
// cannot hold.
bool encodeTypedTexts(const QString& playerCountText, const QString& playerName, const MacroTexts& macros,
                      TypedBytes& typed, QString& refusal)
{
    static constexpr char kBothFiles[] = "commit.dat und duke3d.cfg";
    const std::optional<QByteArray> count =
        encodeLineText(playerCountText, QStringLiteral("in der Spielerzahl"), kBothFiles, refusal);
    if (!count) return false;
    const std::optional<QByteArray> name = encodeLineText(playerName, QStringLiteral("im Namen"), kDuke3dCfg, refusal);
    if (!name) return false;
    typed.count = *count;
    typed.name = *name;
    for (int k = 0; k < kMacroCount; ++k) {
        const std::optional<QByteArray> bytes =
            encodeLineText(macros[k], QStringLiteral("im %1. Makro").arg(k + 1), kDuke3dCfg, refusal);
        if (!bytes) return false;
        typed.macros[k] = *bytes;
    }
    return true;
}

// The new contents of "commit.dat"; false (with the refusal) when a key is missing.
bool rewriteCommitDat(QByteArrayView input, const TypedBytes& typed, QByteArray& output, QString& refusal)
{
    Copier commit(input);
    if (!commit.copyUpTo("COMMTYPE")) {
        refusal = missingKeyMessage(kCommitDat, "COMMTYPE", nullptr);
        return false;
    }
    commit.replaceLastRead(QByteArrayLiteral("COMMTYPE = 3"));
    if (!commit.copyUpTo("NUMPLAYERS")) {
        refusal = missingKeyMessage(kCommitDat, "NUMPLAYERS", "COMMTYPE");
        return false;
    }
    commit.replaceLastRead("NUMPLAYERS = " + typed.count);
    commit.copyRest();
    output = commit.result();
    return true;
}

// The new contents of "duke3d.cfg"; false (with the refusal) when a key is missing.
bool rewriteDuke3dCfg(QByteArrayView input, const TypedBytes& typed, QByteArray& output, QString& refusal)
{
    Copier cfg(input);
    if (!cfg.copyUpTo("NumberPlayers")) {
        refusal = missingKeyMessage(kDuke3dCfg, "NumberPlayers", nullptr);
        return false;
    }
    cfg.replaceLastRead("NumberPlayers = " + typed.count);
    if (!cfg.copyUpTo("PlayerName")) {
        refusal = missingKeyMessage(kDuke3dCfg, "PlayerName", "NumberPlayers");
        return false;
    }
    cfg.replaceLastRead("PlayerName = \"" + typed.name + '"');
    if (!cfg.copyUpTo("CommbatMacro")) {
        refusal = missingKeyMessage(kDuke3dCfg, "CommbatMacro", "PlayerName");
        return false;
    }
    for (int k = 0; k < kMacroCount; ++k) {
        if (k > 0 && !beginsWith(cfg.readLine(), "CommbatMacro")) {
            refusal = brokenMacrosMessage();
            return false;
        }
        cfg.replaceLastRead("CommbatMacro#" + QByteArray::number(k) + " = \"" + typed.macros[k] + '"');
    }
    cfg.copyRest();
    output = cfg.result();
    return true;
}

}  // namespace

ConfigRewritePlan planConfigRewrite(QByteArrayView commitDat, QByteArrayView duke3dCfg, const QString& playerCountText,
                                    const QString& playerName, const MacroTexts& macros)
{
    ConfigRewritePlan plan;
    TypedBytes typed;
    QByteArray commit;
    QByteArray cfg;
    if (encodeTypedTexts(playerCountText, playerName, macros, typed, plan.refusal) &&
        rewriteCommitDat(commitDat, typed, commit, plan.refusal) &&
        rewriteDuke3dCfg(duke3dCfg, typed, cfg, plan.refusal)) {
        plan.commitDat = std::move(commit);
        plan.duke3dCfg = std::move(cfg);
    }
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

namespace {

// One of the two game files on its way to new contents.
struct GameFile {
    QByteArray game;  // its name in the current directory
    QByteArray work;  // the designed work file beside it
    QString protectedMessage;
    QByteArray contents;
    QByteArray target;  // the file that gets the contents: a link's target, else `game`
    bool linked = false;
    bool readOnly = false;
    FileOps::FileAccess access;                     // who may use the game file: the new one keeps it
    bool written = false;                           // its designed work file was created
    bool kept = false;                              // that work file stays beside the read-only game file
    std::optional<FileOps::WorkFile> besideTarget;  // a linked file's work file
};

// Reads both files and works out their new contents; false (with the reason told) when the
// rewrite refuses.
bool planBothFiles(GameFile& commit, GameFile& cfg, const QString& playerCountText, const QString& playerName,
                   const MacroTexts& macros, const ConfigMessages& messages)
{
    const QByteArray commitBytes = FileOps::readWholeFile(commit.game);
    const QByteArray cfgBytes = FileOps::readWholeFile(cfg.game);
    ConfigRewritePlan plan = planConfigRewrite(commitBytes, cfgBytes, playerCountText, playerName, macros);
    if (!plan.refusal.isEmpty()) {
        if (messages) messages(plan.refusal);
        return false;
    }
    commit.contents = std::move(plan.commitDat);
    cfg.contents = std::move(plan.duke3dCfg);
    return true;
}

// A game file that is a link stays one: its target is the file rewritten.
void inspect(GameFile& file)
{
    const auto own = FileOps::statusAt(file.game, FileOps::Links::DoNotFollow);
    if (!own) throwIoErrorAt(errno, file.game);
    file.linked = S_ISLNK(own->st_mode);
    file.target = file.linked ? FileOps::finalTarget(file.game) : file.game;
    const auto info = FileOps::statusAt(file.target);
    if (!info) throwIoErrorAt(errno, file.target);
    file.readOnly = FileOps::isMarkedReadOnly(file.target, *info);
    file.access = FileOps::accessAt(file.target, *info);
}

// Writes the new contents completely: into the designed work file, created afresh, or for
// a link into a work file beside its target.
void writeWorkFile(GameFile& file)
{
    // Until it has the game file's access, a work file that is to replace it is ours alone.
    const mode_t mode = file.readOnly ? 0666 : 0600;
    if (file.linked) {
        file.besideTarget.emplace(file.target, mode);
        FileOps::writeAll(file.besideTarget->fd(), file.contents, file.target);
        if (!file.readOnly) FileOps::giveAccess(file.besideTarget->fd(), file.access, file.target);
        return;
    }
    file.written = true;
    FileOps::Descriptor work = FileOps::createAfresh(file.work, mode);
    FileOps::writeAll(work.get(), file.contents, file.work);
    if (!file.readOnly) FileOps::giveAccess(work.get(), file.access, file.game);
    FileOps::flushAndClose(work, file.work);
}

// Puts the work file in the game file's place; a read-only game file is left alone, with
// its message.
void putInPlace(GameFile& file, const ConfigMessages& messages)
{
    if (file.readOnly) {
        file.kept = true;
        file.besideTarget.reset();  // an unnamed work file could not be found by anyone
        if (messages) messages(file.protectedMessage);
        return;
    }
    if (file.linked) {
        file.besideTarget->commit();
        FileOps::flushDirectoryOf(file.target);
        return;
    }
    FileOps::renameInto(file.work, file.game);
    file.written = false;
}

// Work files not (yet) in their game file's place are removed when a step fails.
void removeUnplacedWorkFiles(std::initializer_list<GameFile*> files)
{
    for (GameFile* file : files) {
        if (file->written && !file->kept) FileOps::removeName(file->work);
        file->besideTarget.reset();
    }
}

}  // namespace

bool ConfigRewrite(const QString& playerCountText, const QString& playerName, const MacroTexts& macros,
                   const ConfigMessages& messages)
{
    GameFile cfg{kDuke3dCfg, kDuke3dWork, duke3dCfgWriteProtectedMessage(), {}, {}, false, false, {}, false, false, {}};
    GameFile commit{kCommitDat, kCommitWork, commitDatWriteProtectedMessage(), {}, {}, false, false, {}, false,
                    false,      {}};
    if (!planBothFiles(commit, cfg, playerCountText, playerName, macros, messages)) return false;
    inspect(commit);
    inspect(cfg);
    try {
        // Both new files get their owners before either takes its place: where one cannot,
        // neither is replaced.
        writeWorkFile(commit);
        writeWorkFile(cfg);
        putInPlace(cfg, messages);
        putInPlace(commit, messages);
    } catch (const FileOps::Refused& refusal) {
        removeUnplacedWorkFiles({&commit, &cfg});
        if (messages) messages(refusal.message());
        return false;
    } catch (...) {
        removeUnplacedWorkFiles({&commit, &cfg});
        throw;
    }
    FileOps::flushDirectoryOf(kDuke3dCfg);
    return true;
}
