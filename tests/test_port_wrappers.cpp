// The wrappers for the EDuke32 family of native ports (ports/eduke32/), copied into a game
// directory whose path holds a blank and started by Levrado's commands. The stand-in ports
// (tests/ports/eduke32-stand-in.sh) keep to the real port's rules: "-" switches only, a
// change into $HOME/.config/eduke32 without -usecwd, a level's name looked up in the search
// paths only. The programs Levrado starts get a home inside the test's directory, with an
// older copy of the level in the port's folder there. Stand-in dialog programs record the
// messages meant for the screen.
#include "GameDir.h"

#include "common/launch/GamePrograms.h"
#include "common/launch/Launcher.h"
#include "common/levels/LevelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

// A dialog program: records its arguments and what it reads, one call per line block.
const QByteArray kStandInDialog = R"SH(#!/bin/sh
{ printf 'args'; printf ' [%s]' "$@"; printf '\n'; if [ "$(basename "$0")" = xmessage ]; then cat; fi; printf 'end\n'; } >> "$0.log"
)SH";

// What a stand-in port recorded (see the stand-in's header).
struct PortRun {
    QStringList got;
    QStringList ignored;
    QString loaded;
    QString notFound;
    QString saved;
    QString settings;
    QString cwd;
    bool startWindow = false;
};

QByteArray waitForLog(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes;
    while (timer.elapsed() < 10000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        if (bytes.endsWith("end\n")) break;
        QThread::msleep(20);
    }
    return bytes;
}

PortRun portRun(const QString& portPath)
{
    PortRun run;
    for (const QByteArray& line : waitForLog(portPath + QStringLiteral(".log")).split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QString key = text.section(u' ', 0, 0);
        const QString value = text.section(u' ', 1);
        if (key == QLatin1String("got")) run.got.append(value);
        if (key == QLatin1String("ignored")) run.ignored.append(value);
        if (key == QLatin1String("loaded")) run.loaded = value;
        if (key == QLatin1String("notfound")) run.notFound = value;
        if (key == QLatin1String("saved")) run.saved = value;
        if (key == QLatin1String("settings")) run.settings = value;
        if (key == QLatin1String("cwd")) run.cwd = value;
        if (key == QLatin1String("startwindow")) run.startWindow = true;
    }
    return run;
}

void writeProgram(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QByteArray standInPort()
{
    QFile file(QStringLiteral(LEVRADO_PORT_STAND_IN));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
}

const QStringList kGameSwitches{QStringLiteral("-usecwd"), QStringLiteral("-nosetup")};

}  // namespace

class PortWrappers : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLaunchReporter([this](const QString& message) { messages.append(message); });
        dir = game.file(QStringLiteral("Meine Spiele"));
        bin = game.file(QStringLiteral("bin"));
        home = game.file(QStringLiteral("home"));
        portFolder = home + QStringLiteral("/.config/eduke32");
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(portFolder));
        // The user's step: copy the folder's files into the game directory.
        const QDir ports(QStringLiteral(LEVRADO_PORTS_DIR "/eduke32"));
        for (const QString& name : ports.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(ports.filePath(name), dir + u'/' + name)) << name.toStdString();
        }
        // Only what the wrappers and stand-ins need besides the shell's own commands: no
        // dialog program of the machine running the test may answer.
        for (const char* tool : {"dirname", "basename", "iconv", "fold", "cat", "readlink", "tr", "mkdir", "od", "grep",
                                 "head", "hostname", "sleep", "mv", "rm"}) {
            const QString target = QStringLiteral("/usr/bin/") + QLatin1String(tool);
            ASSERT_TRUE(QFile::link(QFile::exists(target) ? target : QStringLiteral("/bin/") + QLatin1String(tool),
                                    bin + u'/' + QLatin1String(tool)));
        }
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin));
        // The wrappers show messages only where there is a display; the stand-in dialog
        // programs need none. The started programs get a home of their own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":stand-in"));
        environment.insert(QStringLiteral("HOME"), home);
        setLaunchEnvironment(environment);
        ASSERT_TRUE(QDir::setCurrent(dir));
        level = dir + QStringLiteral("/MYMAP.MAP");
        writeFile(level, "the level in the game directory\n");
        // An older copy in the port's own folder, and the game's settings from an earlier
        // start in the game directory.
        writeFile(portFolder + QStringLiteral("/MYMAP.MAP"), "an older copy\n");
        writeFile(dir + QStringLiteral("/eduke32.cfg"), "earlier settings\n");
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        setLaunchReporter({});
        setLaunchEnvironment(std::nullopt);
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    QString port(const QString& name, const QString& where = QString())
    {
        const QString path = (where.isEmpty() ? bin : where) + u'/' + name;
        writeProgram(path, standInPort());
        return path;
    }
    QString dialog(const QString& name)
    {
        const QString path = bin + u'/' + name;
        writeProgram(path, kStandInDialog);
        return path;
    }
    // Nothing but the older copy in the port's own folder: no settings, no saved level.
    void expectPortFolderUntouched()
    {
        EXPECT_EQ(QDir(portFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("MYMAP.MAP")});
        EXPECT_EQ(contents(portFolder + QStringLiteral("/MYMAP.MAP")), QByteArrayLiteral("an older copy\n"));
    }

    GameDir game;
    QString dir, bin, home, portFolder, level;
    QByteArray savedPath;
    QStringList messages;
};

struct CommandCase {
    const char* what;
    ProgramCall call;
    const char* port;
    QStringList expected;
    QString loaded;  // the level file in the game directory the port loads
    bool startWindow;
};

TEST_F(PortWrappers, EveryCommandReachesThePortAndItsLevelInTheGameDirectory)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    const QString mapster32 = port(QStringLiteral("mapster32"));
    const QString umlauts = QStringLiteral("Mein Level für Drei.MAP");
    writeFile(dir + u'/' + umlauts, "a level named with blanks and umlauts\n");
    const QString mymap = QStringLiteral("MYMAP.MAP");
    const QList<CommandCase> cases = {
        {"play", GamePrograms::playLevel(QFile::encodeName(level)), "eduke32",
         kGameSwitches + QStringList{"-map", mymap}, mymap, false},
        {"play a level named with blanks and umlauts", GamePrograms::playLevel(QFile::encodeName(dir + u'/' + umlauts)),
         "eduke32", kGameSwitches + QStringList{"-map", umlauts}, umlauts, false},
        {"start the game", GamePrograms::startGame(), "eduke32", kGameSwitches, {}, false},
        {"shipped level",
         GamePrograms::playShippedLevel(QStringLiteral("11"), QStringLiteral("4")),
         "eduke32",
         kGameSwitches + QStringList{"-l11", "-v4"},
         {},
         false},
        {"virtual test as designed",
         GamePrograms::virtualMultiplayerTest(GamePrograms::virtualTestOptions(true, QStringLiteral("5"), false),
                                              QByteArrayLiteral("MYMAP")),
         "eduke32", kGameSwitches + QStringList{"-q5", "-map", mymap}, mymap, false},
        {"virtual test, no monsters, simulated players act",
         GamePrograms::virtualMultiplayerTest(GamePrograms::virtualTestOptions(false, QStringLiteral("8"), true),
                                              QByteArrayLiteral("MYMAP")),
         "eduke32", kGameSwitches + QStringList{"-m", "-q8", "-a", "-map", mymap}, mymap, false},
        // Mapster32 has no switch against its start window.
        {"edit", GamePrograms::editLevel(QByteArrayLiteral("MYMAP")), "mapster32", {"-usecwd", mymap}, mymap, true},
        {"game setup", GamePrograms::gameSetup(), "eduke32", {"-usecwd", "-setup"}, {}, true},
        {"editor setup", GamePrograms::editorSetup(), "mapster32", {"-usecwd", "-setup"}, {}, true},
    };
    for (const CommandCase& c : cases) {
        const QString portPath = QLatin1String(c.port) == QLatin1String("eduke32") ? eduke32 : mapster32;
        QFile::remove(portPath + QStringLiteral(".log"));
        StartProgram(c.call);
        const PortRun run = portRun(portPath);
        EXPECT_EQ(run.got, c.expected) << c.what;
        EXPECT_EQ(run.ignored, QStringList()) << c.what;
        EXPECT_EQ(run.loaded, c.loaded.isEmpty() ? QString() : dir + u'/' + c.loaded) << c.what;
        if (!c.loaded.isEmpty()) {
            EXPECT_EQ(run.notFound, QString()) << c.what;
        }
        EXPECT_EQ(run.startWindow, c.startWindow) << c.what;
        EXPECT_EQ(run.cwd, dir) << c.what;
        EXPECT_EQ(run.settings, dir + u'/' + QLatin1String(c.port) + QStringLiteral(".cfg")) << c.what;
    }
    expectPortFolderUntouched();
    EXPECT_EQ(messages, QStringList());
}

TEST_F(PortWrappers, TheEditorSavesItsLevelInTheGameDirectory)
{
    const QString mapster32 = port(QStringLiteral("mapster32"));
    StartProgram(GamePrograms::editLevel(QByteArrayLiteral("MYMAP")));
    PortRun run = portRun(mapster32);
    EXPECT_EQ(run.loaded, level);
    EXPECT_EQ(run.saved, level);
    EXPECT_EQ(contents(level), QByteArrayLiteral("the level in the game directory\nsaved by mapster32\n"));

    // A new level, and the editor without a level: the board the editor names itself is
    // saved where Levrado lists it.
    const ProgramCall newLevels[] = {GamePrograms::newLevel(), GamePrograms::editLevel(QByteArray())};
    for (const ProgramCall& call : newLevels) {
        QFile::remove(mapster32 + QStringLiteral(".log"));
        QFile::remove(dir + QStringLiteral("/newboard.map"));
        StartProgram(call);
        run = portRun(mapster32);
        EXPECT_EQ(run.notFound, QStringLiteral("newboard.map")) << call.program.toStdString();
        EXPECT_EQ(run.saved, dir + QStringLiteral("/newboard.map")) << call.program.toStdString();
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/newboard.map"))) << call.program.toStdString();
    }
    expectPortFolderUntouched();
}

// Without the wrappers' care the stand-in behaves as the real port did: a full path is not
// found, a bare name finds the older copy, and the editor would save in the port's folder.
TEST_F(PortWrappers, TheStandInPortFollowsThePortsOwnRules)
{
    const QString eduke32 = port(QStringLiteral("eduke32"), dir);
    StartProgram(QStringLiteral("eduke32"), QStringLiteral("-map ") + quoteArgument(level));
    PortRun run = portRun(eduke32);
    EXPECT_EQ(run.loaded, QString());
    EXPECT_EQ(run.notFound, level);
    EXPECT_EQ(run.cwd, portFolder);
    EXPECT_TRUE(run.startWindow);

    QFile::remove(eduke32 + QStringLiteral(".log"));
    StartProgram(QStringLiteral("eduke32"), QStringLiteral("-map MYMAP.MAP -nosetup"));
    run = portRun(eduke32);
    EXPECT_EQ(run.loaded, portFolder + QStringLiteral("/MYMAP.MAP"));
    EXPECT_EQ(run.settings, portFolder + QStringLiteral("/eduke32.cfg"));
}

TEST_F(PortWrappers, ALevelInAnotherDirectoryIsLoadedFromThere)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    const QString mapster32 = port(QStringLiteral("mapster32"));
    const QString other = dir + QStringLiteral("/Andere Level");
    ASSERT_TRUE(QDir().mkpath(other));
    writeFile(other + QStringLiteral("/MYMAP.MAP"), "the other level\n");

    StartProgram(QStringLiteral("duke3d.exe"),
                 QStringLiteral("-map ") + quoteArgument(other + QStringLiteral("/MYMAP.MAP")));
    PortRun run = portRun(eduke32);
    EXPECT_EQ(run.loaded, other + QStringLiteral("/MYMAP.MAP"));
    EXPECT_EQ(run.cwd, other);
    // The game's data in the game directory stays reachable.
    EXPECT_EQ(run.got.mid(run.got.size() - 2), (QStringList{QStringLiteral("-j"), dir}));

    StartProgram(QStringLiteral("build.exe"), quoteArgument(other + QStringLiteral("/MYMAP.MAP")));
    run = portRun(mapster32);
    EXPECT_EQ(run.loaded, other + QStringLiteral("/MYMAP.MAP"));
    EXPECT_EQ(run.saved, other + QStringLiteral("/MYMAP.MAP"));
    EXPECT_EQ(contents(level), QByteArrayLiteral("the level in the game directory\n"));
}

TEST_F(PortWrappers, SwitchValuesPassUnchangedAndOnlyWholeSwitchesAreTranslated)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    // Values that look like switches, after switches spelt in either case; other texts
    // that begin with "/".
    StartProgram(QStringLiteral("duke3d.exe"), QStringLiteral("-cfg /a -J /l1 -name /q4 -GRP /v2 -x /m -Game_Dir /m2 "
                                                              "/l1 /L2 /v /q12 /m3x /x1 /a/b /ab \"/l 1\" // /"));
    const PortRun run = portRun(eduke32);
    EXPECT_EQ(run.got, kGameSwitches + QStringList({"-cfg", "/a", "-J", "/l1", "-name", "/q4", "-GRP", "/v2", "-x",
                                                    "/m", "-Game_Dir", "/m2", "-l1", "-L2", "-v", "-q12"}));
    EXPECT_EQ(run.ignored, (QStringList{"/m3x", "/x1", "/a/b", "/ab", "/l 1", "//", "/"}));
}

TEST_F(PortWrappers, ThePortBesideTheWrappersWinsOverThePath)
{
    const QString onPath = port(QStringLiteral("eduke32"));
    const QString beside = port(QStringLiteral("eduke32"), dir);
    StartProgram(GamePrograms::playShippedLevel(QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_EQ(portRun(beside).got, kGameSwitches + QStringList({"-l1", "-v2"}));
    EXPECT_FALSE(QFile::exists(onPath + QStringLiteral(".log")));
}

// The wrappers linked into a game directory (not copied): each finds the shared script
// beside its own file and the port beside the link, whatever the directory's name.
TEST_F(PortWrappers, LinkedWrappersWorkInAnyDirectory)
{
    const QString onPath = port(QStringLiteral("eduke32"));
    const QString zenity = dialog(QStringLiteral("zenity"));
    const QDir ports(QStringLiteral(LEVRADO_PORTS_DIR "/eduke32"));
    for (const QString& name : {QStringLiteral("Verlinkt"), QStringLiteral("Zeilenende\n")}) {
        SCOPED_TRACE(name.toStdString());
        const QString linked = game.file(name);
        ASSERT_TRUE(QDir().mkpath(linked));
        for (const QString& wrapper : ports.entryList({QStringLiteral("*.exe")}, QDir::Files)) {
            ASSERT_TRUE(QFile::link(ports.filePath(wrapper), linked + u'/' + wrapper));
        }
        const QString beside = port(QStringLiteral("eduke32"), linked);
        ASSERT_TRUE(QDir::setCurrent(linked));
        StartProgram(GamePrograms::playShippedLevel(QStringLiteral("1"), QStringLiteral("2")));
        EXPECT_EQ(portRun(beside).got, kGameSwitches + QStringList({"-l1", "-v2"}));
        EXPECT_FALSE(QFile::exists(onPath + QStringLiteral(".log")));

        QFile::remove(zenity + QStringLiteral(".log"));
        StartProgram(GamePrograms::artEditor());
        EXPECT_TRUE(waitForLog(zenity + QStringLiteral(".log")).contains("EDITART"));
    }
    EXPECT_EQ(messages, QStringList());
}

TEST_F(PortWrappers, ThePortsExtractorGetsTheArchiveAndThePattern)
{
    const QString kextract = port(QStringLiteral("kextract"));
    QFile(dir + QStringLiteral("/DUKE3D.GRP")).open(QIODevice::WriteOnly);
    StartProgram(GamePrograms::extractShipped(QStringLiteral("E2L*.MAP")));
    const PortRun run = portRun(kextract);
    EXPECT_EQ(run.got, (QStringList{"DUKE3D.GRP", "E2L*.MAP"}));
    EXPECT_EQ(run.cwd, dir);
}

struct MessageCase {
    const char* what;
    ProgramCall call;
    const char* mustMention;
};

TEST_F(PortWrappers, ProgramsWithoutAPortEquivalentShowAGermanMessage)
{
    const QString zenity = dialog(QStringLiteral("zenity"));
    const QList<MessageCase> cases = {
        {"art editor", GamePrograms::artEditor(), "EDITART"},
        {"DOS extractor", GamePrograms::dosExtractor(), "PELKA"},
        {"extractor without the port's tool", GamePrograms::extractShipped(QStringLiteral("E1L1.MAP")), "kextract"},
        {"game without the port", GamePrograms::startGame(), "\"eduke32\""},
        {"editor without the port", GamePrograms::newLevel(), "\"mapster32\""},
    };
    for (const MessageCase& c : cases) {
        QFile::remove(zenity + QStringLiteral(".log"));
        StartProgram(c.call);
        const QString shown = QString::fromUtf8(waitForLog(zenity + QStringLiteral(".log")));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("args [--error] [--no-markup] [--title=Levrado] [--text="))) << c.what;
        EXPECT_TRUE(shown.contains(QLatin1String(c.mustMention))) << c.what << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral(" nicht")) || shown.contains(QStringLiteral("weder"))) << c.what;
    }
}

TEST_F(PortWrappers, WithoutZenityOrKDialogTheMessageGoesToXMessageInLatin1)
{
    const QString xmessage = dialog(QStringLiteral("xmessage"));
    StartProgram(GamePrograms::artEditor());
    const QByteArray shown = waitForLog(xmessage + QStringLiteral(".log"));
    EXPECT_TRUE(shown.startsWith("args [-title] [Levrado] [-center]")) << shown.toStdString();
    // "für" in Latin-1, the text folded into lines that fit the box.
    EXPECT_TRUE(shown.contains("f\xfcr")) << shown.toStdString();
    const QList<QByteArray> lines = shown.split('\n');
    EXPECT_GT(lines.size(), 4);
    for (const QByteArray& line : lines.mid(1)) EXPECT_LE(line.size(), 64) << line.toStdString();
}

TEST_F(PortWrappers, KDialogIsUsedWhenThereIsNoZenityAndNothingAfterIt)
{
    const QString kdialog = dialog(QStringLiteral("kdialog"));
    const QString xmessage = dialog(QStringLiteral("xmessage"));
    StartProgram(GamePrograms::dosExtractor());
    EXPECT_TRUE(waitForLog(kdialog + QStringLiteral(".log")).startsWith("args [--title] [Levrado] [--error] [PELKA"));
    // One box only, however it was closed.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(xmessage + QStringLiteral(".log")));
}

TEST_F(PortWrappers, WithoutADisplayNoDialogIsTried)
{
    const QString zenity = dialog(QStringLiteral("zenity"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    setLaunchEnvironment(environment);
    const QString eduke32 = port(QStringLiteral("eduke32"));
    StartProgram(GamePrograms::artEditor());
    StartProgram(GamePrograms::startGame());  // started after the art editor's wrapper
    EXPECT_EQ(portRun(eduke32).got, kGameSwitches);
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(zenity + QStringLiteral(".log")));
}

// A level whose name begins with "-": the port would take it as a switch, so the wrappers
// hand it on as a file ("./-dash.map"), while Levrado's own command lines stay as they are.
TEST_F(PortWrappers, ALevelNamedWithADashReachesTheEditorAndTheGameAsAFile)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    const QString mapster32 = port(QStringLiteral("mapster32"));
    const QString dash = dir + QStringLiteral("/-dash.map");
    writeFile(dash, "a level named with a dash\n");
    const ProgramCall edit = GamePrograms::editLevel(QByteArrayLiteral("-dash"), QFile::encodeName(dash));
    EXPECT_EQ(edit.parameters, QStringLiteral("-dash.map"));
    const ProgramCall play = GamePrograms::playLevel(QFile::encodeName(dash));
    EXPECT_EQ(play.parameters, QStringLiteral("-map ") + quoteArgument(dash));
    const ProgramCall virtualTest =
        GamePrograms::virtualMultiplayerTest(GamePrograms::virtualTestOptions(true, QStringLiteral("3"), false),
                                             QByteArrayLiteral("-dash"), QFile::encodeName(dash));
    EXPECT_EQ(virtualTest.parameters, QStringLiteral(" /q3 -map -dash.map"));
    const struct {
        const char* what;
        ProgramCall call;
        QString portPath;
    } cases[] = {{"edit", edit, mapster32}, {"play", play, eduke32}, {"virtual test", virtualTest, eduke32}};
    for (const auto& c : cases) {
        QFile::remove(c.portPath + QStringLiteral(".log"));
        StartProgram(c.call);
        const PortRun run = portRun(c.portPath);
        EXPECT_EQ(run.loaded, dash) << c.what;
        EXPECT_TRUE(run.got.contains(QStringLiteral("./-dash.map"))) << c.what << ": " << run.got.join(u' ').toStdString();
    }
    EXPECT_EQ(contents(dash), QByteArrayLiteral("a level named with a dash\nsaved by mapster32\n"));

    // The stand-in reads such an argument as the port does: as a switch, not as a level.
    QFile::remove(mapster32 + QStringLiteral(".log"));
    const QString beside = port(QStringLiteral("mapster32"), dir);
    QProcess::execute(beside, {QStringLiteral("-usecwd"), QStringLiteral("-dash.map")});
    EXPECT_EQ(portRun(beside).notFound, QStringLiteral("newboard.map"));
}

// The network launcher hosts a network game on this computer: the port as the server on a
// free port with a random password, and a message that says how the others join.
TEST_F(PortWrappers, TheNetworkLauncherHostsAGameAndSaysHowTheOthersJoin)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    const QString zenity = dialog(QStringLiteral("zenity"));
    StartProgram(GamePrograms::networkMultiplayerTest(QByteArrayLiteral("MYMAP")));
    const PortRun run = portRun(eduke32);
    // The game ends as a player would end it.
    QDir().mkpath(eduke32 + QStringLiteral(".d"));
    QFile(eduke32 + QStringLiteral(".d/end-game")).open(QIODevice::WriteOnly);
    ASSERT_EQ(run.got.size(), 9) << run.got.join(u' ').toStdString();
    EXPECT_EQ(run.got.mid(0, 4), (QStringList{"-usecwd", "-nosetup", "-server", "-port"}));
    const int port = run.got[4].toInt();
    EXPECT_GT(port, 1024);
    EXPECT_EQ(run.got[5], QStringLiteral("-password"));
    const QString password = run.got[6];
    EXPECT_EQ(password.size(), 10);
    EXPECT_EQ(run.got.mid(7), (QStringList{"-map", "MYMAP.MAP"}));
    EXPECT_EQ(run.loaded, level);
    const QString shown = QString::fromUtf8(waitForLog(zenity + QStringLiteral(".log")));
    EXPECT_TRUE(shown.contains(QStringLiteral("eduke32 -connect ADRESSE:%1 -password %2").arg(port).arg(password)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("MYMAP.MAP")));
    expectPortFolderUntouched();
}

// The message appears once the server listens (its start can take a while), and names an
// address only where the computer has one.
TEST_F(PortWrappers, TheHostMessageWaitsUntilTheServerListensAndNamesNoAddressWhereThereIsNone)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    const QString zenity = dialog(QStringLiteral("zenity"));
    QFile::remove(bin + QStringLiteral("/hostname"));
    writeProgram(bin + QStringLiteral("/hostname"), "#!/bin/sh\necho\n");  // in no network
    const QString meeting = eduke32 + QStringLiteral(".d");
    QDir().mkpath(meeting);
    QFile(meeting + QStringLiteral("/listen-later")).open(QIODevice::WriteOnly);
    StartProgram(GamePrograms::networkMultiplayerTest(QByteArrayLiteral("MYMAP")));
    const PortRun run = portRun(eduke32);
    ASSERT_EQ(run.got.size(), 9) << run.got.join(u' ').toStdString();
    QThread::msleep(1000);
    EXPECT_FALSE(QFile::exists(zenity + QStringLiteral(".log")));
    QFile(meeting + QStringLiteral("/listen")).open(QIODevice::WriteOnly);
    const QString shown = QString::fromUtf8(waitForLog(zenity + QStringLiteral(".log")));
    QFile(meeting + QStringLiteral("/end-game")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(shown.contains(QStringLiteral("eduke32 -connect ADRESSE:%1 -password %2").arg(run.got[4], run.got[6])))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("eine Adresse dieses Rechners:"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("hostname -I"))) << shown.toStdString();
}

// The multiplayer window tells the game its pages start as the commands find it: the shipped
// wrappers for the game and the network launcher are the port, a DOS program or one that is
// not there the DOS game.
TEST_F(PortWrappers, TheWrappersAreToldAsThePort)
{
    const QByteArray gameDir = QFile::encodeName(dir);
    const QByteArray searchPath = QFile::encodeName(bin);
    const QString dosGame = QStringLiteral("DUKE3D.EXE");
    for (const ProgramCall& call : {GamePrograms::virtualMultiplayerTest(QStringLiteral("/q2"), "MYMAP"),
                                    GamePrograms::networkMultiplayerTest("MYMAP")}) {
        EXPECT_EQ(gameStartedBy(call.program, gameDir, searchPath), StartedGame::Port) << call.program.toStdString();
    }
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("/duke3d.exe")));
    EXPECT_EQ(gameStartedBy(QStringLiteral("duke3d.exe"), gameDir, searchPath), StartedGame::Dos);
    writeFile(dir + u'/' + dosGame, QByteArray("MZ") + QByteArray(0x3e, '\0'));
    EXPECT_EQ(gameStartedBy(QStringLiteral("duke3d.exe"), gameDir, searchPath), StartedGame::Dos);
    // A Linux program without Levrado's mark (the port itself under the game's name).
    ASSERT_TRUE(QFile::remove(dir + u'/' + dosGame));
    writeProgram(dir + QStringLiteral("/duke3d.exe"), "#!/bin/sh\necho a port\n");
    EXPECT_EQ(gameStartedBy(QStringLiteral("duke3d.exe"), gameDir, searchPath), StartedGame::Dos);
}
