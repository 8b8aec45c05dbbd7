// The wrappers for the EDuke32 family of native ports (ports/eduke32/), copied into a game
// directory whose path holds a blank and started by Levrado's commands. Stand-in ports take
// only "-" switches, as the real ports do on Linux, and record what they got and what they
// ignored; stand-in dialog programs record the messages meant for the screen.
#include "GameDir.h"

#include "common/GamePrograms.h"
#include "common/Launcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

// A port on Linux: "-" switches (-map and a few others take the next argument as their
// value), file arguments by their extension; everything else it ignores. One line per
// argument: "got <argument>" or "ignored <argument>", then "cwd <directory>" and "end".
const QByteArray kStandInPort = R"SH(#!/bin/sh
log="$0.log"
takes_value=
for argument do
    if [ -n "$takes_value" ]; then
        takes_value=
        printf 'got %s\n' "$argument" >> "$log"
        continue
    fi
    case $argument in
        -map|-cfg|-g|-h|-j|-d|-x) takes_value=yes; printf 'got %s\n' "$argument" >> "$log" ;;
        -*) printf 'got %s\n' "$argument" >> "$log" ;;
        *.map|*.MAP|*.grp|*.GRP|*.zip|*.con|*.def) printf 'got %s\n' "$argument" >> "$log" ;;
        *) printf 'ignored %s\n' "$argument" >> "$log" ;;
    esac
done
printf 'cwd %s\nend\n' "$(pwd)" >> "$log"
)SH";

// A dialog program: records its arguments and what it reads, one call per line block.
const QByteArray kStandInDialog = R"SH(#!/bin/sh
{ printf 'args'; printf ' [%s]' "$@"; printf '\n'; if [ "$(basename "$0")" = xmessage ]; then cat; fi; printf 'end\n'; } >> "$0.log"
)SH";

struct PortRun {
    QStringList got;
    QStringList ignored;
    QString cwd;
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
        if (text.startsWith(QLatin1String("got "))) run.got.append(text.mid(4));
        if (text.startsWith(QLatin1String("ignored "))) run.ignored.append(text.mid(8));
        if (text.startsWith(QLatin1String("cwd "))) run.cwd = text.mid(4);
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

}  // namespace

class PortWrappers : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLaunchReporter([this](const QString& message) { messages.append(message); });
        dir = game.file(QStringLiteral("Meine Spiele"));
        bin = game.file(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QDir().mkpath(bin));
        // The user's step: copy the folder's files into the game directory.
        const QDir ports(QStringLiteral(LEVRADO_PORTS_DIR "/eduke32"));
        for (const QString& name : ports.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(ports.filePath(name), dir + u'/' + name)) << name.toStdString();
        }
        // Only what the wrappers need besides the shell's own commands: no dialog program
        // of the machine running the test may answer.
        for (const char* tool : {"dirname", "basename", "iconv", "fold", "cat"}) {
            const QString target = QStringLiteral("/usr/bin/") + QLatin1String(tool);
            ASSERT_TRUE(QFile::link(QFile::exists(target) ? target : QStringLiteral("/bin/") + QLatin1String(tool),
                                    bin + u'/' + QLatin1String(tool)));
        }
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin));
        // The wrappers show messages only where there is a display; the stand-in dialog
        // programs need none.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":stand-in"));
        setLaunchEnvironment(environment);
        ASSERT_TRUE(QDir::setCurrent(dir));
        level = dir + QStringLiteral("/MYMAP.MAP");
        QFile(level).open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        setLaunchReporter({});
        setLaunchEnvironment(std::nullopt);
    }
    QString port(const QString& name, const QString& where = QString())
    {
        const QString path = (where.isEmpty() ? bin : where) + u'/' + name;
        writeProgram(path, kStandInPort);
        return path;
    }
    QString dialog(const QString& name)
    {
        const QString path = bin + u'/' + name;
        writeProgram(path, kStandInDialog);
        return path;
    }

    GameDir game;
    QString dir, bin, level;
    QByteArray savedPath;
    QStringList messages;
};

struct CommandCase {
    const char* what;
    ProgramCall call;
    const char* port;
    QStringList expected;
};

TEST_F(PortWrappers, EveryCommandReachesThePortWithNothingIgnoredAndPathsIntact)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    const QString mapster32 = port(QStringLiteral("mapster32"));
    const QList<CommandCase> cases = {
        {"play", GamePrograms::playLevel(QFile::encodeName(level)), "eduke32", {"-map", level}},
        {"start the game", GamePrograms::startGame(), "eduke32", {}},
        {"edit", GamePrograms::editLevel(QByteArrayLiteral("MYMAP")), "mapster32", {"MYMAP.MAP"}},
        {"edit without a level", GamePrograms::editLevel(QByteArray()), "mapster32", {}},
        {"new level", GamePrograms::newLevel(), "mapster32", {}},
        {"shipped level", GamePrograms::playShippedLevel(QStringLiteral("11"), QStringLiteral("4")), "eduke32",
         {"-l11", "-v4"}},
        {"virtual test as designed",
         GamePrograms::virtualMultiplayerTest(GamePrograms::virtualTestOptions(true, QStringLiteral("5"), false),
                                              QByteArrayLiteral("MYMAP")),
         "eduke32", {"-q5", "-map", "MYMAP.MAP"}},
        {"virtual test, no monsters, simulated players act",
         GamePrograms::virtualMultiplayerTest(GamePrograms::virtualTestOptions(false, QStringLiteral("8"), true),
                                              QByteArrayLiteral("MYMAP")),
         "eduke32", {"-m", "-q8", "-a", "-map", "MYMAP.MAP"}},
        // Before a track bar was touched the count can be missing.
        {"virtual test without a count",
         GamePrograms::virtualMultiplayerTest(GamePrograms::virtualTestOptions(true, QString(), false),
                                              QByteArrayLiteral("MYMAP")),
         "eduke32", {"-q", "-map", "MYMAP.MAP"}},
        {"game setup", GamePrograms::gameSetup(), "eduke32", {"-setup"}},
        {"editor setup", GamePrograms::editorSetup(), "mapster32", {"-setup"}},
    };
    for (const CommandCase& c : cases) {
        const QString portPath = QLatin1String(c.port) == QLatin1String("eduke32") ? eduke32 : mapster32;
        QFile::remove(portPath + QStringLiteral(".log"));
        StartProgram(c.call);
        const PortRun run = portRun(portPath);
        EXPECT_EQ(run.got, c.expected) << c.what;
        EXPECT_EQ(run.ignored, QStringList()) << c.what;
        EXPECT_EQ(run.cwd, dir) << c.what;
    }
    EXPECT_EQ(messages, QStringList());
}

TEST_F(PortWrappers, OnlyWholeSwitchesAreTranslatedAndNeverTheArgumentAfterMap)
{
    const QString eduke32 = port(QStringLiteral("eduke32"));
    // Levels in directories named like switches, other texts that begin with "/".
    StartProgram(QStringLiteral("duke3d.exe"),
                 QStringLiteral("-map /l1 /L2 /v /q12 /m3x /x1 /a/b /ab \"/l 1\" // / -cfg /a"));
    const PortRun run = portRun(eduke32);
    EXPECT_EQ(run.got, (QStringList{"-map", "/l1", "-L2", "-v", "-q12", "-cfg", "-a"}));
    EXPECT_EQ(run.ignored, (QStringList{"/m3x", "/x1", "/a/b", "/ab", "/l 1", "//", "/"}));
}

TEST_F(PortWrappers, ThePortBesideTheWrappersWinsOverThePath)
{
    const QString onPath = port(QStringLiteral("eduke32"));
    const QString beside = port(QStringLiteral("eduke32"), dir);
    StartProgram(GamePrograms::playShippedLevel(QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_EQ(portRun(beside).got, (QStringList{"-l1", "-v2"}));
    EXPECT_FALSE(QFile::exists(onPath + QStringLiteral(".log")));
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
        {"network launcher", GamePrograms::networkMultiplayerTest(QByteArrayLiteral("MYMAP")), "eduke32 -server"},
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
    EXPECT_EQ(portRun(eduke32).got, QStringList());
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(zenity + QStringLiteral(".log")));
}
