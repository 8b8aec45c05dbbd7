// Readying a game directory for an installed Levrado: the link, the menu entry and its
// quoting, and the whole step as a child process with a home of its own.
#include "GameDir.h"

#include "common/GameDirSetup.h"

#include <gtest/gtest.h>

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

        EXPECT_EQ(placeLevradoLink(gameDir, levrado), gameDir + QStringLiteral("/levrado"));
        const QString entry = writeGameDirDesktopEntry(gameDir, applications);
        EXPECT_EQ(QFileInfo(entry).fileName(), gameDirDesktopFileName(gameDir));

        const Finished validation = run(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
        // GLib's launcher reads Exec and Path as GNOME's menus do. GLib 2.74 looks for the
        // program before it turns "%%" back into "%", and so refuses a path holding "%".
        if (gameDir.contains(u'%')) continue;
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

TEST(LevradoLink, IsPlacedOrReplacedButAProgramOfThatNameIsKept)
{
    GameDir game;
    const QString link = game.file(QStringLiteral("levrado"));
    const QString installed = QStringLiteral("/usr/bin/levrado");

    // None there yet: a new link to the installed program.
    EXPECT_EQ(placeLevradoLink(game.path(), installed), link);
    EXPECT_EQ(linkTarget(link), installed);
    // Placed again: the same link.
    EXPECT_EQ(placeLevradoLink(game.path(), installed), link);
    EXPECT_EQ(linkTarget(link), installed);
    // A link from an earlier installation elsewhere: replaced, nothing left beside it.
    EXPECT_EQ(placeLevradoLink(game.path(), QStringLiteral("/usr/local/bin/levrado")), link);
    EXPECT_EQ(linkTarget(link), QStringLiteral("/usr/local/bin/levrado"));
    EXPECT_EQ(QDir(game.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("levrado")});

    // Levrado installed into the game directory itself: kept as it is and started.
    QFile::remove(link);
    game.write(QStringLiteral("levrado"), "program");
    EXPECT_EQ(placeLevradoLink(game.path(), installed), link);
    EXPECT_TRUE(linkTarget(link).isEmpty());
    EXPECT_EQ(game.read(QStringLiteral("levrado")), QByteArray("program"));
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
    };
    game.write(QStringLiteral("MYMAP.MAP"), "x");
    for (const auto& c : cases) {
        try {
            readyGameDir(c.gameDir, c.program);
            ADD_FAILURE() << "no error for " << c.gameDir.toStdString();
        } catch (const GameDirSetupError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(game.file(QStringLiteral("levrado"))));
}

TEST(ReadyGameDir, PutsTheEntryIntoTheApplicationsFolderOfTheUsersDataHomeAndStartsLevrado)
{
    QTemporaryDir root;
    GameDir programs;
    const QString gameDir = root.filePath(QStringLiteral("Duke 3D"));
    ASSERT_TRUE(QDir().mkpath(gameDir));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString dataHome = root.filePath(QStringLiteral("data"));

    const struct {
        const char* how;
        QString dataHome;  // XDG_DATA_HOME, unset when empty
        QString applications;
    } cases[] = {
        {"without XDG_DATA_HOME", {}, home + QStringLiteral("/.local/share/applications")},
        {"with XDG_DATA_HOME", dataHome, dataHome + QStringLiteral("/applications")},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString levrado = programs.installStandIn(QStringLiteral("levrado-%1").arg(index++));
        QProcessEnvironment environment = environmentWithHome(home);
        if (!c.dataHome.isEmpty()) environment.insert(QStringLiteral("XDG_DATA_HOME"), c.dataHome);

        const Finished setup = run(QStringLiteral(LEVRADO_GAMEDIR_SETUP_PROBE), {gameDir, levrado}, environment);
        ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
        const QString entry = c.applications + u'/' + gameDirDesktopFileName(gameDir);
        EXPECT_EQ(setup.output, entry);
        EXPECT_EQ(QFileInfo(entry).isFile(), true);
        EXPECT_EQ(linkTarget(gameDir + QStringLiteral("/levrado")), levrado);
        const QList<Launch> launches = GameDir::launches(levrado);
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches[0].cwd, gameDir);
    }
    // Nothing but the one entry in the home.
    EXPECT_EQ(filesUnder(home), QStringList{cases[0].applications + u'/' + gameDirDesktopFileName(gameDir)});
}
