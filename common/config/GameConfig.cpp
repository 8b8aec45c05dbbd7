#include "common/config/GameConfig.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/text/Cp1252.h"

#include <cerrno>

#include <optional>
#include <utility>

namespace {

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
        for (const char ending : {kConfigCarriageReturn, kConfigLineFeed, kConfigEndOfFile}) {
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

// A file's new contents: stretches of its old bytes kept as they were, and lines written
// anew. The kept stretches stay where they are in the old bytes, so a rewrite holds a file
// of any size once, not twice.
struct NewContents {
    struct Piece {
        qsizetype from = 0;  // a stretch of the old bytes ...
        qsizetype size = 0;
        QByteArray written;  // ... or, where size is 0, bytes written anew
    };
    QByteArray old;
    QList<Piece> pieces;

    void keep(qsizetype from, qsizetype size)
    {
        if (size <= 0) return;
        if (!pieces.isEmpty() && pieces.last().size > 0 && pieces.last().from + pieces.last().size == from) {
            pieces.last().size += size;
        } else {
            pieces.append({from, size, {}});
        }
    }
    void write(QByteArray bytes)
    {
        if (!bytes.isEmpty()) pieces.append({0, 0, std::move(bytes)});
    }
    QByteArrayView piece(const Piece& p) const
    {
        return p.size > 0 ? QByteArrayView(old).sliced(p.from, p.size) : QByteArrayView(p.written);
    }
    QByteArray joined() const
    {
        qsizetype total = 0;
        for (const Piece& p : pieces) total += piece(p).size();
        QByteArray bytes;
        bytes.reserve(total);
        for (const Piece& p : pieces) bytes += piece(p);
        return bytes;
    }
    void writeTo(int fd, const QByteArray& path) const
    {
        for (const Piece& p : pieces) FileOps::writeAll(fd, piece(p), path);
    }
};

class Copier {
public:
    Copier(const QByteArray& input, const char* file) : m_in(input), m_file(file) { m_out.old = input; }

    // Writes `line` in place of the line last read, with that line's line end.
    void replaceLastRead(QByteArrayView line)
    {
        const QByteArrayView end = m_in.lastLineEndView();
        QByteArray bytes;
        bytes.reserve(line.size() + end.size());
        bytes.append(line).append(end);
        m_out.write(std::move(bytes));
    }
    // Copies the lines up to the next one that begins with `key`, which is read and not
    // written. False when the key does not come again.
    bool copyUpTo(QByteArrayView key)
    {
        const qsizetype from = m_in.position();
        while (!m_in.eof()) {
            const qsizetype lineStart = m_in.position();
            if (hasConfigKey(m_in.readLineView(), key)) {
                m_out.keep(from, lineStart - from);
                return true;
            }
        }
        m_out.keep(from, m_in.position() - from);
        return false;
    }
    // Copies up to `key` as above; where the key does not come again, `refusal` says so,
    // naming the key that it should have followed, if any.
    bool copyUpToOrRefuse(const char* key, const char* after, QString& refusal)
    {
        if (copyUpTo(key)) return true;
        refusal = missingKeyMessage(m_file, key, after);
        return false;
    }
    // Copies the rest (at the end already, an empty line without line end: nothing).
    void copyRest()
    {
        const qsizetype from = m_in.position();
        m_out.keep(from, m_in.bytesFrom(from).size());
        m_in.skipToEnd();
    }
    QByteArrayView readLine() { return m_in.readLineView(); }
    NewContents result() && { return std::move(m_out); }

private:
    ConfigText m_in;
    const char* m_file;
    NewContents m_out;
};

}  // namespace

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
bool rewriteCommitDat(const QByteArray& input, const TypedBytes& typed, NewContents& output, QString& refusal)
{
    Copier commit(input, kCommitDat);
    if (!commit.copyUpToOrRefuse("COMMTYPE", nullptr, refusal)) return false;
    commit.replaceLastRead("COMMTYPE = 3");
    if (!commit.copyUpToOrRefuse("NUMPLAYERS", "COMMTYPE", refusal)) return false;
    commit.replaceLastRead("NUMPLAYERS = " + typed.count);
    commit.copyRest();
    output = std::move(commit).result();
    return true;
}

// The new contents of "duke3d.cfg"; false (with the refusal) when a key is missing.
bool rewriteDuke3dCfg(const QByteArray& input, const TypedBytes& typed, NewContents& output, QString& refusal)
{
    Copier cfg(input, kDuke3dCfg);
    if (!cfg.copyUpToOrRefuse("NumberPlayers", nullptr, refusal)) return false;
    cfg.replaceLastRead("NumberPlayers = " + typed.count);
    if (!cfg.copyUpToOrRefuse("PlayerName", "NumberPlayers", refusal)) return false;
    cfg.replaceLastRead("PlayerName = \"" + typed.name + '"');
    if (!cfg.copyUpToOrRefuse("CommbatMacro", "PlayerName", refusal)) return false;
    for (int k = 0; k < kMacroCount; ++k) {
        if (k > 0 && !hasConfigKey(cfg.readLine(), "CommbatMacro")) {
            refusal = brokenMacrosMessage();
            return false;
        }
        cfg.replaceLastRead("CommbatMacro#" + QByteArray::number(k) + " = \"" + typed.macros[k] + '"');
    }
    cfg.copyRest();
    output = std::move(cfg).result();
    return true;
}

// Both files' new contents, or the refusal.
struct RewritePieces {
    QString refusal;
    NewContents commitDat;
    NewContents duke3dCfg;
};

RewritePieces planPieces(const QByteArray& commitDat, const QByteArray& duke3dCfg, const QString& playerCountText,
                         const QString& playerName, const MacroTexts& macros)
{
    RewritePieces plan;
    TypedBytes typed;
    NewContents commit;
    NewContents cfg;
    if (encodeTypedTexts(playerCountText, playerName, macros, typed, plan.refusal) &&
        rewriteCommitDat(commitDat, typed, commit, plan.refusal) &&
        rewriteDuke3dCfg(duke3dCfg, typed, cfg, plan.refusal)) {
        plan.commitDat = std::move(commit);
        plan.duke3dCfg = std::move(cfg);
    }
    return plan;
}

}  // namespace

ConfigRewritePlan planConfigRewrite(QByteArrayView commitDat, QByteArrayView duke3dCfg, const QString& playerCountText,
                                    const QString& playerName, const MacroTexts& macros)
{
    const RewritePieces pieces =
        planPieces(commitDat.toByteArray(), duke3dCfg.toByteArray(), playerCountText, playerName, macros);
    ConfigRewritePlan plan;
    plan.refusal = pieces.refusal;
    if (plan.refusal.isEmpty()) {
        plan.commitDat = pieces.commitDat.joined();
        plan.duke3dCfg = pieces.duke3dCfg.joined();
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
    NewContents contents;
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
    RewritePieces plan = planPieces(commitBytes, cfgBytes, playerCountText, playerName, macros);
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
        file.contents.writeTo(file.besideTarget->fd(), file.target);
        if (!file.readOnly) FileOps::giveAccess(file.besideTarget->fd(), file.access, file.target);
        return;
    }
    file.written = true;
    FileOps::Descriptor work = FileOps::createAfresh(file.work, mode);
    file.contents.writeTo(work.get(), file.work);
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
    GameFile cfg{gameFileName({}, kDuke3dCfg),
                 kDuke3dWork,
                 duke3dCfgWriteProtectedMessage(),
                 {},
                 {},
                 false,
                 false,
                 {},
                 false,
                 false,
                 {}};
    GameFile commit{gameFileName({}, kCommitDat),
                    kCommitWork,
                    commitDatWriteProtectedMessage(),
                    {},
                    {},
                    false,
                    false,
                    {},
                    false,
                    false,
                    {}};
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
    FileOps::flushDirectoryOf(cfg.game);
    return true;
}

// ---- A player's own copies ------------------------------------------------------------------

namespace {

// The file's lines with those `replacement` gives new text for written anew (each with its
// own line end), every other line kept.
QByteArray withLinesReplaced(QByteArrayView bytes,
                             const std::function<std::optional<QByteArray>(QByteArrayView)>& replacement)
{
    ConfigText file(bytes);
    QByteArray result;
    result.reserve(bytes.size() + 64);
    while (!file.eof()) {
        const QByteArrayView line = file.readLineView();
        const std::optional<QByteArray> written = replacement(line);
        result.append(written ? QByteArrayView(*written) : line).append(file.lastLineEndView());
    }
    return result;
}

}  // namespace

QByteArray playerCommitDat(QByteArrayView commitDat, int players)
{
    bool typeWritten = false;
    bool countWritten = false;
    return withLinesReplaced(commitDat, [&](QByteArrayView line) -> std::optional<QByteArray> {
        if (!typeWritten && hasConfigKey(line, "COMMTYPE")) {
            typeWritten = true;
            return QByteArray("COMMTYPE = 3");
        }
        if (!countWritten && hasConfigKey(line, "NUMPLAYERS")) {
            countWritten = true;
            return "NUMPLAYERS = " + QByteArray::number(players);
        }
        return std::nullopt;
    });
}

QByteArray withPlayerName(QByteArrayView duke3dCfg, const QByteArray& name)
{
    bool written = false;
    return withLinesReplaced(duke3dCfg, [&](QByteArrayView line) -> std::optional<QByteArray> {
        if (written || !hasConfigKey(line, "PlayerName")) return std::nullopt;
        written = true;
        return "PlayerName = \"" + name + '"';
    });
}

std::optional<QByteArray> playerDuke3dCfg(QByteArrayView duke3dCfg, int players, const QString& name,
                                          const std::optional<MacroTexts>& macros, QString& refusal)
{
    TypedBytes typed;
    if (!encodeTypedTexts(QString::number(players), name, macros.value_or(MacroTexts{}), typed, refusal)) {
        return std::nullopt;
    }
    bool countWritten = false;
    bool nameWritten = false;
    int macrosWritten = 0;
    return withLinesReplaced(duke3dCfg, [&](QByteArrayView line) -> std::optional<QByteArray> {
        if (!countWritten && hasConfigKey(line, "NumberPlayers")) {
            countWritten = true;
            return "NumberPlayers = " + typed.count;
        }
        if (!nameWritten && hasConfigKey(line, "PlayerName")) {
            nameWritten = true;
            return "PlayerName = \"" + typed.name + '"';
        }
        if (macros && macrosWritten < kMacroCount && hasConfigKey(line, "CommbatMacro")) {
            const int k = macrosWritten++;
            return "CommbatMacro#" + QByteArray::number(k) + " = \"" + typed.macros[k] + '"';
        }
        return std::nullopt;
    });
}
