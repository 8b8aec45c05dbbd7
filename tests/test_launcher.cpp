// Starting outside programs: the shell's search, and what a started program receives.
#include "GameDir.h"

#include "common/launch/GamePrograms.h"
#include "common/launch/Launcher.h"
#include "common/fs/IoError.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLaunchReporter([this](const QString& message) { messages.append(message); });
    }
    // The reporter's lambda holds this fixture's address, so it has to go before the fixture does;
    // a later launch would otherwise append to a destroyed list.
    void TearDown() override { setLaunchReporter({}); }

    GameDir game;
    QStringList messages;
};

}  // namespace

// Both places to search are passed in, so the cases depend on these two directories alone. A name
// found in neither gives an empty result, which is what encodeName makes of the null QString
// expected for setup.exe.
TEST_F(Launcher, SearchesTheCurrentDirectoryWithoutRegardToCaseThenPath)
{
    QTemporaryDir pathDir;
    // Upper case on disk, lower case in the requests: the answer has to carry the spelling on
    // disk, because that is the name the file system can open.
    game.installStandIn(QStringLiteral("BUILD.EXE"));
    game.installStandIn(QStringLiteral("duke3d.exe"), pathDir.path());
    game.installStandIn(QStringLiteral("kextract"), pathDir.path());
    // The path holds the exact name kextract, this directory only kextract.exe. Expecting the
    // latter shows that completing the extension here comes before an exact match along the path.
    game.installStandIn(QStringLiteral("kextract.exe"));
    const QString here = game.path();
    const QString path = pathDir.path();
    const struct {
        const char* program;
        QString expected;
    } cases[] = {
        {"build", game.file(QStringLiteral("BUILD.EXE"))},       // completed, case ignored
        {"build.exe", game.file(QStringLiteral("BUILD.EXE"))},
        {"duke3d.exe", pathDir.filePath(QStringLiteral("duke3d.exe"))},  // not here: PATH
        {"duke3d", pathDir.filePath(QStringLiteral("duke3d.exe"))},
        {"kextract", game.file(QStringLiteral("kextract.exe"))},  // the current directory first
        {"setup.exe", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findProgram(QString::fromLatin1(c.program), QFile::encodeName(here), QFile::encodeName(path)),
                  QFile::encodeName(c.expected))
            << c.program;
    }
}

// The files are added from the weakest candidate to the strongest and none is removed, so each new
// answer has to beat those already there: tool.exe over tool.bat, then tool.com over both, and
// last the bare name tool over all three.
TEST_F(Launcher, CompletesExtensionsInTheOrderComExeBat)
{
    game.installStandIn(QStringLiteral("tool.bat"));
    game.installStandIn(QStringLiteral("tool.exe"));
    // With an empty search path only the game directory can supply the answer.
    EXPECT_EQ(findProgram(QStringLiteral("tool"), QFile::encodeName(game.path()), {}),
              QFile::encodeName(game.file(QStringLiteral("tool.exe"))));
    game.installStandIn(QStringLiteral("tool.com"));
    EXPECT_EQ(findProgram(QStringLiteral("tool"), QFile::encodeName(game.path()), {}),
              QFile::encodeName(game.file(QStringLiteral("tool.com"))));
    game.installStandIn(QStringLiteral("tool"));
    EXPECT_EQ(findProgram(QStringLiteral("tool"), QFile::encodeName(game.path()), {}),
              QFile::encodeName(game.file(QStringLiteral("tool"))));
}

TEST_F(Launcher, StartedProgramReceivesItsArgumentsInTheCurrentDirectory)
{
    const QString standIn = game.installStandIn(QStringLiteral("duke3d.exe"));
    // 7 + 90 + 10 = 107 characters, all of which have to arrive in one argument.
    const QString longPath = QStringLiteral("/games/") + QString(90, u'x') + QStringLiteral("/MYMAP.MAP");
    // Each start is recorded before the next, so that the records keep the starts' order.
    StartProgram(QStringLiteral("duke3d.exe"), QStringLiteral("-map ") + longPath);
    (void)GameDir::launches(standIn, 1);
    // No parameters must mean an empty argument list, not a list holding one empty string.
    StartProgram(QStringLiteral("duke3d.exe"), QString());
    (void)GameDir::launches(standIn, 2);
    // The name holds a blank, both kinds of quotes and characters a shell would act on. It must
    // arrive as a single argument with every character in place, which it could not if a shell
    // expanded it on the way.
    StartProgram(QStringLiteral("duke3d.exe"),
                 QStringLiteral("-map ") + quoteArgument(QStringLiteral("/my games/a;$(rm -rf x)`id`'q\"m.map")));
    const QList<Launch> launches = GameDir::launches(standIn, 3);
    ASSERT_EQ(launches.size(), 3);
    // The recorded directory has its symbolic links resolved, so the expected one is made
    // canonical too; a temporary directory reached through a link would differ otherwise.
    for (const Launch& launch : launches) EXPECT_EQ(launch.cwd, QDir(game.path()).canonicalPath());
    EXPECT_EQ(launches[0].args, (QStringList{QStringLiteral("-map"), longPath}));
    EXPECT_TRUE(launches[1].args.isEmpty());
    EXPECT_EQ(launches[2].args,
              (QStringList{QStringLiteral("-map"), QStringLiteral("/my games/a;$(rm -rf x)`id`'q\"m.map")}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Launcher, ReportsAProgramThatCannotBeFoundOrStarted)
{
    StartProgram(QStringLiteral("levrado-no-such-program"), QString());
    // This program exists by name but its content cannot be run, so the failure comes from
    // starting it and not from the search. Its message is checked only for the quoted name.
    game.write(QStringLiteral("editart.exe"), "not a program");
    StartProgram(QStringLiteral("editart.exe"), QString());
    // An assertion, because the lines below index the list; it also shows that each failed start
    // reports exactly once.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], programNotFoundMessage(QStringLiteral("levrado-no-such-program")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\"levrado-no-such-program\"")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("\"editart.exe\"")));
}

TEST_F(Launcher, AMissingGameProgramWithThePortThereSaysHowToReadyThePortOnASecondLine)
{
    // Edit, Play and the two multiplayer tests, each without its game program.
    const ProgramCall calls[] = {
        GamePrograms::editLevel("MYMAP"),
        GamePrograms::playLevel(game.fileBytes("MYMAP.MAP")),
        GamePrograms::virtualMultiplayerTest(QStringLiteral("/q2"), "MYMAP"),
        GamePrograms::networkMultiplayerTest("MYMAP"),
    };
    // The two extra directories serve in turn as the search path: tools offers only the setup
    // command, portOnPath only a port. That lets each of the three situations below be made
    // without touching the process's environment.
    GameDir tools;  // levrado-einrichten where Levrado is installed, and a port along the path
    const QString einrichten = tools.installStandIn(QStringLiteral("levrado-einrichten"));
    GameDir portOnPath;
    portOnPath.installStandIn(QStringLiteral("eduke32"));
    const QByteArray dir = game.pathBytes();
    const QString readme = QStringLiteral("steht in der README von Levrado, Abschnitt „I play with EDuke32“.");
    // Every call goes through three situations: no port, a port without the setup command, and
    // both together. The first line of the message is the same box each time; only what follows it
    // changes.
    for (const ProgramCall& call : calls) {
        SCOPED_TRACE(call.program.toStdString());
        const QString box = programNotFoundMessage(call.program);
        // No port: the box as it always was.
        EXPECT_EQ(planLaunch(call.program, call.parameters, dir, tools.pathBytes()).message, box);
        // The port along the path, levrado-einrichten not installed: the README's section.
        QString message = planLaunch(call.program, call.parameters, dir, portOnPath.pathBytes()).message;
        EXPECT_TRUE(message.startsWith(box + u'\n')) << message.toStdString();
        EXPECT_TRUE(message.endsWith(readme)) << message.toStdString();
        // The port in the game directory, levrado-einrichten installed: the command.
        game.installStandIn(QStringLiteral("mapster32"));
        // Here the port lies in the game directory and the command on the path, so the second line
        // can name the command's full path and the game directory as its argument.
        message = planLaunch(call.program, call.parameters, dir, tools.pathBytes()).message;
        EXPECT_EQ(message, box + QStringLiteral("\nEDuke32 ist da, aber Levrados Begleitskripte dafür fehlen hier. "
                                                "Einrichten mit: %1 %2")
                                     .arg(einrichten, game.path()));
        // The next call has to start without a port again; left in place, this file would give its
        // first check a second line.
        QFile::remove(game.file(QStringLiteral("mapster32")));
    }
    // A program that is none of the game's: no second line, port or not.
    EXPECT_EQ(planLaunch(QStringLiteral("levrado-no-such-program"), QString(), dir, portOnPath.pathBytes()).message,
              programNotFoundMessage(QStringLiteral("levrado-no-such-program")));
}

// A text without blanks or quotes comes back unchanged, one with a blank comes back inside double
// quotes.
TEST(QuoteArgument, QuotesOnlyTextsWithBlanksOrQuotes)
{
    EXPECT_EQ(quoteArgument(QStringLiteral("/games/duke3d/MYMAP.MAP")), QStringLiteral("/games/duke3d/MYMAP.MAP"));
    EXPECT_EQ(quoteArgument(QStringLiteral("/my games/a.map")), QStringLiteral("\"/my games/a.map\""));
}

// With every file descriptor taken, starting a program says the real cause: the standard
// I/O error "too many open files", not that the program could not be executed.
TEST_F(Launcher, TooManyOpenFilesIsReportedAsSuch)
{
    game.installStandIn(QStringLiteral("tool"));
    // The descriptor limit and the exhausted table belong to the child alone, so the test process
    // and later tests keep theirs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends a child that hangs: the signal kills it, WIFEXITED is then false and the parent
        // fails instead of waiting for ever.
        alarm(10);
        // The undefined-behaviour sanitizer needs a descriptor the first time it checks a
        // type: it meets the error type once before none are left.
        try {
            throw EInOutError(IoCode::TooManyOpenFiles);
        } catch (const EInOutError&) {
        }
        // A low limit, soft and hard alike, lets the loop below use up the table after a few dozen
        // opens. The descriptors are deliberately never closed.
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(90);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        try {
            StartProgram(QStringLiteral("tool"), QString());
        } catch (const EInOutError& error) {
            // The exit status carries the verdict: the error's own code if the text is right and
            // nothing was reported, 91 if not, 92 if no error was thrown, 90 if the limit could
            // not be set. _exit keeps the child from going through the fixture's teardown and the
            // remaining tests as a second copy of the test program.
            _exit(messages.isEmpty() && error.message() == QStringLiteral("Zu viele geöffnete Dateien") ? error.code() : 91);
        }
        _exit(92);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), IoCode::TooManyOpenFiles);
    EXPECT_TRUE(GameDir::neverLaunched(game.file(QStringLiteral("tool"))));
}

// Program, parameters and working directory reach the program as the file system's bytes,
// even where they are not UTF-8.
TEST_F(Launcher, ArgumentsAndTheDirectoryThatAreNotUtf8PassUnchanged)
{
    // The bytes are appended after encoding, since a lone 0xE9 or 0xE0 is no UTF-8 and would not
    // survive being decoded into a QString in the ordinary way.
    const QByteArray dir = QFile::encodeName(game.path()) + "/d\xe9j\xe0";
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    // Installed in the game directory while the start happens one level below, hence the full path
    // in the call.
    const QString standIn = game.installStandIn(QStringLiteral("tool"));
    ASSERT_EQ(::chdir(dir.constData()), 0);
    StartProgram(standIn, argumentText("caf\xe9.map") + QStringLiteral(" \"x y\""));
    ASSERT_EQ(::chdir(QFile::encodeName(game.path()).constData()), 0);
    const QList<Launch> launches = GameDir::launches(standIn);
    ASSERT_EQ(launches.size(), 1);
    // Only the parent is made canonical through Qt; the last part is added as raw bytes for the
    // same reason as above.
    EXPECT_EQ(launches[0].rawCwd, QFile::encodeName(QDir(game.path()).canonicalPath()) + "/d\xe9j\xe0");
    EXPECT_EQ(launches[0].rawArgs, (QList<QByteArray>{"caf\xe9.map", "x y"}));
    EXPECT_TRUE(messages.isEmpty());
    ::rmdir(dir.constData());
}

TEST(ArgumentText, CarriesEveryByteSequenceAndBack)
{
    // Next to plain and valid names there are a lone Latin-1 byte, bytes UTF-8 never uses, the
    // encoding of U+FFFD itself, a surrogate, an overlong form and a character cut short. U+FFFD
    // matters because a real one must not be confused with a replaced byte. The last literal is
    // split because the hex escape would otherwise take in the b.
    const QByteArray cases[] = {"", "plain.map", "caf\xc3\xa9", "caf\xe9", "\xff\xfe", "\xef\xbf\xbd", "\xed\xa0\x80",
                                "\xc0\xaf", "\xf0\x9f\x98\x80x\xf0\x9f", "a\x80" "b"};
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(argumentBytes(argumentText(bytes)), bytes) << bytes.toHex().constData();
    }
    EXPECT_EQ(argumentText("caf\xc3\xa9"), QStringLiteral("café"));
    // The text for display puts U+FFFD in place of the byte, so unlike argumentText it cannot be
    // turned back into the name.
    EXPECT_EQ(shownName("caf\xe9"), QStringLiteral("caf\uFFFD"));
}
