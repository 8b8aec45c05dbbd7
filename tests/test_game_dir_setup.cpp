// Readying a game directory for an installed Levrado: the link, the menu entry and its
// quoting, and the whole step as a child process with a home of its own.
#include "GameDir.h"

#include "common/GameDirSetup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Game directory names that a shell or a desktop entry would take apart unless quoted.
const char* const kAwkwardNames[] = {
    "Duke 3D",    "a\"b'c",        "$HOME",        "back\\slash", "100%", "semi;colon & <x> | y",
    "`tick` (1)", "Spiele ä ~#*?", " blank first",
};

struct Finished {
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
    if (!process.waitForFinished(20000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// This process's environment with a home of its own and no XDG_DATA_HOME, for a child only.
QProcessEnvironment environmentWithHome(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    return environment;
}

QString linkTarget(const QString& path) { return QFileInfo(path).symLinkTarget(); }

QStringList filesUnder(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    return files;
}

}  // namespace

TEST(DesktopEntryQuoting, ExecArgumentIsQuotedThenEscapedAsAStringValue)
{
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
    EXPECT_EQ(desktopStringValue(QStringLiteral(" a\\b\tc")), QStringLiteral("\\sa\\\\b\\tc"));
}

TEST(GameDirEntry, ValidatesAndStartsTheLinkInItsGameDirectoryWhateverTheName)
{
    QTemporaryDir root;
    QTemporaryDir home;  // for the desktop's launcher, a child of this test
    GameDir programs;
    const QString applications = root.filePath(QStringLiteral("applications"));
    int index = 0;
    for (const char* name : kAwkwardNames) {
        SCOPED_TRACE(name);
        const QString gameDir = root.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(gameDir));
        const QString levrado = programs.installStandIn(QStringLiteral("levrado-%1").arg(index++));

        EXPECT_EQ(placeLevradoLink(planGameDir(gameDir, levrado), false), gameDir + QStringLiteral("/levrado"));
        const QString entry = writeGameDirDesktopEntry(gameDir, applications);
        EXPECT_EQ(QFileInfo(entry).fileName(), gameDirDesktopFileName(gameDir));

        const Finished validation = run(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
        // GLib's launcher reads Exec and Path as GNOME's menus do (a path holding "%" too).
        const Finished launch =
            run(QStringLiteral("gio"), {QStringLiteral("launch"), entry}, environmentWithHome(home.path()));
        EXPECT_EQ(launch.exitCode, 0) << launch.output.toStdString();
        const QList<Launch> launches = GameDir::launches(levrado);
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches[0].cwd, gameDir);
        EXPECT_TRUE(launches[0].args.isEmpty());
    }
    // One entry per game directory, each named apart.
    EXPECT_EQ(QDir(applications).entryList(QDir::Files).size(), static_cast<qsizetype>(std::size(kAwkwardNames)));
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
    const auto clear = [&] {
        QFile::remove(link);
        QDir(link).removeRecursively();
    };

    // Nothing there yet: a new link to the installed program; placed again, the same link.
    GameDirPlan plan = planGameDir(game.path(), installed);
    EXPECT_EQ(plan.existing, ExistingLevrado::None);
    EXPECT_EQ(placeLevradoLink(plan, false), link);
    EXPECT_EQ(linkTarget(link), installed);
    EXPECT_EQ(planGameDir(game.path(), installed).existing, ExistingLevrado::OurLink);

    // A link that leads to this installation's program by another way: ours, kept as written.
    clear();
    ASSERT_TRUE(QFile::link(linkToInstalled, link));
    plan = planGameDir(game.path(), installed);
    EXPECT_EQ(plan.existing, ExistingLevrado::OurLink);
    EXPECT_EQ(placeLevradoLink(plan, false), link);
    EXPECT_EQ(linkTarget(link), linkToInstalled);

    // Any other link, even a dangling one: shown with its target, replaced only when asked.
    for (const QString& target : {QStringLiteral("/usr/local/bin/levrado"), otherProgram}) {
        SCOPED_TRACE(target.toStdString());
        clear();
        ASSERT_TRUE(QFile::link(target, link));
        plan = planGameDir(game.path(), installed);
        EXPECT_EQ(plan.existing, ExistingLevrado::OtherLink);
        EXPECT_TRUE(replaceLinkQuestion(plan).contains(target)) << replaceLinkQuestion(plan).toStdString();
        EXPECT_THROW(placeLevradoLink(plan, false), GameDirSetupError);
        EXPECT_EQ(linkTarget(link), target);
        EXPECT_EQ(placeLevradoLink(plan, true), link);
        EXPECT_EQ(linkTarget(link), installed);
        EXPECT_EQ(QDir(game.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("levrado")});
    }

    // Levrado installed into the game directory itself (the same bytes): kept and started.
    clear();
    ASSERT_TRUE(QFile::copy(installed, link));
    plan = planGameDir(game.path(), installed);
    EXPECT_EQ(plan.existing, ExistingLevrado::OurProgram);
    EXPECT_EQ(placeLevradoLink(plan, true), link);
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
            planGameDir(game.path(), installed);
            ADD_FAILURE() << "no refusal";
        } catch (const GameDirSetupError& error) {
            EXPECT_TRUE(error.message().startsWith(link + QStringLiteral(" ist nicht dieses Levrado, sondern ") +
                                                   QString::fromUtf8(c.kind)))
                << error.message().toStdString();
        }
        EXPECT_TRUE(QFileInfo(link).exists() || QFileInfo(link).isSymLink());
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral(".ran")));
    EXPECT_TRUE(GameDir::neverLaunched(installed));
    EXPECT_TRUE(GameDir::neverLaunched(otherProgram));
}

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
        for (const QString& name : QString::fromUtf8(c.files).split(u' ', Qt::SkipEmptyParts)) game.write(name, "x");
        const GameDirPlan plan = planGameDir(game.path(), installed);
        EXPECT_EQ(plan.holdsGame, c.holdsGame);
        EXPECT_EQ(notAGameDirQuestion(plan).isEmpty(), c.holdsGame);
        if (!c.holdsGame) {
            EXPECT_TRUE(notAGameDirQuestion(plan).contains(game.path()));
        }
    }
}

TEST(ReadyGameDir, AMissingDirectoryOrProgramIsReportedInGermanBeforeAnythingIsWritten)
{
    GameDir game;
    const QString levrado = game.installStandIn(QStringLiteral("installed-levrado"));
    const struct {
        QString gameDir;
        QString program;
        const char* message;
    } cases[] = {
        {game.file(QStringLiteral("nowhere")), levrado, "gibt es nicht"},
        {game.file(QStringLiteral("MYMAP.MAP")), levrado, "gibt es nicht"},  // a file, not a directory
        {game.path(), game.file(QStringLiteral("not-installed")), "Levrado ist nicht installiert"},
        // As Qt's dialog hands over a directory whose name is Latin-1.
        {game.file(QStringLiteral("Spiele-\uFFFD")), levrado, "nicht UTF-8-kodiert"},
    };
    game.write(QStringLiteral("MYMAP.MAP"), "x");
    ASSERT_EQ(::mkdir(game.fileBytes("Spiele-\xe4").constData(), 0755), 0);
    for (const auto& c : cases) {
        try {
            planGameDir(c.gameDir, c.program);
            ADD_FAILURE() << "no error for " << c.gameDir.toStdString();
        } catch (const GameDirSetupError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(game.file(QStringLiteral("levrado"))));
    ::rmdir(game.fileBytes("Spiele-\xe4").constData());
}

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
    EXPECT_EQ(no.exitCode, 0);
    EXPECT_TRUE(no.output.startsWith(QStringLiteral("? Im Verzeichnis ") + gameDir)) << no.output.toStdString();
    EXPECT_FALSE(QFileInfo(gameDir + QStringLiteral("/levrado")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home));
    EXPECT_TRUE(GameDir::neverLaunched(declined));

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
        const QString entry = c.applications + u'/' + gameDirDesktopFileName(gameDir);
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
    EXPECT_EQ(filesUnder(home), QStringList{cases[0].applications + u'/' + gameDirDesktopFileName(gameDir)});
}
