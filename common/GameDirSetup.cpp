/*
 * Sets up a game directory with a symbolic link to the program and a menu entry that starts it
 * there. planGameDir() checks the directory and records what it finds without changing anything.
 * The two question functions turn that plan into texts for the user, empty when there is nothing
 * to ask. readyGameDir() then carries the plan out, the link first and the menu entry after it.
 * Because the directory may have changed since the plan, placeLevradoLink() examines it again.
 * Refusals and failures are raised as GameDirSetupError with a text for the user.
 */
#include "common/GameDirSetup.h"

#include "common/FileOps.h"
#include "common/IoError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

GameDirSetupError::GameDirSetupError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

QString quotedName(const QString& text) { return QStringLiteral("„%1“").arg(text); }

[[noreturn]] void failLink(const QString& gameDir, int err)
{
    throw GameDirSetupError(QStringLiteral("Im Verzeichnis %1 kann der Verweis %2 nicht angelegt werden: %3.")
                                .arg(gameDir, quotedName(QString::fromLatin1(kLevradoLinkName)),
                                     ioErrorMessage(ioCodeFromErrno(err, QFile::encodeName(gameDir)))));
}

// readlink() sets no closing zero, so the buffer is cut to the length it returns. A link that
// cannot be read gives an empty target.
QByteArray linkTarget(const QByteArray& link)
{
    QByteArray target(4096, '\0');
    const ssize_t length = readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    return length < 0 ? QByteArray() : target.left(length);
}

QString linkPathIn(const QString& gameDir) { return gameDir + u'/' + QString::fromLatin1(kLevradoLinkName); }

// Whether the regular file `path` holds exactly the bytes of `program`. Read only, never run;
// anything unreadable is not ours.
bool sameContents(const QByteArray& path, const QString& program)
{
    struct stat file {};
    struct stat ours {};
    // Files of different size cannot be equal, so the contents are read only when the sizes agree.
    if (stat(path.constData(), &file) != 0 || stat(QFile::encodeName(program).constData(), &ours) != 0 ||
        file.st_size != ours.st_size) {
        return false;
    }
    try {
        return FileOps::readWholeFile(path) == FileOps::readWholeFile(QFile::encodeName(program));
    } catch (const std::exception&) {
        return false;
    }
}

// What has the link's name in `gameDir` now; `target` receives a link's target.
ExistingLevrado existingLevrado(const QString& gameDir, const QString& levradoProgram, QByteArray& target)
{
    const QByteArray path = QFile::encodeName(linkPathIn(gameDir));
    struct stat status {};
    // lstat() looks at the link itself and does not follow it, so a link whose target is gone
    // still counts as a link and not as an empty place.
    if (lstat(path.constData(), &status) != 0) {
        // Only a name that does not exist leaves the place free. After any other error nobody
        // knows what is there, so it is treated as foreign and left alone.
        if (errno == ENOENT) return ExistingLevrado::None;
        return ExistingLevrado::Foreign;
    }
    if (S_ISLNK(status.st_mode)) {
        target = linkTarget(path);
        const auto linked = FileOps::identityAt(path);
        const auto ours = FileOps::identityAt(QFile::encodeName(levradoProgram));
        // Compares what the two paths lead to and not the text of the link, so a differently
        // written target can still be ours. If either identity cannot be had, it counts as another
        // link.
        return linked && ours && *linked == *ours ? ExistingLevrado::OurLink : ExistingLevrado::OtherLink;
    }
    // A byte for byte copy of the program serves as well as a link and is left in place.
    if (S_ISREG(status.st_mode) && sameContents(path, levradoProgram)) return ExistingLevrado::OurProgram;
    return ExistingLevrado::Foreign;
}

// What a thing found under the link's name is, for the refusal.
QString kindOf(const QString& path)
{
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("etwas, das sich nicht ansehen lässt");
    if (S_ISDIR(status.st_mode)) return QStringLiteral("ein Verzeichnis");
    if (S_ISREG(status.st_mode)) return QStringLiteral("eine andere Datei");
    return QStringLiteral("eine Sonderdatei (FIFO, Gerät oder Socket)");
}

[[noreturn]] void refuseForeign(const QString& gameDir)
{
    const QString path = linkPathIn(gameDir);
    throw GameDirSetupError(
        QStringLiteral("%1 ist nicht dieses Levrado, sondern %2. Levrado einrichten ändert daran nichts und richtet "
                       "das Verzeichnis nicht ein: benennen Sie %3 um oder entfernen Sie es, und versuchen Sie es "
                       "dann noch einmal.")
            .arg(path, kindOf(path), quotedName(QString::fromLatin1(kLevradoLinkName))));
}

}  // namespace

// Escapes a text for a value in a desktop entry. Only a blank at the very beginning needs "\s",
// because readers skip blanks behind "=". A line feed becomes the two characters "\n", so a name
// cannot start a line of its own.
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

QString desktopExecArgument(const QString& argument)
{
    // Quoted first, then escaped as a string value: readers undo the two in the other order.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // A "$" becomes "\$" here and "\\$" after the escaping below; a single backslash ends up
        // as four.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
        // A single "%" would begin a field code in an Exec line, so it is doubled.
        if (c == u'%') quoted += u'%';
    }
    quoted += u'"';
    return desktopStringValue(quoted);
}

QString gameDirDesktopEntry(const QString& gameDir)
{
    // The root directory "/" has no file name, so its whole path serves as the name.
    const QString name = QFileInfo(gameDir).fileName().isEmpty() ? gameDir : QFileInfo(gameDir).fileName();
    const QString levrado = linkPathIn(gameDir);
    QString exec = desktopExecArgument(levrado);
    // With a "%" in the path, env becomes the command and the link's path its argument.
    if (levrado.contains(u'%')) exec.prepend(QStringLiteral("env "));
    // The arg() call with three texts fills all places in one pass, so a "%1" inside a directory's
    // name is not replaced again.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Levrado – %1\n"
               "Comment=Duke Nukem 3D levels in %2\n"
               "Comment[de]=Duke-Nukem-3D-Levels in %2\n"
               "Exec=%3\n"
               "Path=%2\n"
               "Icon=levrado\n"
               "Terminal=false\n"
               "Categories=Game;ActionGame;\n")
        .arg(desktopStringValue(name), desktopStringValue(gameDir), exec);
}

QString gameDirDesktopFileName(const QString& gameDir)
{
    // The name depends on the path alone, so setting up the same directory again replaces its
    // entry and adds no second one. Sixteen hex digits keep 64 bits of the digest, and no
    // character of the path gets into the file name. The path has to be cleaned beforehand:
    // "/g/duke" and "/g/duke/" would give two names.
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(gameDir), QCryptographicHash::Sha1);
    return QStringLiteral("levrado-%1.desktop").arg(QString::fromLatin1(digest.toHex().left(16)));
}

bool holdsGameFiles(const QString& dir)
{
    static const QStringList gameFiles = {
        QStringLiteral("*.map"),     QStringLiteral("duke3d"),    QStringLiteral("duke3d.*"),
        QStringLiteral("build"),     QStringLiteral("build.*"),   QStringLiteral("setup.*"),
        QStringLiteral("bsetup.*"),  QStringLiteral("editart.*"), QStringLiteral("kextract.*"),
        QStringLiteral("commit.*"),  QStringLiteral("pelka.*"),   QStringLiteral("eduke32"),
        QStringLiteral("mapster32"),
    };
    static const QStringList programSuffixes = {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat")};
    // Name filters ignore upper and lower case unless told otherwise, so DUKE3D.EXE and duke3d.exe
    // are both found.
    const QFileInfoList found = QDir(dir).entryInfoList(gameFiles, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : found) {
        // The patterns let more through than counts: "duke3d.grp" is found but has the suffix
        // "grp" and is passed over, while "eduke32" has no suffix and decides at once.
        const QString suffix = file.suffix().toLower();
        // A program by its DOS name or as a native program; the game's data files (DUKE3D.GRP,
        // COMMIT.DAT …) alone make no game directory.
        if (suffix == QStringLiteral("map") || suffix.isEmpty() || programSuffixes.contains(suffix)) return true;
    }
    return false;
}

GameDirPlan planGameDir(const QString& gameDir, const QString& levradoProgram)
{
    GameDirPlan plan;
    // The link's path and the menu entry's file name are both made from this path, so it is made
    // absolute and cleaned once, here.
    plan.gameDir = QDir::cleanPath(QFileInfo(gameDir).absoluteFilePath());
    plan.levradoProgram = levradoProgram;
    if (!QFileInfo(plan.gameDir).isDir()) {
        // A directory whose path is not UTF-8 comes from the dialog with replacement
        // characters; a menu entry (UTF-8 text) could not name it either.
        if (gameDir.contains(QChar::ReplacementCharacter)) {
            throw GameDirSetupError(
                QStringLiteral("Der Pfad des Verzeichnisses %1 ist nicht UTF-8-kodiert (etwa Latin-1 von einem alten "
                               "Datenträger); ein Menüeintrag kann ihn nicht aufnehmen. Bitte benennen Sie das "
                               "Verzeichnis um, oder starten Sie Levrado dort im Terminal mit \"levrado\".")
                    .arg(gameDir));
        }
        throw GameDirSetupError(QStringLiteral("Das Verzeichnis %1 gibt es nicht.").arg(gameDir));
    }
    if (!QFileInfo(levradoProgram).isExecutable()) {
        throw GameDirSetupError(QStringLiteral("Levrado ist nicht installiert: %1 fehlt.").arg(levradoProgram));
    }
    QByteArray target;
    plan.existing = existingLevrado(plan.gameDir, levradoProgram, target);
    // Refused while planning, before the user is asked anything or anything is changed.
    if (plan.existing == ExistingLevrado::Foreign) refuseForeign(plan.gameDir);
    // Kept so that placeLevradoLink() can tell whether the link is still the one the user was
    // asked about.
    plan.existingTarget = QFile::decodeName(target);
    plan.holdsGame = holdsGameFiles(plan.gameDir);
    return plan;
}

QString notAGameDirQuestion(const GameDirPlan& plan)
{
    // An empty text means there is nothing to ask; replaceLinkQuestion() keeps the same rule.
    if (plan.holdsGame) return QString();
    return QStringLiteral(
               "Im Verzeichnis %1 stehen weder Programme von Duke Nukem 3D (DUKE3D.EXE, BUILD.EXE …) "
               "noch Levels (*.map). Soll es trotzdem für Levrado eingerichtet werden?")
        .arg(plan.gameDir);
}

QString replaceLinkQuestion(const GameDirPlan& plan)
{
    if (plan.existing != ExistingLevrado::OtherLink) return QString();
    return QStringLiteral(
               "Im Verzeichnis %1 steht schon ein Verweis %2 auf %3. Soll er durch einen Verweis auf "
               "dieses Levrado (%4) ersetzt werden?")
        .arg(plan.gameDir, quotedName(QString::fromLatin1(kLevradoLinkName)), plan.existingTarget, plan.levradoProgram);
}

QString placeLevradoLink(const GameDirPlan& plan, bool replaceOtherLink)
{
    const QString link = linkPathIn(plan.gameDir);
    const QByteArray linkPath = QFile::encodeName(link);
    const QByteArray target = QFile::encodeName(plan.levradoProgram);
    QByteArray existingTarget;
    // The place is examined anew and `plan.existing` is not used, since the user may have taken a
    // while to answer.
    switch (existingLevrado(plan.gameDir, plan.levradoProgram, existingTarget)) {
    case ExistingLevrado::OurLink:
    case ExistingLevrado::OurProgram: return link;
    // refuseForeign() does not return, so control cannot run on into the next case.
    case ExistingLevrado::Foreign: refuseForeign(plan.gameDir);
    case ExistingLevrado::OtherLink: {
        // Only the link the user was asked about, replaced in one step.
        if (!replaceOtherLink || QFile::decodeName(existingTarget) != plan.existingTarget) {
            throw GameDirSetupError(QStringLiteral("Der Verweis %1 wurde nicht ersetzt.").arg(link));
        }
        // The new link is made in the same directory, so rename() stays on one file system and
        // replaces the old link itself, not the file it points to. The process number keeps two
        // running programs from using the same name.
        const QByteArray fresh = linkPath + ".new-" + QByteArray::number(getpid());
        if (symlink(target.constData(), fresh.constData()) != 0) failLink(plan.gameDir, errno);
        if (rename(fresh.constData(), linkPath.constData()) != 0) {
            // unlink() may change errno, so the reason for the failed rename is saved first.
            const int err = errno;
            unlink(fresh.constData());
            failLink(plan.gameDir, err);
        }
        return link;
    }
    case ExistingLevrado::None: break;
    }
    // symlink() never overwrites: if something has taken the name since the check above, it fails
    // and that thing stays.
    if (symlink(target.constData(), linkPath.constData()) != 0) failLink(plan.gameDir, errno);
    return link;
}

QString writeGameDirDesktopEntry(const QString& gameDir, const QString& applicationsDir)
{
    const QString entry = applicationsDir + u'/' + gameDirDesktopFileName(gameDir);
    const auto failed = [&entry] {
        return GameDirSetupError(QStringLiteral("Der Menüeintrag %1 kann nicht geschrieben werden.").arg(entry));
    };
    // mkpath() also succeeds when the directory is there already.
    if (!QDir().mkpath(applicationsDir)) throw failed();
    // Whole or not at all: written beside the entry and put in its place when complete.
    try {
        const QByteArray path = QFile::encodeName(entry);
        FileOps::WorkFile file(path);
        FileOps::writeAll(file.fd(), gameDirDesktopEntry(gameDir).toUtf8(), path);
        file.commit();
    } catch (const std::exception&) {
        throw failed();
    }
    return entry;
}

QString userApplicationsDir() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

ReadiedGameDir readyGameDir(const GameDirPlan& plan, bool replaceOtherLink)
{
    ReadiedGameDir readied;
    readied.gameDir = plan.gameDir;
    // The menu entry names the link, so the link has to be there first; when it cannot be placed,
    // no entry is written. When only the entry fails, the link stays, and a repeated call finds it
    // and goes on.
    readied.levrado = placeLevradoLink(plan, replaceOtherLink);
    readied.entry = writeGameDirDesktopEntry(plan.gameDir, userApplicationsDir());
    return readied;
}

bool startLevradoIn(const QString& gameDir, const QString& levrado)
{
    // The program runs on its own with `gameDir` as its working directory. True means only that it
    // was started, not how it ended.
    return QProcess::startDetached(levrado, {}, gameDir);
}
