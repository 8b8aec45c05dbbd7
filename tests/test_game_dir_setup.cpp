// Readying a game directory for an installed Levrado: the link, the menu entry and its
// quoting, and the whole step as a child process with a home of its own.
#include "ElfNote.h"
#include "GameDir.h"

#include "common/fs/FileOps.h"
#include "common/setup/GameDirSetup.h"
#include "common/launch/NativePort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Game directory names that a shell or a desktop entry would take apart unless quoted, and
// names that are not UTF-8 (Latin-1, as from old archives), which no desktop entry can hold
// as text.
const QByteArray kAwkwardNames[] = {
    "Duke 3D",
    "a\"b'c",
    "$HOME",
    "back\\slash",
    "100%",
    "semi;colon & <x> | y",
    "`tick` (1)",
    "Spiele ä ~#*?",
    " blank first",
    "Spiele-\xe4",
    "100% \xe4 \"$x\" `y` back\\slash '%b'",
    " \xe4 newline last\n",
};

// A temporary directory removed by its bytes: Qt cannot remove names that are not UTF-8.
class TemporaryRoot : public QTemporaryDir {
public:
    // This body runs before the base's destructor, so the tree is already gone when QTemporaryDir
    // comes to remove it.
    ~TemporaryRoot() { FileOps::removeTree(QFile::encodeName(path())); }
};

struct Finished {
    // Stays -1 for a program that did not start, ran out of time or crashed, so a check for exit
    // code 0 cannot pass by accident.
    int exitCode = -1;
    QString output;
};

// Runs a program to its end with `environment` (this process's own when empty).
Finished run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started. One still running after 20 seconds is
    // killed when `process` is destroyed on return.
    if (!process.waitForFinished(20000)) return {};
    // The exit code means something only after a normal exit. The output holds stderr too, as the
    // channels are merged, so a failed check can print the whole of it.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// This process's environment with a home of its own and no XDG_DATA_HOME, for a child only.
QProcessEnvironment environmentWithHome(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // Without this a value from the tester's session would win over HOME, and a child would write
    // its menu entry into the real data directory.
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    return environment;
}

// `bytes` as an argument of printf(1)'s "%b", every byte an octal escape: plain text that a
// shell turns back into the bytes, for handing a path that is not UTF-8 to a child.
QString printfEscaped(const QByteArray& bytes)
{
    QString escaped;
    for (const char c : bytes)
        escaped += QStringLiteral("\\0%1").arg(static_cast<unsigned char>(c), 3, 8, QLatin1Char('0'));
    return escaped;
}

// Runs `program` with the path `bytes` as its one argument (before `more`), through sh(1).
Finished runWithPath(const QString& program, const QByteArray& bytes, const QStringList& more,
                     const QProcessEnvironment& environment)
{
    // After "-c" and the script, sh takes `program` as $0 and the escaped path as $1. The script
    // decodes $1 into p, shifts it away and passes p and the remaining arguments on. Since exec
    // replaces the shell, the exit code is the program's own. Command substitution drops newlines
    // at the end, so `bytes` must not end in one.
    return run(QStringLiteral("sh"),
               QStringList{QStringLiteral("-c"),
                           QStringLiteral("p=\"$(printf '%b' \"$1\")\" && shift && exec \"$0\" \"$p\" \"$@\""), program,
                           printfEscaped(bytes)} +
                   more,
               environment);
}

// Empty for anything that is not a symbolic link, which the tests also use to tell a real file
// from a link.
QString linkTarget(const QString& path) { return QFileInfo(path).symLinkTarget(); }

QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden is needed to get into directories such as .local; System adds entries like dangling
    // links and FIFOs, so that nothing left behind is missed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    return files;
}

}  // namespace

TEST(DesktopEntryQuoting, ExecArgumentIsQuotedThenEscapedAsAStringValue)
{
    // Two layers are at work. Quoting puts a backslash before a double quote, backtick, dollar
    // sign or backslash; escaping as a string value then doubles each backslash. So $HOME becomes
    // \$HOME and then \\$HOME. A newline is touched by the second layer only and ends up as a
    // backslash and an n. The expected values are raw strings and show exactly what is written.
    const struct {
        const char* argument;
        const char* written;
    } cases[] = {
        {"/g/duke3d/levrado", R"("/g/duke3d/levrado")"},
        {"/g/Duke 3D/levrado", R"("/g/Duke 3D/levrado")"},
        {"/g/a\"b/levrado", R"("/g/a\\"b/levrado")"},  // \" inside the quotes, its \ escaped again
        {"/g/$HOME/`x`/levrado", R"("/g/\\$HOME/\\`x\\`/levrado")"},
        {"/g/back\\slash/levrado", R"("/g/back\\\\slash/levrado")"},  // one backslash written as four
        {"/g/100%/levrado", R"("/g/100%%/levrado")"},                 // not a field code
        {"/g/new\nline/levrado", R"("/g/new\nline/levrado")"},
        {"/g/it's;&|<>~#*?()/levrado", R"("/g/it's;&|<>~#*?()/levrado")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.written)) << c.argument;
    }
    // The value alone, without the quoting layer: a leading blank is written as \s, the backslash
    // is doubled and the tab becomes \t.
    EXPECT_EQ(desktopStringValue(QStringLiteral(" a\\b\tc")), QStringLiteral("\\sa\\\\b\\tc"));
}

// Takes each awkward name through the whole path: link, menu entry, validation, and a start by the
// desktop's own launcher. A mistake in any quoting layer shows up as a start in the wrong
// directory, with extra arguments, or not at all.
TEST(GameDirEntry, ValidatesAndStartsTheLinkInItsGameDirectoryWhateverTheName)
{
    TemporaryRoot root;
    QTemporaryDir home;  // for the desktop's launcher, a child of this test
    GameDir programs;
    const QByteArray applications = QFile::encodeName(root.filePath(QStringLiteral("applications")));
    int index = 0;
    for (const QByteArray& name : kAwkwardNames) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray gameDir = QFile::encodeName(root.path()) + '/' + name;
        // Made with mkdir(2) because some of the names are not UTF-8 and would not survive the way
        // through QString.
        ASSERT_EQ(::mkdir(gameDir.constData(), 0755), 0);
        const QString levrado = programs.installStandIn(QStringLiteral("levrado-%1").arg(index++));

        // The directory is new and holds no levrado, so the plan needs no leave to replace
        // anything. What comes back is the path of the link, not its target.
        EXPECT_EQ(placeLevradoLink(planGameDir(gameDir, QFile::encodeName(levrado)), false), gameDir + "/levrado");
        const QByteArray entry = writeGameDirDesktopEntry(gameDir, applications);
        EXPECT_EQ(entry, applications + '/' + QFile::encodeName(gameDirDesktopFileName(gameDir)));
        const QByteArray text = readRawFile(entry);
        // A desktop entry has to be UTF-8 even when the directory's path is not, so such a path
        // may not appear in it as raw bytes.
        EXPECT_TRUE(text.isValidUtf8()) << text.toStdString();

        const Finished validation = run(QStringLiteral("desktop-file-validate"), {QString::fromUtf8(entry)});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
        // GLib's launcher reads Exec and Path as GNOME's menus do (a path holding "%" too).
        const Finished launch = run(QStringLiteral("gio"), {QStringLiteral("launch"), QString::fromUtf8(entry)},
                                    environmentWithHome(home.path()));
        EXPECT_EQ(launch.exitCode, 0) << launch.output.toStdString();
        const QList<Launch> launches = GameDir::launches(levrado);
        ASSERT_EQ(launches.size(), 1);
        // The working directory is compared as bytes, the one form in which all the names, the
        // Latin-1 ones included, can be told apart exactly.
        EXPECT_EQ(launches[0].rawCwd, gameDir);
        // Had the launcher split the path at a blank or read "%" as a field code, the pieces would
        // turn up here as arguments.
        EXPECT_TRUE(launches[0].args.isEmpty());
    }
    // One entry per game directory, each named apart.
    EXPECT_EQ(QDir(QFile::decodeName(applications)).entryList(QDir::Files).size(),
              static_cast<qsizetype>(std::size(kAwkwardNames)));
}

TEST(LevradoLink, OursIsKeptAnotherLinkReplacedOnlyWhenAskedAndAnythingElseRefusedUnrun)
{
    GameDir programs;
    const QString installed = programs.installStandIn(QStringLiteral("installed-levrado"));
    const QString linkToInstalled = programs.file(QStringLiteral("also-levrado"));
    ASSERT_TRUE(QFile::link(installed, linkToInstalled));
    // A program of its own under the name: it records a start, should anything run it.
    const QString otherProgram = programs.installStandIn(QStringLiteral("other"));
    GameDir game;
    const QString link = game.file(QStringLiteral("levrado"));
    // QFile::remove takes files, links and FIFOs but no directory, which is left to
    // removeRecursively. In this order a link is gone before the recursive removal looks at the
    // name, so its target is not touched.
    const auto clear = [&] {
        QFile::remove(link);
        QDir(link).removeRecursively();
    };

    // Nothing there yet: a new link to the installed program; placed again, the same link.
    const QByteArray gameDir = game.pathBytes();
    const QByteArray installedBytes = QFile::encodeName(installed);
    const QByteArray linkBytes = QFile::encodeName(link);
    // A plan describes the directory as it was at this moment. After each change a new one has to
    // be made, as is done throughout this test.
    GameDirPlan plan = planGameDir(gameDir, installedBytes);
    EXPECT_EQ(plan.existing, ExistingLevrado::None);
    EXPECT_EQ(placeLevradoLink(plan, false), linkBytes);
    EXPECT_EQ(linkTarget(link), installed);
    EXPECT_EQ(planGameDir(gameDir, installedBytes).existing, ExistingLevrado::OurLink);

    // A link that leads to this installation's program by another way: ours, kept as written.
    clear();
    ASSERT_TRUE(QFile::link(linkToInstalled, link));
    plan = planGameDir(gameDir, installedBytes);
    EXPECT_EQ(plan.existing, ExistingLevrado::OurLink);
    EXPECT_EQ(placeLevradoLink(plan, false), linkBytes);
    // Still the roundabout target: a link counts as ours by the program it leads to, not by its
    // text, and is not rewritten.
    EXPECT_EQ(linkTarget(link), linkToInstalled);

    // Any other link, even a dangling one: shown with its target, replaced only when asked.
    for (const QString& target : {QStringLiteral("/usr/local/bin/levrado"), otherProgram}) {
        SCOPED_TRACE(target.toStdString());
        clear();
        ASSERT_TRUE(QFile::link(target, link));
        plan = planGameDir(gameDir, installedBytes);
        EXPECT_EQ(plan.existing, ExistingLevrado::OtherLink);
        EXPECT_TRUE(replaceExistingQuestion(plan).contains(target)) << replaceExistingQuestion(plan).toStdString();
        // Without leave to replace, the link is refused by an exception, and the next check shows
        // that its target has not changed.
        EXPECT_THROW(placeLevradoLink(plan, false), GameDirSetupError);
        EXPECT_EQ(linkTarget(link), target);
        EXPECT_EQ(placeLevradoLink(plan, true), linkBytes);
        EXPECT_EQ(linkTarget(link), installed);
        // The listing includes hidden and system entries, so a temporary name left over from the
        // replacing would show here.
        EXPECT_EQ(QDir(game.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("levrado")});
    }

    // Levrado installed into the game directory itself (the same bytes): kept and started.
    clear();
    ASSERT_TRUE(QFile::copy(installed, link));
    plan = planGameDir(gameDir, installedBytes);
    EXPECT_EQ(plan.existing, ExistingLevrado::OurProgram);
    // Even with leave to replace, the installed copy stays a regular file: the plan calls it ours,
    // so there is nothing to replace. The empty link target checked next shows it.
    EXPECT_EQ(placeLevradoLink(plan, true), linkBytes);
    EXPECT_TRUE(linkTarget(link).isEmpty());

    // Anything else is refused with its path named, left as it is, and never run.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* kind;
    } foreign[] = {
        {"a script that would leave a mark if run",
         [&] {
             game.write(QStringLiteral("levrado"), "#!/bin/sh\ntouch \"$0.ran\"\n");
             // Executable on purpose: the script could really run, and the check for the ".ran"
             // file after the loop would then find its mark.
             QFile(link).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         },
         "eine andere Datei"},
        {"another program", [&] { QFile::copy(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE), link); },
         "eine andere Datei"},
        {"a directory", [&] { QDir().mkpath(link); }, "ein Verzeichnis"},
        {"a FIFO, which would block a reader", [&] { ::mkfifo(QFile::encodeName(link).constData(), 0600); },
         "eine Sonderdatei"},
    };
    for (const auto& c : foreign) {
        SCOPED_TRACE(c.what);
        clear();
        c.make();
        try {
            // The refusal already comes from planning, so no plan exists that could be handed to
            // placeLevradoLink(), with or without leave to replace.
            planGameDir(gameDir, installedBytes);
            ADD_FAILURE() << "no refusal";
        } catch (const GameDirSetupError& error) {
            EXPECT_TRUE(error.message().startsWith(link + QStringLiteral(" ist nicht dieses Levrado, sondern ") +
                                                   QString::fromUtf8(c.kind)))
                << error.message().toStdString();
        }
        // The foreign thing is still there, and it has not been turned into a link.
        EXPECT_TRUE(QFileInfo(link).exists() || QFileInfo(link).isSymLink());
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral(".ran")));
    // Holds for the whole test: neither working out what a file is nor placing the link may start
    // a program.
    EXPECT_TRUE(GameDir::neverLaunched(installed));
    EXPECT_TRUE(GameDir::neverLaunched(otherProgram));
}

// Covers programs that carry Levrado's mark but are not this installation's. Unlike a foreign file
// they are not refused outright: the plan names their version, and they give way once replacing is
// allowed.
TEST(LevradoLink, ALevradoOfAnotherBuildIsNamedWithItsVersionAndReplacedOnlyWhenAsked)
{
    GameDir programs;
    const QByteArray installed = QFile::encodeName(programs.installStandIn(QStringLiteral("installed-levrado")));
    GameDir game;
    const QString link = game.file(QStringLiteral("levrado"));
    // A real program of Levrado's of another build (it carries the mark with this version),
    // and an older one whose note names its version.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* version;
    } others[] = {
        {"a program of another build", [&] { ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_MARKED_PROGRAM), link)); },
         LEVRADO_VERSION_TEXT},
        {"an older version",
         [&] {
             game.write(QStringLiteral("levrado"), elfWithNote("Levrado", "Levrado-Datei 0.9"));
         },
         "0.9"},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.what);
        QFile::remove(link);
        other.make();
        // The bytes are kept before anything is tried, to show after the refused placing that the
        // file was not changed.
        const QByteArray before = readRawFile(QFile::encodeName(link));
        GameDirPlan plan = planGameDir(game.pathBytes(), installed);
        EXPECT_EQ(plan.existing, ExistingLevrado::OtherLevrado);
        // The copied program is expected to report the version this test was built with, the note
        // made by elfWithNote the "0.9" written in it.
        EXPECT_EQ(plan.existingVersion, QString::fromLatin1(other.version));
        const QString question = replaceExistingQuestion(plan);
        EXPECT_TRUE(question.contains(QStringLiteral("ein Levrado aus einer anderen Installation (Version %1)")
                                          .arg(QString::fromLatin1(other.version))))
            << question.toStdString();
        EXPECT_THROW(placeLevradoLink(plan, false), GameDirSetupError);
        EXPECT_EQ(readRawFile(QFile::encodeName(link)), before);
        EXPECT_EQ(placeLevradoLink(plan, true), QFile::encodeName(link));
        EXPECT_EQ(linkTarget(link), QFile::decodeName(installed));
        // Planned afresh after the replacing: what was another Levrado is now a link to this
        // installation's program.
        EXPECT_EQ(planGameDir(game.pathBytes(), installed).existing, ExistingLevrado::OurLink);
    }
    // A link to another Levrado: named as one in the question.
    QFile::remove(link);
    const QString elsewhere = programs.file(QStringLiteral("levrado-elsewhere"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_MARKED_PROGRAM), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const GameDirPlan plan = planGameDir(game.pathBytes(), installed);
    // A link is classed as a link even when it leads to another Levrado. Only the question tells
    // the user what lies behind it.
    EXPECT_EQ(plan.existing, ExistingLevrado::OtherLink);
    EXPECT_TRUE(replaceExistingQuestion(plan).contains(elsewhere + QStringLiteral(", ein Levrado aus einer anderen")))
        << replaceExistingQuestion(plan).toStdString();
}

// A file that merely mentions the mark is no Levrado: a user's script whose comment names it,
// a program whose bytes hold it. Neither is offered for replacing as another Levrado.
TEST(LevradoLink, AFileThatOnlyMentionsTheMarkIsForeign)
{
    GameDir programs;
    const QByteArray installed = QFile::encodeName(programs.installStandIn(QStringLiteral("installed-levrado")));
    // The first script has the mark in its second line, but after other words; the second has it a
    // line too late. The last one starts like an ELF file and ends with the mark as loose bytes.
    // Its first literal is split because E is a hex digit and would otherwise be read as part of
    // \x7f.
    const QByteArray foreign[] = {
        "#!/bin/sh\n# My own launcher, not Levrado-Datei 1.0\nexec true\n",
        "#!/bin/sh\nexec true\n# Levrado-Datei 1.0\n",
        elfWithNote("Levrado", "Levrado-Datei 1.0", 1),
        QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(200, '\0') + "Levrado-Datei 1.0",
    };
    for (const QByteArray& bytes : foreign) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        GameDir game;
        game.write(QStringLiteral("levrado"), bytes);
        try {
            planGameDir(game.pathBytes(), installed);
            ADD_FAILURE() << "taken as a Levrado";
        } catch (const GameDirSetupError& refused) {
            // Refused, and not described as a Levrado of another installation either, which would
            // suggest that it may be replaced.
            EXPECT_FALSE(refused.message().contains(QStringLiteral("Levrado aus einer anderen Installation")));
        }
        EXPECT_EQ(readRawFile(game.fileBytes("levrado")), bytes);
    }
    // A script of Levrado's with the mark in its place is Levrado's.
    GameDir game;
    // Here the mark opens the comment in the second line. The version read from it ends before the
    // colon, so "0.8" is expected and not "0.8:".
    game.write(QStringLiteral("levrado"), "#!/bin/sh\n# Levrado-Datei 0.8: an old start script\n");
    const GameDirPlan plan = planGameDir(game.pathBytes(), installed);
    EXPECT_EQ(plan.existing, ExistingLevrado::OtherLevrado);
    EXPECT_EQ(plan.existingVersion, QStringLiteral("0.8"));
}

// Tells which file names make a directory a game directory. One level or one program is enough,
// upper or lower case does not matter, and the game's data and configuration files do not count.
TEST(GameDirPlan, AsksFirstForADirectoryWithNeitherAGameProgramNorALevel)
{
    GameDir programs;
    const QString installed = programs.installStandIn(QStringLiteral("installed-levrado"));
    const struct {
        const char* files;  // blank-separated names in the directory
        bool holdsGame;
    } cases[] = {
        {"", false},
        {"README.TXT DUKE3D.GRP COMMIT.DAT duke3d.cfg", false},  // data alone make no game directory
        {"MYMAP.MAP", true},
        {"tower.Map", true},
        {"DUKE3D.EXE", true},
        {"build.exe", true},
        {"Setup.Exe", true},
        {"COMMIT.EXE", true},
        {"eduke32", true},
        {"mapster32 DUKE3D.GRP", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        GameDir game;
        // The files hold a single byte, so the answer has to come from their names. For the first
        // case SkipEmptyParts leaves no name at all and the directory stays empty.
        for (const QString& name : QString::fromUtf8(c.files).split(u' ', Qt::SkipEmptyParts)) game.write(name, "x");
        const GameDirPlan plan = planGameDir(game.pathBytes(), QFile::encodeName(installed));
        EXPECT_EQ(plan.holdsGame, c.holdsGame);
        // The question is empty exactly when the directory holds a game, so a caller can take an
        // empty text to mean that there is nothing to ask.
        EXPECT_EQ(notAGameDirQuestion(plan).isEmpty(), c.holdsGame);
        if (!c.holdsGame) {
            EXPECT_TRUE(notAGameDirQuestion(plan).contains(game.path()));
        }
    }
}

TEST(ReadyGameDir, AMissingDirectoryOrProgramIsReportedInGermanBeforeAnythingIsWritten)
{
    GameDir game;
    const QByteArray levrado = QFile::encodeName(game.installStandIn(QStringLiteral("installed-levrado")));
    // These are only paths so far; the files and directories that some of them need are made
    // below, before the loop. The first three cases fail on the game directory, the last two on
    // the program.
    const struct {
        QByteArray gameDir;
        QByteArray program;
        const char* message;
    } cases[] = {
        {game.fileBytes("nowhere"), levrado, "gibt es nicht"},
        {game.fileBytes("MYMAP.MAP"), levrado, "gibt es nicht"},    // a file, not a directory
        {game.fileBytes("Spiele-\xf6"), levrado, "gibt es nicht"},  // only a neighbour shown alike is there
        {game.pathBytes(), game.fileBytes("not-installed"), "Levrado ist nicht installiert"},
        {game.pathBytes(), game.fileBytes("MYMAP.MAP"), "Levrado ist nicht installiert"},  // not executable
    };
    game.write(QStringLiteral("MYMAP.MAP"), "x");
    // Shown as text, this name and the missing "Spiele-\xf6" both end in U+FFFD. Only a lookup by
    // bytes can tell that the one asked for is not there.
    ASSERT_EQ(::mkdir(game.fileBytes("Spiele-\xe4").constData(), 0755), 0);
    for (const auto& c : cases) {
        try {
            planGameDir(c.gameDir, c.program);
            ADD_FAILURE() << "no error for " << c.gameDir.toStdString();
        } catch (const GameDirSetupError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
    }
    // Checked once after all the cases: none of the failed plans put anything under the link's
    // name.
    EXPECT_FALSE(QFileInfo::exists(game.file(QStringLiteral("levrado"))));
    ::rmdir(game.fileBytes("Spiele-\xe4").constData());
}

// Runs the step as a child process with a home of its own. The probe takes the game directory, the
// program and the answers to its questions; it prints each question on a line starting with "? "
// and the path of the menu entry last.
TEST(ReadyGameDir, PutsTheEntryIntoTheApplicationsFolderOfTheUsersDataHomeAndStartsLevrado)
{
    QTemporaryDir root;
    GameDir programs;
    const QString gameDir = root.filePath(QStringLiteral("Duke 3D"));
    ASSERT_TRUE(QDir().mkpath(gameDir));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString dataHome = root.filePath(QStringLiteral("data"));

    // An empty directory: asked about first; answered No, nothing is written.
    const QString declined = programs.installStandIn(QStringLiteral("levrado-declined"));
    const Finished no = run(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE), {gameDir, declined, QStringLiteral("nein")},
                            environmentWithHome(home));
    // Declining is a normal end, not an error.
    EXPECT_EQ(no.exitCode, 0);
    EXPECT_TRUE(no.output.startsWith(QStringLiteral("? Im Verzeichnis ") + gameDir)) << no.output.toStdString();
    EXPECT_FALSE(QFileInfo(gameDir + QStringLiteral("/levrado")).isSymLink());
    // Not even the home directory has been made, so a No leaves no trace on the disk.
    EXPECT_FALSE(QFileInfo::exists(home));
    EXPECT_TRUE(GameDir::neverLaunched(declined));

    // The order of the cases matters: both use the same game directory, so the second finds the
    // link left by the first and is asked about replacing it as well.
    const struct {
        const char* how;
        QString dataHome;  // XDG_DATA_HOME, unset when empty
        QString applications;
        int questions;  // answered Yes: the empty directory, then the earlier link as well
    } cases[] = {
        {"without XDG_DATA_HOME", {}, home + QStringLiteral("/.local/share/applications"), 1},
        {"with XDG_DATA_HOME", dataHome, dataHome + QStringLiteral("/applications"), 2},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString levrado = programs.installStandIn(QStringLiteral("levrado-%1").arg(index++));
        QProcessEnvironment environment = environmentWithHome(home);
        if (!c.dataHome.isEmpty()) environment.insert(QStringLiteral("XDG_DATA_HOME"), c.dataHome);

        const Finished setup =
            run(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE), {gameDir, levrado, QStringLiteral("ja")}, environment);
        ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
        const QString entry = c.applications + u'/' + gameDirDesktopFileName(QFile::encodeName(gameDir));
        // No newline follows the path of the entry, so it is the last piece of the split. What
        // remains after taking it off is one line for each question.
        QStringList lines = setup.output.split(u'\n');
        EXPECT_EQ(lines.takeLast(), entry);
        EXPECT_EQ(lines.size(), c.questions) << setup.output.toStdString();
        EXPECT_EQ(QFileInfo(entry).isFile(), true);
        EXPECT_EQ(linkTarget(gameDir + QStringLiteral("/levrado")), levrado);
        const QList<Launch> launches = GameDir::launches(levrado);
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches[0].cwd, gameDir);
    }
    // Nothing but the one entry in the home.
    EXPECT_EQ(filesUnder(home),
              QStringList{cases[0].applications + u'/' + gameDirDesktopFileName(QFile::encodeName(gameDir))});
}

// Takes a Latin-1 directory first through the functions called directly, then through the child
// process. Everything on disk is compared as bytes, while questions and the entry's name show
// U+FFFD in place of the byte.
TEST(ReadyGameDir, AGameDirectoryWhosePathIsNotUtf8IsReadiedAndStartedByItsBytes)
{
    TemporaryRoot root;
    const QByteArray gameDir = QFile::encodeName(root.path()) + "/Spiele-\xe4";
    ASSERT_EQ(::mkdir(gameDir.constData(), 0755), 0);
    GameDir programs;
    const QByteArray installed = QFile::encodeName(programs.installStandIn(QStringLiteral("installed-levrado")));
    const QString shownDir = QFile::decodeName(root.path().toUtf8()) + QStringLiteral("/Spiele-\uFFFD");

    // An empty one is asked about by its shown name; a level whose own name is Latin-1 makes
    // it a game directory.
    GameDirPlan plan = planGameDir(gameDir, installed);
    EXPECT_EQ(plan.gameDir, gameDir);
    EXPECT_TRUE(notAGameDirQuestion(plan).contains(shownDir)) << notAGameDirQuestion(plan).toStdString();
    // If creat(2) fails it gives -1, and close(2) then fails as well, so this one check covers
    // both calls.
    ASSERT_EQ(::close(::creat((gameDir + "/KARTE-\xe4.MAP").constData(), 0644)), 0);
    // Another link, its target not UTF-8 either: kept as its bytes, shown decoded.
    const QByteArray link = gameDir + "/levrado";
    ASSERT_EQ(::symlink("/opt/sp\xe4t/levrado", link.constData()), 0);
    plan = planGameDir(gameDir, installed);
    EXPECT_TRUE(plan.holdsGame);
    EXPECT_EQ(plan.existing, ExistingLevrado::OtherLink);
    // The plan keeps the target's bytes, and only the question decodes it, turning 0xE4 into
    // U+FFFD.
    EXPECT_EQ(plan.existingTarget, QByteArray("/opt/sp\xe4t/levrado"));
    EXPECT_TRUE(replaceExistingQuestion(plan).contains(QStringLiteral("/opt/sp\uFFFDt/levrado")));
    EXPECT_EQ(placeLevradoLink(plan, true), link);
    // readlink(2) writes no terminating zero. The buffer starts out zeroed and its last byte is
    // held back, so the text can be read as a C string.
    char target[4096] = {};
    ASSERT_GT(::readlink(link.constData(), target, sizeof target - 1), 0);
    EXPECT_EQ(QByteArray(target), installed);
    // The link is taken away again so that the child process below starts without one and has
    // nothing to ask about replacing.
    ASSERT_EQ(::unlink(link.constData()), 0);

    // The whole step as levrado-einrichten takes it, the path handed over as its bytes.
    const QString home = root.filePath(QStringLiteral("home"));
    const Finished setup = runWithPath(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE), gameDir,
                                       {QString::fromUtf8(installed), QStringLiteral("ja")}, environmentWithHome(home));
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    const QString entry = home + QStringLiteral("/.local/share/applications/") + gameDirDesktopFileName(gameDir);
    // The output is the entry's path and nothing else, so no question was asked: the level makes
    // it a game directory, and the link's name is free.
    EXPECT_EQ(setup.output, entry);
    EXPECT_TRUE(
        readRawFile(QFile::encodeName(entry)).contains(QStringLiteral("\nName=Levrado – Spiele-\uFFFD\n").toUtf8()));
    ASSERT_GT(::readlink(link.constData(), target, sizeof target - 1), 0);
    EXPECT_EQ(QByteArray(target), installed);
    const QList<Launch> launches = GameDir::launchesAt(installed);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].rawCwd, gameDir);
}

TEST(Einrichten, ReadiesTheGameDirectoryNamedOnItsCommandLineByItsBytes)
{
    TemporaryRoot root;
    const QByteArray base = QFile::encodeName(root.path());
    // An installation of its own: the program copied beside a stand-in Levrado.
    const QString installDir = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(installDir));
    const QString einrichten = installDir + QStringLiteral("/levrado-einrichten");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_EINRICHTEN), einrichten));
    GameDir programs;
    const QString levrado = programs.installStandIn(QStringLiteral("levrado"), installDir);
    const QByteArray gameDir = base + "/Spiele-\xe4";
    ASSERT_EQ(::mkdir(gameDir.constData(), 0755), 0);
    // With a level in it the directory passes as a game directory, so no question comes up that
    // nobody here could answer.
    ASSERT_EQ(::close(::creat((gameDir + "/E1L1.MAP").constData(), 0644)), 0);
    const QString home = root.filePath(QStringLiteral("home"));
    QProcessEnvironment environment = environmentWithHome(home);
    // Lets the graphical program run on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const Finished setup = runWithPath(einrichten, gameDir, {}, environment);
    EXPECT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    char target[4096] = {};
    ASSERT_GT(::readlink((gameDir + "/levrado").constData(), target, sizeof target - 1), 0);
    EXPECT_EQ(QByteArray(target), QFile::encodeName(levrado));
    const QList<Launch> launches = GameDir::launches(levrado);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].rawCwd, gameDir);
    EXPECT_TRUE(
        QFileInfo::exists(home + QStringLiteral("/.local/share/applications/") + gameDirDesktopFileName(gameDir)));
}

// Both options have to work on a bare console, so the program must print its text and end before
// it needs a display.
TEST(Einrichten, HelpAndVersionPrintGermanTextWithoutADisplay)
{
    TemporaryRoot root;
    QProcessEnvironment noDisplay = environmentWithHome(root.filePath(QStringLiteral("home")));
    // QT_QPA_PLATFORM goes too, as a value such as "offscreen" taken over from the test run would
    // hide a dependence on a display.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        noDisplay.remove(QString::fromLatin1(variable));
    }
    const Finished help = run(QStringLiteral(LEVRADO_EINRICHTEN), {QStringLiteral("--help")}, noDisplay);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Aufruf: levrado-einrichten"))) << help.output.toStdString();
    const Finished version = run(QStringLiteral(LEVRADO_EINRICHTEN), {QStringLiteral("--version")}, noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.startsWith(QStringLiteral("levrado-einrichten "))) << version.output.toStdString();
}

namespace {

// Installed wrappers as Levrado installs them: scripts carrying its mark, and the script they
// share.
QByteArray installWrappers(const GameDir& prefix)
{
    // The folder has the same place under the prefix that installedPortWrappers() works out for a
    // program in the prefix's bin directory, so a Levrado installed there can find these files.
    const QString dir = prefix.file(QStringLiteral("share/levrado/ports/eduke32"));
    // EXPECT rather than ASSERT, because a fatal check returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(QDir().mkpath(dir));
    for (const char* name : {"build.exe", "duke3d.exe", "setup.exe", "levrado-eduke32.sh"}) {
        QFile file(dir + u'/' + QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n# Levrado-Datei 1.0: a wrapper\n");
        file.close();
        // Installed wrappers can be run, and a copy of one is later expected to be executable too.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFile::encodeName(dir);
}

}  // namespace

// The offer needs the port, either in the game directory or along the search path, and no DOS game
// beside it. It also depends on the installed wrappers being there at all.
TEST(PortWrappers, OfferedWhereThePortIsAndTheDosGameIsNot)
{
    GameDir prefix;
    const QByteArray wrappers = installWrappers(prefix);
    GameDir pathDir;
    pathDir.installStandIn(QStringLiteral("mapster32"));
    const QByteArray elsewhere = pathDir.pathBytes();
    // The MZ signature is what sets the DOS game apart from a script under the same kind of name,
    // such as the setup.exe in the last case, which does not prevent the offer.
    const QByteArray dosProgram = QByteArray("MZ") + QByteArray(200, '\0');
    const struct {
        const char* what;
        QList<std::pair<const char*, QByteArray>> files;
        // Empty means that only the game directory itself is searched, so a port installed on the
        // tester's machine cannot change the result.
        QByteArray searchPath;
        bool offered;
    } cases[] = {
        {"eduke32 in the directory", {{"eduke32", "x"}}, {}, true},
        {"mapster32 along the search path", {{"MYMAP.MAP", "x"}}, elsewhere, true},
        {"neither", {{"MYMAP.MAP", "x"}}, {}, false},
        {"the DOS game beside the port", {{"eduke32", "x"}, {"DUKE3D.EXE", dosProgram}}, {}, false},
        {"a script of the user's under a wrapper's name", {{"eduke32", "x"}, {"setup.exe", "#!/bin/sh\n"}}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir game;
        for (const auto& [name, bytes] : c.files) {
            game.write(QString::fromLatin1(name), bytes);
            // The port is looked for as a program, so the files are made executable. They are all
            // treated alike, levels included.
            QFile(game.file(QString::fromLatin1(name)))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        EXPECT_EQ(offersPortWrappers(game.pathBytes(), wrappers, c.searchPath), c.offered);
    }
    // Where no wrappers are installed (Levrado run from its build folder), nothing is offered.
    GameDir game;
    game.write(QStringLiteral("eduke32"), "x");
    EXPECT_FALSE(offersPortWrappers(game.pathBytes(), prefix.fileBytes("nowhere"), {}));
    // Worked out from the program's path alone: the last two parts are dropped and the folder
    // under share is added, so /usr/games/levrado leads to /usr/share just as a program in
    // /usr/bin would.
    EXPECT_EQ(installedPortWrappers("/usr/games/levrado"), QByteArray("/usr/share/levrado/ports/eduke32"));
    EXPECT_EQ(installedPortWrappers("/usr/local/bin/levrado"), QByteArray("/usr/local/share/levrado/ports/eduke32"));
}

// One wrapper of each kind: build.exe is missing and gets linked, duke3d.exe is already a link to
// ours, and setup.exe belongs to the user. Each name has to turn up in the list that fits it.
TEST(PortWrappers, PutAsLinksLeavingAnyFileOfTheSameNameWithAMessage)
{
    GameDir prefix;
    const QByteArray wrappers = installWrappers(prefix);
    GameDir game;
    game.write(QStringLiteral("eduke32"), "x");
    // The user's own script under a wrapper's name, and a wrapper put there before.
    game.write(QStringLiteral("setup.exe"), "#!/bin/sh\necho mine\n");
    ASSERT_TRUE(QFile::link(QFile::decodeName(wrappers) + QStringLiteral("/duke3d.exe"),
                            game.file(QStringLiteral("duke3d.exe"))));

    const PortWrappersPlaced placed = placePortWrappers(game.pathBytes(), wrappers);
    EXPECT_EQ(placed.linked, QStringList{QStringLiteral("build.exe")});
    EXPECT_EQ(placed.ours, QStringList{QStringLiteral("duke3d.exe")});
    EXPECT_EQ(placed.leftAlone, QStringList{QStringLiteral("setup.exe")});
    EXPECT_TRUE(placed.copied.isEmpty());
    EXPECT_TRUE(placed.failed.isEmpty());
    EXPECT_EQ(linkTarget(game.file(QStringLiteral("build.exe"))),
              QFile::decodeName(wrappers) + QStringLiteral("/build.exe"));
    // The user's script is compared byte for byte, since being listed as left alone does not by
    // itself show that it was.
    EXPECT_EQ(readRawFile(game.fileBytes("setup.exe")), QByteArray("#!/bin/sh\necho mine\n"));
    // The shared script is found beside the linked file, so it is not linked in.
    EXPECT_FALSE(QFileInfo::exists(game.file(QStringLiteral("levrado-eduke32.sh"))));

    const QString report = portWrappersReport(placed, game.pathBytes(), wrappers);
    EXPECT_TRUE(report.contains(QStringLiteral("build.exe"))) << report.toStdString();
    EXPECT_TRUE(
        report.contains(QStringLiteral("Nicht angerührt, weil dort schon eine andere Datei so heißt: setup.exe")))
        << report.toStdString();
    EXPECT_TRUE(portWrappersQuestion(game.pathBytes(), wrappers).contains(game.path()));
}

// Covers a folder on which symbolic links cannot be made. The wrappers are copied instead, and a
// file of the user's is left alone just as it is when linking.
TEST(PortWrappers, CopiedWithTheirSharedScriptWhereTheFolderTakesNoLinks)
{
    GameDir prefix;
    const QByteArray wrappers = installWrappers(prefix);
    GameDir game;
    game.write(QStringLiteral("eduke32"), "x");
    game.write(QStringLiteral("build.exe"), "#!/bin/sh\necho mine\n");
    // This switch applies to the whole process and not just to this test, so it is set back right
    // after the one call, before any check is made.
    setPortWrapperLinksForTests(false);
    const PortWrappersPlaced placed = placePortWrappers(game.pathBytes(), wrappers);
    setPortWrapperLinksForTests(true);
    EXPECT_TRUE(placed.linked.isEmpty());
    // A copy no longer leads back to the installed folder where the shared script lies, so the
    // script has to come along. It is listed after the wrappers themselves.
    EXPECT_EQ(placed.copied, (QStringList{QStringLiteral("duke3d.exe"), QStringLiteral("setup.exe"),
                                          QStringLiteral("levrado-eduke32.sh")}));
    EXPECT_EQ(placed.leftAlone, QStringList{QStringLiteral("build.exe")});
    for (const char* name : {"duke3d.exe", "setup.exe", "levrado-eduke32.sh"}) {
        SCOPED_TRACE(name);
        const QString copy = game.file(QString::fromLatin1(name));
        EXPECT_FALSE(QFileInfo(copy).isSymLink());
        EXPECT_EQ(readRawFile(QFile::encodeName(copy)), readRawFile(wrappers + '/' + name));
        EXPECT_TRUE(QFileInfo(copy).isExecutable());
    }
    EXPECT_EQ(readRawFile(game.fileBytes("build.exe")), QByteArray("#!/bin/sh\necho mine\n"));
    EXPECT_TRUE(portWrappersReport(placed, game.pathBytes(), wrappers).contains(QStringLiteral("Als Kopien")));
}

// The offer ends once all three names are taken, no matter by what, since placing the wrappers
// could then add nothing.
TEST(PortWrappers, OfferedOnlyWhileOneOfThemIsMissing)
{
    GameDir prefix;
    const QByteArray wrappers = installWrappers(prefix);
    GameDir game;
    game.write(QStringLiteral("eduke32"), "x");
    // Each wrapper's name taken in turn: by a link to it, the user's own file, a dangling link.
    game.write(QStringLiteral("setup.exe"), "#!/bin/sh\necho mine\n");
    // Only setup.exe is taken so far; build.exe and duke3d.exe are still missing.
    EXPECT_TRUE(offersPortWrappers(game.pathBytes(), wrappers, {}));
    ASSERT_TRUE(QFile::link(QFile::decodeName(wrappers) + QStringLiteral("/duke3d.exe"),
                            game.file(QStringLiteral("duke3d.exe"))));
    EXPECT_TRUE(offersPortWrappers(game.pathBytes(), wrappers, {}));
    // The target does not exist, so a check that follows the link would find nothing here. The
    // name counts as taken all the same, and with it the last of the three.
    ASSERT_TRUE(QFile::link(game.file(QStringLiteral("gone")), game.file(QStringLiteral("build.exe"))));
    EXPECT_FALSE(offersPortWrappers(game.pathBytes(), wrappers, {}));
}

// Answering No to replacing a Levrado is not the end of the step: the wrappers are still offered.
// Whether a menu entry is written and something is started depends on what stays under the link's
// name.
TEST(Einrichten, NoToReplacingAnotherLevradoSaysWhatWasLeftAndGoesOnWithTheRest)
{
    TemporaryRoot root;
    // This installation: its Levrado and its wrappers under one prefix.
    GameDir prefix;
    const QByteArray wrappers = installWrappers(prefix);
    // The program in bin and the wrappers under share lie in one prefix, so the step can find the
    // wrappers from the path of the installed Levrado.
    ASSERT_TRUE(QDir().mkpath(prefix.file(QStringLiteral("bin"))));
    const QString installed = prefix.installStandIn(QStringLiteral("levrado"), prefix.file(QStringLiteral("bin")));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString applications = home + QStringLiteral("/.local/share/applications");

    const struct {
        const char* what;
        QByteArray levrado;  // the script put under the link's name; a dangling link when empty
        const char* kept;    // what the message says stays
        // The script of the first case writes its working directory into a file named after
        // itself, which is how its start is observed below.
        bool started;        // the other Levrado starts, through an entry of the directory's own
    } cases[] = {
        {"another Levrado", "#!/bin/sh\n# Levrado-Datei 0.9\npwd >\"$0.started\"\n",
         "wurde nicht ersetzt: dort bleibt das Levrado aus der anderen Installation (Version 0.9). Der Menüeintrag für "
         "das Verzeichnis startet dieses Levrado, und es wird jetzt gestartet.",
         true},
        {"a link that leads to no Levrado", {}, "Levrado wird nicht gestartet.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir game;
        // The level keeps the question about a directory without a game from coming up, and
        // eduke32 in the next line brings up the offer of the wrappers.
        game.write(QStringLiteral("E1L1.MAP"), "level");
        game.write(QStringLiteral("eduke32"), "x");
        const QString link = game.file(QStringLiteral("levrado"));
        if (c.levrado.isEmpty()) {
            ASSERT_TRUE(QFile::link(game.file(QStringLiteral("gone")), link));
        } else {
            game.write(QStringLiteral("levrado"), c.levrado);
            QFile(link).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString entry = applications + u'/' + gameDirDesktopFileName(game.pathBytes());

        // No to replacing it, Yes to the wrappers.
        const Finished setup = run(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE),
                                   {game.path(), installed, QStringLiteral("nein,ja")}, environmentWithHome(home));
        EXPECT_EQ(setup.exitCode, 0);
        const QStringList lines = setup.output.split(u'\n');
        // Guards the lines read below by index. In the output a question starts with "? " and a
        // message with "= ", in the order in which the user meets them.
        ASSERT_GE(lines.size(), 4) << setup.output.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("? Im Verzeichnis ")));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("= ") + link + u' ')) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8(c.kept))) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(
            QStringLiteral("? Im Verzeichnis %1 (oder im Suchpfad) ist der Port").arg(game.path())));
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("= In %1 liegen jetzt Verweise").arg(game.path())));
        // The wrappers were linked although the Levrado was not replaced: the No applies to that
        // one question only.
        EXPECT_EQ(linkTarget(game.file(QStringLiteral("build.exe"))),
                  QFile::decodeName(wrappers) + QStringLiteral("/build.exe"));
        // What has the link's name is as it was, and never this installation's Levrado.
        if (c.levrado.isEmpty()) {
            EXPECT_EQ(linkTarget(link), game.file(QStringLiteral("gone")));
            EXPECT_TRUE(lines[1].contains(QStringLiteral("der Verweis auf %1 bleibt").arg(linkTarget(link))));
        } else {
            EXPECT_EQ(readRawFile(QFile::encodeName(link)), c.levrado);
        }
        EXPECT_TRUE(GameDir::neverLaunched(installed));
        EXPECT_EQ(QFileInfo::exists(entry), c.started);
        // Two questions, two messages and the entry's path make five. When nothing is started
        // there is no path, but the newline after the last message still leaves an empty fifth
        // piece.
        EXPECT_EQ(lines.size(), 5) << setup.output.toStdString();
        EXPECT_EQ(lines.last(), c.started ? entry : QString());
        if (c.started) {
            // The other Levrado may still be starting when the probe has ended, so its file is
            // waited for: at most 100 times 50 ms, that is 5 seconds.
            for (int wait = 0; wait < 100 && !QFileInfo::exists(link + QStringLiteral(".started")); ++wait) {
                ::usleep(50000);
            }
            // The script's own record of where it ran: the start reached the kept Levrado, with
            // the game directory as its working directory.
            EXPECT_EQ(readRawFile(QFile::encodeName(link + QStringLiteral(".started"))), game.pathBytes() + '\n');
        }

        // Again, with every wrapper there now: no offer of them.
        const Finished again = run(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE),
                                   {game.path(), installed, QStringLiteral("nein")}, environmentWithHome(home));
        EXPECT_EQ(again.exitCode, 0);
        // The one question left is the one about replacing, which is asked again on every run as
        // long as the other Levrado or link stays. A single answer is therefore enough this time.
        EXPECT_EQ(again.output.split(u'\n').filter(QRegularExpression(QStringLiteral("^\\? "))).size(), 1)
            << again.output.toStdString();
        QFile::remove(entry);
    }
}
