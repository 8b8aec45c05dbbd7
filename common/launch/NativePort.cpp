/*
 * Decides whether the port's wrapper scripts can be offered for a game folder, places them there
 * and words the messages about it. The offer needs a missing wrapper name, a port program in the
 * folder or along the search path, and no DOS or Windows game program in the folder. Placing lists
 * the wrappers afresh, tries a link for each and falls back to a copy. The outcome is gathered by
 * file name in one struct, which the report turns into text. Names stay raw bytes for file access
 * and pass through shownName only for display.
 */
#include "common/launch/NativePort.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/fs/LevradoFileMark.h"
#include "common/fs/PathBytes.h"
#include "common/launch/ProgramKind.h"
#include "common/launch/SearchPath.h"
#include "common/text/NameBytes.h"

#include <algorithm>
#include <cerrno>

namespace {

const QByteArray kPortPrograms[] = {"eduke32", "mapster32"};
const QByteArray kGamePrograms[] = {"duke3d", "build", "setup", "bsetup", "editart", "kextract", "commit", "pelka"};
// Each entry is four bytes long, dot included; isGameProgramName relies on that when it cuts the
// extension off.
const QByteArray kDosExtensions[] = {".exe", ".com", ".bat"};
// The script every wrapper sources from the folder of its own file (links resolved).
constexpr char kSharedScript[] = "levrado-eduke32.sh";

// Process-wide and unsynchronised: a value set through setPortWrapperLinksForTests holds for later
// placements until it is set again.
bool g_linksAllowed = true;

bool hasDosExtension(const QByteArray& lowerName)
{
    return std::any_of(std::begin(kDosExtensions), std::end(kDosExtensions),
                       [&](const QByteArray& extension) { return lowerName.endsWith(extension); });
}

// `path` as one word of a shell command line, in single quotes where it needs any.
QString shellWord(const QString& path)
{
    static const QString plain = QStringLiteral("+-./:=@_%,");
    const bool needsQuotes = path.isEmpty() || std::any_of(path.begin(), path.end(), [](QChar c) {
                                 // Letters outside ASCII force quotes too, as do blanks, "~" and
                                 // "$"; an empty path becomes '' so that it still counts as a
                                 // word.
                                 return !(c.isLetterOrNumber() && c.unicode() < 128) && !plain.contains(c);
                             });
    if (!needsQuotes) return path;
    QString quoted = path;
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// The wrappers in `wrappersDir`: its regular files named "*.exe", sorted.
QList<QByteArray> wrapperNames(const QByteArray& wrappersDir)
{
    QList<QByteArray> wrappers;
    FileOps::DirectoryReader reader(wrappersDir);
    // A folder that cannot be opened gives an empty list, not an error.
    while (const dirent* entry = reader.isOpen() ? reader.next() : nullptr) {
        const QByteArray name(entry->d_name);
        if (name.toLower().endsWith(".exe") && reader.holds(entry, FileOps::FileKind::Regular)) wrappers.append(name);
    }
    // Directory order is arbitrary; sorting keeps placing and the reported names in a stable
    // order.
    std::sort(wrappers.begin(), wrappers.end());
    return wrappers;
}

// Whether anything has the name `path` (a dangling link too, or what cannot be looked at).
bool nameTaken(const QByteArray& path)
{
    // errno is read only when kindAt found nothing, and no other call may come between the two.
    // Anything but ENOENT, such as EACCES, counts as taken, so a doubtful name is never treated as
    // free.
    return FileOps::kindAt(path, FileOps::Links::DoNotFollow).has_value() || errno != ENOENT;
}

}  // namespace

bool isGameProgramName(QByteArrayView name)
{
    QByteArray lower = name.toByteArray().toLower();
    // "DUKE3D.EXE" becomes "duke3d.exe", then "duke3d", which is in the list; "duke3d.grp" keeps
    // its ending and matches nothing.
    if (hasDosExtension(lower)) lower.chop(4);
    return std::find(std::begin(kGamePrograms), std::end(kGamePrograms), lower) != std::end(kGamePrograms);
}

bool portPresent(const QByteArray& dir, const QByteArray& searchPath)
{
    for (const QByteArray& program : kPortPrograms) {
        // In the folder itself a regular file is enough, while a hit along the search path must
        // also be executable.
        if (FileOps::isRegularFile(joinPath(dir, program)) || !findOnSearchPath(program, searchPath).isEmpty())
            return true;
    }
    return false;
}

bool holdsDosGamePrograms(const QByteArray& dir)
{
    FileOps::DirectoryReader reader(dir);
    if (!reader.isOpen()) return false;
    while (const dirent* entry = reader.next()) {
        const QByteArray name(entry->d_name);
        const QByteArray lower = name.toLower();
        // The extension is tested separately because isGameProgramName also accepts bare names: a
        // file called just "build" must not count as the DOS game.
        if (!hasDosExtension(lower) || !isGameProgramName(lower) || !reader.holds(entry, FileOps::FileKind::Regular))
            continue;
        try {
            switch (classifyProgram(joinPath(dir, name))) {
            case ProgramKind::DosCom:
            case ProgramKind::DosBatch:
            case ProgramKind::DosExe:
            case ProgramKind::WindowsExe: return true;
            case ProgramKind::Native:  // a wrapper, Levrado's or the user's own
            case ProgramKind::NotExecutable: break;
            }
        } catch (const std::exception&) {
            // classifyProgram turns most open failures into NotExecutable but rethrows when too
            // many files are open. Answering true then withholds the offer.
            return true;  // cannot look: better not offer
        }
    }
    return false;
}

bool offersPortWrappers(const QByteArray& gameDir, const QByteArray& wrappersDir, const QByteArray& searchPath)
{
    if (!FileOps::isDirectory(wrappersDir)) return false;
    // Only while one of them is missing: names that are all taken leave nothing to place.
    const QList<QByteArray> wrappers = wrapperNames(wrappersDir);
    // With no wrappers at all any_of is false, so an empty wrapper folder leads to no offer.
    const bool oneMissing = std::any_of(wrappers.begin(), wrappers.end(),
                                        [&](const QByteArray& name) { return !nameTaken(joinPath(gameDir, name)); });
    // Cheapest test first: the game folder is scanned and its programs opened only once the port
    // is known to be there.
    return oneMissing && portPresent(gameDir, searchPath) && !holdsDosGamePrograms(gameDir);
}

QByteArray installedPortWrappers(const QByteArray& levradoProgram)
{
    // The first step drops the file name, the second the program folder: /usr/bin/x leads to /usr,
    // and so to /usr/share/levrado/ports/eduke32.
    const QByteArray prefix = directoryOf(directoryOf(levradoProgram));
    return joinPath(prefix, "share/levrado/ports/eduke32");
}

QByteArray installedEinrichten(const QByteArray& searchPath)
{
    // The kernel's link names the running program's real file, so a start through a symbolic link
    // still looks in the install folder.
    const QByteArray self = symbolicLinkTarget("/proc/self/exe");
    if (!self.isEmpty()) {
        const QByteArray beside = joinPath(directoryOf(self), "levrado-einrichten");
        if (FileOps::isRegularFile(beside) && FileOps::mayExecute(beside)) return beside;
    }
    return findOnSearchPath("levrado-einrichten", searchPath);
}

QString readyPortLine(const QByteArray& gameDir, const QByteArray& einrichten)
{
    if (einrichten.isEmpty()) {
        return QStringLiteral(
            "EDuke32 ist da, aber Levrados Begleitskripte dafür fehlen hier. Wie man sie einrichtet, steht in der "
            "README von Levrado, Abschnitt „I play with EDuke32“.");
    }
    return QStringLiteral("EDuke32 ist da, aber Levrados Begleitskripte dafür fehlen hier. Einrichten mit: %1 %2")
        .arg(shellWord(shownName(einrichten)), shellWord(shownName(gameDir)));
}

PortWrappersPlaced placePortWrappers(const QByteArray& gameDir, const QByteArray& wrappersDir)
{
    PortWrappersPlaced placed;
    const QList<QByteArray> wrappers = wrapperNames(wrappersDir);
    const auto place = [&](const QByteArray& name, bool linkFirst) {
        const QByteArray from = joinPath(wrappersDir, name);
        const QByteArray to = joinPath(gameDir, name);
        const QString shown = shownName(name);
        if (nameTaken(to)) {
            (levradoFileMarkOf(to).found ? placed.ours : placed.leftAlone).append(shown);
            return;
        }
        // EPERM stands in for a refused link, so the shared script and the test setting take the
        // same copy branch below.
        int err = linkFirst && g_linksAllowed ? FileOps::placeSymbolicLink(from, to) : EPERM;
        if (err == 0) {
            placed.linked.append(shown);
            return;
        }
        // A folder that takes no links (FAT says EPERM): a copy does the same.
        if (err == EPERM || err == EOPNOTSUPP) {
            try {
                const auto source = FileOps::fileStatusAt(from);
                // Only the permission bits are carried over, execute included; 0755 serves when
                // the source's status cannot be had.
                FileOps::copyToNewFile(from, to, source ? source->permissions & 0777 : 0755);
                placed.copied.append(shown);
                return;
            } catch (const EInOutError& error) {
                placed.failed.append(QStringLiteral("%1 (%2)").arg(shown, error.message()));
                return;
            }
        }
        // Other link errors, a full disk for instance, are reported without trying a copy.
        placed.failed.append(QStringLiteral("%1 (%2)").arg(shown, ioErrorMessage(ioCodeFromErrno(err, to))));
    };
    for (const QByteArray& name : wrappers) place(name, true);
    // Copies find the shared script beside themselves, not beside the installed wrappers.
    if (!placed.copied.isEmpty()) place(kSharedScript, false);
    return placed;
}

QString portWrappersQuestion(const QByteArray& gameDir, const QByteArray& wrappersDir)
{
    return QStringLiteral(
               "Im Verzeichnis %1 (oder im Suchpfad) ist der Port EDuke32 (eduke32, mapster32), aber kein Programm "
               "des DOS-Spiels. Sollen Levrados Begleitskripte für EDuke32 (duke3d.exe, build.exe, setup.exe …) "
               "dort hineingelegt werden, als Verweise auf %2? Über sie startet Levrado das Spiel und den Editor "
               "des Ports. Dateien, die dort schon so heißen, bleiben, wie sie sind.")
        .arg(shownName(gameDir), shownName(wrappersDir));
}

QString portWrappersReport(const PortWrappersPlaced& placed, const QByteArray& gameDir, const QByteArray& wrappersDir)
{
    QStringList lines;
    const QString dir = shownName(gameDir);
    if (!placed.linked.isEmpty()) {
        lines << QStringLiteral("In %1 liegen jetzt Verweise auf die Begleitskripte in %2: %3.")
                     .arg(dir, shownName(wrappersDir), placed.linked.join(QStringLiteral(", ")));
    }
    if (!placed.copied.isEmpty()) {
        lines << QStringLiteral("Als Kopien (das Verzeichnis nimmt keine Verweise auf): %1.")
                     .arg(placed.copied.join(QStringLiteral(", ")));
    }
    if (!placed.ours.isEmpty()) {
        lines << QStringLiteral("Schon da, von Levrado: %1.").arg(placed.ours.join(QStringLiteral(", ")));
    }
    if (!placed.leftAlone.isEmpty()) {
        lines << QStringLiteral(
                     "Nicht angerührt, weil dort schon eine andere Datei so heißt: %1. Benennen Sie sie um, wenn "
                     "Levrado dort sein Begleitskript ablegen soll, und rufen Sie Levrado einrichten noch einmal auf.")
                     .arg(placed.leftAlone.join(QStringLiteral(", ")));
    }
    if (!placed.failed.isEmpty()) {
        // Entries here carry an error text in brackets that may contain commas, hence the
        // semicolon.
        lines << QStringLiteral("Nicht angelegt: %1.").arg(placed.failed.join(QStringLiteral("; ")));
    }
    return lines.join(u'\n');
}

void setPortWrapperLinksForTests(bool allowed) { g_linksAllowed = allowed; }
