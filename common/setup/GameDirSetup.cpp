/*
 * Readies a game directory for this program: a symbolic link to it goes into the directory, a
 * desktop entry that starts the link goes into the user's menu, and the program is started there.
 * readyGameDirAsking drives this. planGameDir first looks without changing anything, the question
 * functions turn its plan into texts, and the answers decide whether readyGameDir places the link
 * or what is there stays. The plan is a snapshot, so placeLevradoLink looks again before it
 * replaces anything. Failures travel as GameDirSetupError with a German message, which
 * readyGameDirAsking shows as a warning with exit status 1.
 */
#include "common/setup/GameDirSetup.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/fs/LevradoFileMark.h"
#include "common/fs/PathBytes.h"
#include "common/launch/Launcher.h"
#include "common/launch/NativePort.h"
#include "common/text/NameBytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>

GameDirSetupError::GameDirSetupError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

QString quotedName(const QString& text) { return QStringLiteral("„%1“").arg(text); }

// Takes the error number that placeSymbolicLink returned rather than reading errno, which building
// the message could change.
[[noreturn]] void failLink(const QByteArray& gameDir, int err)
{
    throw GameDirSetupError(QStringLiteral("Im Verzeichnis %1 kann der Verweis %2 nicht angelegt werden: %3.")
                                .arg(shownName(gameDir), quotedName(QString::fromLatin1(kLevradoLinkName)),
                                     ioErrorMessage(ioCodeFromErrno(err, gameDir))));
}

QByteArray linkPathIn(const QByteArray& gameDir) { return joinPath(gameDir, kLevradoLinkName); }

// Whether the regular file `path` holds exactly the bytes of `program`. Read only, never run;
// anything unreadable is not ours.
bool sameContents(const QByteArray& path, const QByteArray& program)
{
    const auto file = FileOps::fileStatusAt(path);
    const auto ours = FileOps::fileStatusAt(program);
    // Different sizes settle the question without reading either file; only files of equal size
    // are read whole.
    if (!file || !ours || file->size != ours->size) return false;
    try {
        return FileOps::readWholeFile(path) == FileOps::readWholeFile(program);
    } catch (const std::exception&) {
        return false;
    }
}

// What has the link's name in `gameDir` now; `target` receives a link's target.
ExistingLevrado existingLevrado(const QByteArray& gameDir, const QByteArray& levradoProgram, QByteArray& target)
{
    const QByteArray path = linkPathIn(gameDir);
    const auto kind = FileOps::kindAt(path, FileOps::Links::DoNotFollow);
    if (!kind) {
        // Only a missing name counts as free. Any other failure to look is Foreign, so that
        // nothing is placed where the present state is unknown. errno has to be read before
        // another call can change it.
        if (errno == ENOENT) return ExistingLevrado::None;
        return ExistingLevrado::Foreign;
    }
    if (*kind == FileOps::FileKind::Link) {
        target = symbolicLinkTarget(path);
        // The files' identities are compared, not the target's text, so a link that reaches this
        // program by another spelling of the path is still OurLink. If either identity cannot be
        // had, the link is OtherLink.
        const auto linked = FileOps::identityAt(path);
        const auto ours = FileOps::identityAt(levradoProgram);
        return linked && ours && *linked == *ours ? ExistingLevrado::OurLink : ExistingLevrado::OtherLink;
    }
    const bool regular = *kind == FileOps::FileKind::Regular;
    // Tested before the mark: an exact copy of this program is accepted as it stands, while a file
    // that merely carries the mark is OtherLevrado and leads to a question.
    if (regular && sameContents(path, levradoProgram)) return ExistingLevrado::OurProgram;
    if (regular && levradoFileMarkOf(path).found) return ExistingLevrado::OtherLevrado;
    return ExistingLevrado::Foreign;
}

// What a thing found under the link's name is, for the refusal.
QString kindOf(const QByteArray& path)
{
    const auto kind = FileOps::kindAt(path, FileOps::Links::DoNotFollow);
    if (!kind) return QStringLiteral("etwas, das sich nicht ansehen lässt");
    if (*kind == FileOps::FileKind::Directory) return QStringLiteral("ein Verzeichnis");
    if (*kind == FileOps::FileKind::Regular) return QStringLiteral("eine andere Datei");
    return QStringLiteral("eine Sonderdatei (FIFO, Gerät oder Socket)");
}

// Used while planning and again while placing, since something foreign may have taken the name in
// between. kindOf looks anew, so the message describes what is there at that moment.
[[noreturn]] void refuseForeign(const QByteArray& gameDir)
{
    const QByteArray path = linkPathIn(gameDir);
    throw GameDirSetupError(
        QStringLiteral("%1 ist nicht dieses Levrado, sondern %2. Levrado einrichten ändert daran nichts und richtet "
                       "das Verzeichnis nicht ein: benennen Sie %3 um oder entfernen Sie es, und versuchen Sie es "
                       "dann noch einmal.")
            .arg(shownName(path), kindOf(path), quotedName(QString::fromLatin1(kLevradoLinkName))));
}

// `path` as an argument of printf(1)'s "%b": printable ASCII as it is, every other byte (and
// the backslash) as an octal escape, so that the argument is plain text whatever the bytes.
QString octalEscaped(const QByteArray& path)
{
    QString escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned byte matters here: as a signed char, a byte from 0x80 up would be negative.
        // An "ä" in UTF-8 (C3 A4) becomes \0303\0244. The escape has three digits after the 0 even
        // for small values, a newline being \0012, so that a digit following in the path is not
        // read as part of it.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            escaped += QChar(byte);
        else
            escaped += QStringLiteral("\\0%1").arg(byte, 3, 8, QLatin1Char('0'));
    }
    return escaped;
}

}  // namespace

// Escapes a text for a string value of a desktop entry. A blank is escaped only at the very start,
// where a reader would skip it as space after the equals sign: " a b" becomes "\sa b". An escaped
// newline keeps the value on its one line, so a directory name cannot begin a new key.
QString desktopStringValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

// Makes one quoted argument for an Exec line. For /g/a$b the quoting gives "/g/a\$b", and the
// string escaping then doubles the backslash: "/g/a\\$b". The result is already a finished string
// value and must not go through desktopStringValue again.
QString desktopExecArgument(const QString& argument)
{
    // Quoted first, then escaped as a string value: readers undo the two in the other order.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
        // A single percent sign would begin a field code in Exec, so "50%" is written as "50%%".
        if (c == u'%') quoted += u'%';
    }
    quoted += u'"';
    return desktopStringValue(quoted);
}

QString gameDirDesktopEntry(const QByteArray& gameDir)
{
    const QString shownDir = shownName(gameDir);
    const QByteArray ownName = fileNameOf(gameDir);
    // A path without a last component, such as the root, is named by the whole path instead.
    const QString name = ownName.isEmpty() ? shownDir : shownName(ownName);
    QString exec;
    QString path;
    // The entry is written as UTF-8, so only a path that is valid UTF-8 can stand in it directly.
    // Other paths go in as octal escapes: the shell gets the second "sh" as $0 and the escaped
    // path as $1, turns it back into bytes with printf, changes into the directory and runs the
    // link from there. That form needs no Path key, so `path` stays empty.
    if (gameDir.isValidUtf8()) {
        const QString levrado = QString::fromUtf8(linkPathIn(gameDir));
        exec = desktopExecArgument(levrado);
        // With env in front, a path containing percent signs is an argument and no longer the
        // program name of the Exec line; env then runs it.
        if (levrado.contains(u'%')) exec.prepend(QStringLiteral("env "));
        path = QStringLiteral("Path=%1\n").arg(desktopStringValue(shownDir));
    } else {
        // The "/" after the path keeps a newline at its end from the command substitution.
        exec = QStringLiteral("sh -c %1 sh %2")
                   .arg(desktopExecArgument(QStringLiteral("cd \"$(printf '%b/' \"$1\")\" && exec ./%1")
                                                .arg(QString::fromLatin1(kLevradoLinkName))),
                        desktopExecArgument(octalEscaped(gameDir)));
    }
    // The four values must go in with one call of arg, which fills all places in a single pass.
    // With chained calls, a "%2" in a directory's name or the "%%" and "%b" of the Exec value
    // could be taken for places still to be filled.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Levrado – %1\n"
               "Comment=Duke Nukem 3D levels in %2\n"
               "Comment[de]=Duke-Nukem-3D-Levels in %2\n"
               "Exec=%3\n"
               "%4"
               "Icon=levrado\n"
               "Terminal=false\n"
               "Categories=Game;ActionGame;\n")
        .arg(desktopStringValue(name), desktopStringValue(shownDir), exec, path);
}

QString gameDirDesktopFileName(const QByteArray& gameDir)
{
    // The name depends on the path's bytes alone, so readying the same directory again writes the
    // same entry instead of adding a second. "/g" and "/g/" would give two names; the callers here
    // pass the plan's gameDir, which is already clean. The 16 hex digits kept are 64 bits of the
    // digest.
    const QByteArray digest = QCryptographicHash::hash(gameDir, QCryptographicHash::Sha1);
    return QStringLiteral("levrado-%1.desktop").arg(QString::fromLatin1(digest.toHex().left(16)));
}

namespace {

// Whether the name (in lower case) is one of the game's programs by its DOS name or as a
// native program, or a level. The game's data files (DUKE3D.GRP, COMMIT.DAT …) alone make no
// game directory.
bool isGameFileName(const QByteArray& lowerName)
{
    static const QByteArray nativePrograms[] = {"duke3d", "build", "eduke32", "mapster32"};
    static const QByteArray dosPrograms[] = {"duke3d",  "build",    "setup",  "bsetup",
                                             "editart", "kextract", "commit", "pelka"};
    static const QByteArray programSuffixes[] = {"exe", "com", "bat"};
    if (lowerName.endsWith(".map")) return true;
    // Native programs have no suffix, so the whole name must match: "eduke32" counts,
    // "eduke32.log" does not.
    for (const QByteArray& program : nativePrograms) {
        if (lowerName == program) return true;
    }
    const qsizetype dot = lowerName.lastIndexOf('.');
    if (dot < 0) return false;
    // The stem ends at the first dot and the suffix begins after the last: "setup.exe" gives
    // "setup" and "exe" and counts, while "setup.txt" fails on its suffix.
    const QByteArray stem = lowerName.left(lowerName.indexOf('.'));
    const QByteArray suffix = lowerName.mid(dot + 1);
    bool isProgramSuffix = false;
    for (const QByteArray& programSuffix : programSuffixes)
        isProgramSuffix = isProgramSuffix || suffix == programSuffix;
    if (!isProgramSuffix) return false;
    for (const QByteArray& program : dosPrograms) {
        if (stem == program) return true;
    }
    return false;
}

}  // namespace

// Stops at the first match. The file kind is looked at only for a name that fits, and a directory
// called "old.map" does not count. A directory that cannot be opened gives false, which leads to
// the question of notAGameDirQuestion and not to an error.
bool holdsGameFiles(const QByteArray& dir)
{
    FileOps::DirectoryReader reader(dir);
    if (!reader.isOpen()) return false;
    while (const dirent* entry = reader.next()) {
        if (isGameFileName(QByteArray(entry->d_name).toLower()) && reader.holds(entry, FileOps::FileKind::Regular))
            return true;
    }
    return false;
}

// Only looks, so a refusal or a No afterwards leaves the directory as it was. A returned plan
// never has Foreign as `existing`, because that case throws here.
GameDirPlan planGameDir(const QByteArray& gameDir, const QByteArray& levradoProgram)
{
    GameDirPlan plan;
    plan.gameDir = cleanAbsolutePath(gameDir);
    // Kept as given, for it becomes the target of the link. It has to be absolute: a relative
    // target would be resolved from the game directory, not from the current one.
    plan.levradoProgram = levradoProgram;
    if (!FileOps::isDirectory(plan.gameDir)) {
        throw GameDirSetupError(QStringLiteral("Das Verzeichnis %1 gibt es nicht.").arg(shownName(gameDir)));
    }
    if (!FileOps::isRegularFile(levradoProgram) || !FileOps::mayExecute(levradoProgram)) {
        throw GameDirSetupError(
            QStringLiteral("Levrado ist nicht installiert: %1 fehlt.").arg(shownName(levradoProgram)));
    }
    plan.existing = existingLevrado(plan.gameDir, levradoProgram, plan.existingTarget);
    if (plan.existing == ExistingLevrado::Foreign) refuseForeign(plan.gameDir);
    // A link elsewhere may point to anything, so the mark has to tell whether a Levrado is behind
    // it. The answer shapes the replacement question and decides whether a link that is kept still
    // gets a menu entry and a start.
    if (plan.existing == ExistingLevrado::OtherLink || plan.existing == ExistingLevrado::OtherLevrado) {
        const LevradoFileMark mark = levradoFileMarkOf(linkPathIn(plan.gameDir));
        plan.existingIsLevrado = mark.found;
        plan.existingVersion = mark.version;
    }
    plan.holdsGame = holdsGameFiles(plan.gameDir);
    return plan;
}

// An empty text means that there is nothing to ask, which readyGameDirAsking treats as a Yes.
QString notAGameDirQuestion(const GameDirPlan& plan)
{
    if (plan.holdsGame) return QString();
    return QStringLiteral(
               "Im Verzeichnis %1 stehen weder Programme von Duke Nukem 3D (DUKE3D.EXE, BUILD.EXE …) "
               "noch Levels (*.map). Soll es trotzdem für Levrado eingerichtet werden?")
        .arg(shownName(plan.gameDir));
}

// Has a text only for OtherLink and OtherLevrado. readyGameDirAsking also uses the text as a flag:
// a Yes to a text that is not empty is the permission to replace handed to placeLevradoLink. A new
// case that replaces something therefore needs a question here, or placing it will be refused.
QString replaceExistingQuestion(const GameDirPlan& plan)
{
    const QString version =
        plan.existingVersion.isEmpty() ? QString() : QStringLiteral(" (Version %1)").arg(plan.existingVersion);
    if (plan.existing == ExistingLevrado::OtherLevrado) {
        return QStringLiteral(
                   "Im Verzeichnis %1 steht schon ein Levrado aus einer anderen Installation%2: die Datei %3. Soll "
                   "sie durch einen Verweis auf dieses Levrado (%4) ersetzt werden?")
            .arg(shownName(plan.gameDir), version, quotedName(QString::fromLatin1(kLevradoLinkName)),
                 shownName(plan.levradoProgram));
    }
    if (plan.existing != ExistingLevrado::OtherLink) return QString();
    const QString what = plan.existingIsLevrado
                             ? QStringLiteral(", ein Levrado aus einer anderen Installation%1").arg(version)
                             : QString();
    return QStringLiteral(
               "Im Verzeichnis %1 steht schon ein Verweis %2 auf %3%4. Soll er durch einen Verweis auf "
               "dieses Levrado (%5) ersetzt werden?")
        .arg(shownName(plan.gameDir), quotedName(QString::fromLatin1(kLevradoLinkName)), shownName(plan.existingTarget),
             what, shownName(plan.levradoProgram));
}

QByteArray placeLevradoLink(const GameDirPlan& plan, bool replaceOtherLink)
{
    const QByteArray link = linkPathIn(plan.gameDir);
    const QByteArray& target = plan.levradoProgram;
    QByteArray existingTarget;
    // Looked up afresh because any time may have passed while the questions were open; the plan is
    // used only for comparison.
    const ExistingLevrado now = existingLevrado(plan.gameDir, plan.levradoProgram, existingTarget);
    switch (now) {
    // Nothing is written when this program is already there, so readying a directory twice leaves
    // its link alone.
    case ExistingLevrado::OurLink:
    case ExistingLevrado::OurProgram: return link;
    // Does not return, so there is no fall into the cases below.
    case ExistingLevrado::Foreign: refuseForeign(plan.gameDir);
    case ExistingLevrado::OtherLink:
    case ExistingLevrado::OtherLevrado: {
        // Only what the user was asked about, replaced in one step.
        if (!replaceOtherLink || now != plan.existing || existingTarget != plan.existingTarget) {
            throw GameDirSetupError(QStringLiteral("%1 wurde nicht ersetzt.").arg(shownName(link)));
        }
        const int err = FileOps::placeSymbolicLink(target, link, FileOps::Replace::Link);
        if (err != 0) failLink(plan.gameDir, err);
        return link;
    }
    case ExistingLevrado::None: break;
    }
    const int err = FileOps::placeSymbolicLink(target, link);
    if (err != 0) failLink(plan.gameDir, err);
    return link;
}

QByteArray writeGameDirDesktopEntry(const QByteArray& gameDir, const QByteArray& applicationsDir)
{
    const QByteArray entry = joinPath(applicationsDir, QFile::encodeName(gameDirDesktopFileName(gameDir)));
    // Only builds the error; the two places that use it throw it.
    const auto failed = [&entry] {
        return GameDirSetupError(
            QStringLiteral("Der Menüeintrag %1 kann nicht geschrieben werden.").arg(shownName(entry)));
    };
    if (!FileOps::makeDirectories(applicationsDir)) throw failed();
    // Whole or not at all: written beside the entry and put in its place when complete.
    try {
        FileOps::WorkFile file(entry);
        FileOps::writeAll(file.fd(), gameDirDesktopEntry(gameDir).toUtf8(), entry);
        file.commit();
    } catch (const std::exception&) {
        // Whatever went wrong becomes a GameDirSetupError, the one type readyGameDirAsking
        // catches; the underlying reason is not passed on.
        throw failed();
    }
    return entry;
}

QByteArray userApplicationsDir()
{
    // As the XDG base directories say: an XDG_DATA_HOME that is not absolute is ignored.
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // An unset or empty variable fails this test too. With HOME as /home/x the result is
    // /home/x/.local/share/applications.
    if (!dataHome.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (home.isEmpty()) home = QFile::encodeName(QDir::homePath());
        dataHome = joinPath(home, ".local/share");
    }
    return joinPath(dataHome, "applications");
}

ReadiedGameDir readyGameDir(const GameDirPlan& plan, bool replaceOtherLink)
{
    ReadiedGameDir readied;
    readied.gameDir = plan.gameDir;
    // The link comes first because the entry starts the program through it: if placing it throws,
    // no entry is written. If writing the entry throws, the link stays.
    readied.levrado = placeLevradoLink(plan, replaceOtherLink);
    readied.entry = writeGameDirDesktopEntry(plan.gameDir, userApplicationsDir());
    return readied;
}

bool startLevradoIn(const QByteArray& gameDir, const QByteArray& levrado)
{
    return spawnDetached(levrado, {}, gameDir) == 0;
}

namespace {

// What stays after No to replacing what has the link's name, and what follows from it.
QString keptExistingReport(const GameDirPlan& plan)
{
    const QString link = shownName(linkPathIn(plan.gameDir));
    // This test must agree with the one in readyGameDirAsking after a No: the first text promises
    // a menu entry and a start, the second says that there will be neither.
    if (plan.existingIsLevrado) {
        const QString version =
            plan.existingVersion.isEmpty() ? QString() : QStringLiteral(" (Version %1)").arg(plan.existingVersion);
        return QStringLiteral(
                   "%1 wurde nicht ersetzt: dort bleibt das Levrado aus der anderen Installation%2. Der Menüeintrag "
                   "für das Verzeichnis startet dieses Levrado, und es wird jetzt gestartet.")
            .arg(link, version);
    }
    return QStringLiteral(
               "%1 wurde nicht ersetzt: der Verweis auf %2 bleibt. Weil er auf kein Levrado zeigt, gibt es keinen "
               "Menüeintrag für das Verzeichnis, und Levrado wird nicht gestartet.")
        .arg(link, shownName(plan.existingTarget));
}

// Where the port is and no DOS game, offers to put the port's wrappers into the directory,
// and says what was put.
void readyPortIn(const QByteArray& gameDir, const QByteArray& levradoProgram, const QByteArray& searchPath,
                 const GameDirDialogue& dialogue)
{
    // Runs whether the link was replaced or kept, but not after a No to the first question.
    // Without an offer to make it returns silently.
    const QByteArray wrappers = installedPortWrappers(levradoProgram);
    if (!offersPortWrappers(gameDir, wrappers, searchPath)) return;
    if (!dialogue.agrees(portWrappersQuestion(gameDir, wrappers))) return;
    const PortWrappersPlaced placed = placePortWrappers(gameDir, wrappers);
    const QString report = portWrappersReport(placed, gameDir, wrappers);
    // A single wrapper left alone or failed is enough to turn the whole report into a warning.
    if (placed.leftAlone.isEmpty() && placed.failed.isEmpty())
        dialogue.tell(report);
    else
        dialogue.warn(report);
}

}  // namespace

GameDirSetupOutcome readyGameDirAsking(const QByteArray& gameDir, const QByteArray& levradoProgram,
                                       const QByteArray& searchPath, const GameDirDialogue& dialogue)
{
    const auto agrees = [&dialogue](const QString& question) {
        return question.isEmpty() || dialogue.agrees(question);
    };
    // Lives outside the try block, so an entry already recorded is still reported when a later
    // step throws.
    GameDirSetupOutcome outcome;
    try {
        const GameDirPlan plan = planGameDir(gameDir, levradoProgram);
        // A No here ends everything with nothing changed and the outcome as it was made; a No to
        // the replacement below goes on with the rest.
        if (!agrees(notAGameDirQuestion(plan))) return outcome;
        const QString replace = replaceExistingQuestion(plan);
        QByteArray levrado;  // what is started in the end; nothing when empty
        if (agrees(replace)) {
            const ReadiedGameDir readied = readyGameDir(plan, !replace.isEmpty());
            levrado = readied.levrado;
            outcome.entry = readied.entry;
        } else {
            dialogue.tell(keptExistingReport(plan));
            if (plan.existingIsLevrado) {
                // The entry names the link's path and not its target, so it works just as well for
                // the Levrado that stays.
                levrado = linkPathIn(plan.gameDir);
                outcome.entry = writeGameDirDesktopEntry(plan.gameDir, userApplicationsDir());
            }
        }
        readyPortIn(plan.gameDir, levradoProgram, searchPath, dialogue);
        // Started last, when the link, the entry and any wrappers are in place. A failed start
        // undoes none of them: it warns and sets the exit status, and the entry stays in the
        // outcome.
        if (!levrado.isEmpty() && !startLevradoIn(plan.gameDir, levrado)) {
            dialogue.warn(QStringLiteral("Levrado konnte in %1 nicht gestartet werden.").arg(shownName(plan.gameDir)));
            outcome.exitStatus = 1;
        }
    } catch (const GameDirSetupError& error) {
        dialogue.warn(error.message());
        outcome.exitStatus = 1;
    }
    return outcome;
}
