// The network test with every player on this one computer (common/netplay/LocalNetGame), run
// in-process against the shipped wrappers for the EDuke32 port and a stand-in port that keeps
// to the port's rules (tests/ports/eduke32-stand-in.sh): its server and client start lines,
// the single handshake, the log lines and the fixed file names in its working directory.
// The private folders go into a temporary directory of the test's own.
#include "GameDir.h"

#include "common/config/GameConfig.h"
#include "common/launch/Launcher.h"
#include "common/netplay/LocalNetGame.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Gives an empty array for a file that can't be opened as well as for an empty one. The polling
// conditions rely on this: a log that isn't there yet just doesn't contain the text looked for,
// and the next poll tries again.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls every 20 ms on the calling thread, testing the condition before the deadline, so a
// condition that already holds succeeds at once. On a timeout it only returns false; the caller
// decides with EXPECT or ASSERT whether the test goes on.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QThread::msleep(20);
    }
    return true;
}

// The processes whose command line names `text`.
int processesMentioning(const QByteArray& text)
{
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A process may end between the listing and this line, and entries such as /proc/sys have
        // no cmdline; both fail to open and count as nothing. Arguments are separated by NUL
        // bytes, so `text` has to lie within a single argument to be found.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text)) ++count;
    }
    return count;
}

// One start of the stand-in port in a network game.
struct NetStart {
    QString role;  // "server" or "client"
    QString address;
    QString password;
    // The player's private folder, which also tells the players apart: a client started again
    // shows up with the same one.
    QString folder;
};

}  // namespace

class LocalNetTestPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = game.path();
        const QDir ports(QStringLiteral(LEVRADO_PORTS_DIR "/eduke32"));
        for (const QString& name : ports.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(ports.filePath(name), dir + u'/' + name)) << name.toStdString();
        }
        QFile::remove(dir + QStringLiteral("/eduke32"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_PORT_STAND_IN), dir + QStringLiteral("/eduke32")));
        QFile(dir + QStringLiteral("/eduke32")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        game.write(QStringLiteral("MYMAP.MAP"), "the level\n");
        game.write(QStringLiteral("duke3d.cfg"), "[Comm Setup]\r\nPlayerName = \"Tester\"\r\n");
        ASSERT_TRUE(QDir().mkpath(meeting()));
        // The players' folders go here; without a display no wrapper shows a box.
        savedTmp = qgetenv("TMPDIR");
        // Needed twice: LocalNetGame::run works inside this process and sees this variable, while
        // the programs it launches get the environment built below.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        setLaunchEnvironment(environment);
        // The defaults of the tests: the port with three players. A test changes the request
        // before it calls run.
        request.game = LocalNetGame::Game::Port;
        request.gameDir = game.pathBytes();
        request.commit = game.pathBytes() + "/commit.exe";
        request.level = "MYMAP.MAP";
        request.players = 3;
        // The lock guards the list and the atomic counter lets a watcher thread wait for a message
        // without taking it. The counter goes up after the append, so a count above 0 means that
        // the message is already in the list. The tests read the list itself only once run has
        // returned.
        options.message = [this](const QString& message) {
            const std::lock_guard lock(messagesLock);
            messages.append(message);
            ++messageCount;
        };
    }
    void TearDown() override
    {
        // A null array means that TMPDIR was not set at all; it is then unset again rather than
        // left behind as an empty value.
        if (savedTmp.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", savedTmp);
        }
        // The launch environment is not part of the fixture, so without this later tests would
        // inherit a TMPDIR that is deleted with `temp`.
        setLaunchEnvironment(std::nullopt);
    }

    QString meeting() const { return dir + QStringLiteral("/eduke32.d"); }
    void leave(const QString& name, const QByteArray& bytes = {}) const
    {
        QFile file(meeting() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QList<NetStart> starts() const
    {
        QList<NetStart> list;
        for (const QByteArray& line : contents(dir + QStringLiteral("/eduke32.net")).split('\n')) {
            const QStringList parts = QString::fromUtf8(line).split(u' ');
            if (parts.size() == 4) list.append({parts[0], parts[1], parts[2], parts[3]});
        }
        return list;
    }
    // Runs the test while `during` watches from another thread; `during` ends the first
    // player's game when it is done.
    int runWhile(const std::function<void()>& during)
    {
        // LocalNetGame::run blocks this thread until the game is over, so the watching has to
        // happen on another. `during` should use EXPECT rather than ASSERT before it leaves
        // end-game: an ASSERT would return early and leave the players running. The join keeps
        // everything the lambda captured by reference alive long enough.
        std::thread watcher(during);
        const int result = LocalNetGame::run(request, options);
        watcher.join();
        return result;
    }
    // To be called once the run has ended. It looks at three things: entries in the temporary
    // directory, hidden ones included, processes that name that directory, and ports started from
    // the game directory.
    void expectNothingLeft()
    {
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(processesMentioning(QFile::encodeName(temp.path())), 0);
        EXPECT_EQ(processesMentioning(game.pathBytes() + "/eduke32"), 0);
    }

    GameDir game;
    QTemporaryDir temp;
    QString dir;
    QByteArray savedTmp;
    LocalNetGame::Request request;
    LocalNetGame::Options options;
    QStringList messages;
    std::mutex messagesLock;
    std::atomic<int> messageCount = 0;
};

TEST_F(LocalNetTestPort, OneServerTwoClientsInPrivateFoldersAClientWhoseHandshakeFailedStartsAgain)
{
    leave(QStringLiteral("fail-once"));
    QMap<QString, QByteArray> settings;
    const int result = runWhile([&] {
        // Two clients, one of them twice: its first handshake failed.
        EXPECT_TRUE(waitFor([&] { return starts().size() >= 4; }));
        // A set of folders, because the client started again is listed twice by starts() but must
        // count once. Two folders with a successful handshake mean that both clients are in.
        EXPECT_TRUE(waitFor([&] {
            QSet<QString> joined;
            for (const NetStart& start : starts()) {
                if (contents(start.folder + QStringLiteral("/eduke32.log")).contains("succeeded.")) {
                    joined.insert(start.folder);
                }
            }
            return joined.size() == 2;
        }));
        // The settings have to be read before end-game is left, since the run removes the players'
        // folders when it ends.
        for (const NetStart& start : starts()) settings[start.folder] = contents(start.folder + "/eduke32.cfg");
        leave(QStringLiteral("end-game"));
    });
    EXPECT_EQ(result, 0);
    const QList<NetStart> list = starts();
    // One server, two clients and the one repeated start. Being an ASSERT, it also protects the
    // indexing below.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].role, QStringLiteral("server"));
    const int port = list[0].address.toInt();
    EXPECT_GT(port, 1024);
    EXPECT_GE(list[0].password.size(), 8);
    // One client started once and the other twice gives the values 1 and 2. Had the repeated start
    // been given a new folder, there would be three folders with 1 each.
    QMap<QString, int> clientStarts;  // by folder
    for (const NetStart& start : list.sliced(1)) {
        EXPECT_EQ(start.role, QStringLiteral("client"));
        EXPECT_EQ(start.address, QStringLiteral("127.0.0.1:%1").arg(port));
        EXPECT_EQ(start.password, list[0].password);
        ++clientStarts[start.folder];
    }
    // The client started again keeps its folder.
    EXPECT_EQ(QSet<int>(clientStarts.cbegin(), clientStarts.cend()), (QSet<int>{1, 2}));
    EXPECT_FALSE(clientStarts.contains(list[0].folder));
    // Each folder's settings: no start window, a window of 640 × 480, the player's name.
    const QStringList folders = QStringList{list[0].folder} + clientStarts.keys();
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(folder.startsWith(temp.path() + QStringLiteral("/levrado-")));
        const QByteArray cfg = settings.value(folder);
        EXPECT_TRUE(cfg.contains("ForceSetup = 0")) << cfg.toStdString();
        EXPECT_TRUE(cfg.contains("ScreenMode = 0\r\nScreenWidth = 640\r\nScreenHeight = 480"));
        // The player's number is what follows the last dash of the folder: a folder ending in -2
        // gives "2" and so the name "Tester 2", while player 1 keeps the plain name.
        const QString number = folder.section(u'-', -1);
        const QByteArray name = number == QLatin1String("1") ? "Tester" : "Tester " + number.toUtf8();
        EXPECT_TRUE(cfg.contains("PlayerName = \"" + name + '"')) << cfg.toStdString();
    }
    // The server loaded the level from the game directory; no start window anywhere.
    const QByteArray log = contents(dir + QStringLiteral("/eduke32.log"));
    EXPECT_TRUE(log.contains("loaded " + QFile::encodeName(dir) + "/MYMAP.MAP\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("startwindow"));
    EXPECT_EQ(messages, QStringList());
    expectNothingLeft();
}

TEST_F(LocalNetTestPort, AClientThatNeverJoinsIsNamedAndTheOthersPlayOn)
{
    request.players = 2;
    leave(QStringLiteral("fail-always"));
    const int result = runWhile([&] {
        // The message alone doesn't end the run, as the server plays on; only end-game does.
        EXPECT_TRUE(waitFor([&] { return messageCount > 0; }));
        leave(QStringLiteral("end-game"));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(starts().size(), 4);  // the server, and the client three times
    EXPECT_EQ(messages, QStringList{LocalNetGame::couldNotJoinMessage(2, 3)});
    expectNothingLeft();
}

TEST_F(LocalNetTestPort, APlayerThatCannotStartEndsTheOnesAlreadyStarted)
{
    // The server takes the wrapper away as it starts: the next player cannot start.
    leave(QStringLiteral("remove-on-start"), QFile::encodeName(dir) + "/commit.exe");
    // Nothing to watch and no end-game: the run has to end by itself when player 2 fails to start.
    const int result = runWhile([] {});
    EXPECT_EQ(result, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("Der Netzwerktest auf diesem Rechner: Spieler 2 konnte nicht "
                                              "gestartet werden")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Der schon gestartete Spieler 1 wurde wieder beendet.")));
    // Only the server got as far as starting; player 3 was not tried after player 2 failed.
    EXPECT_EQ(starts().size(), 1);
    expectNothingLeft();
}

TEST_F(LocalNetTestPort, AFirstPlayerThatNeverListensIsEndedAndNamed)
{
    // A port that ends at once without a word.
    QFile::remove(dir + QStringLiteral("/eduke32"));
    game.write(QStringLiteral("eduke32"), "#!/bin/sh\nexit 3\n");
    QFile(dir + QStringLiteral("/eduke32")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Called without a watcher, because the first player is gone before there is a game to end.
    EXPECT_EQ(LocalNetGame::run(request, options), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Spieler 1 konnte nicht gestartet werden (das Programm endete")))
        << messages[0].toStdString();
    expectNothingLeft();
}

TEST(LocalNetTestParts, CommandLineRoundTrip)
{
    // Awkward values on purpose: a space in the paths, which must stay one argument, a level that
    // begins with a dash and must not be taken for an option, and a screen that doesn't start at
    // 0.
    LocalNetGame::Request request;
    request.game = LocalNetGame::Game::Dos;
    request.gameDir = "/spiele/duke 3d";
    request.commit = "/spiele/duke 3d/COMMIT.EXE";
    request.dosBox = "/usr/bin/dosbox";
    request.level = "-dash.map";
    request.players = 8;
    request.screen = QRect(0, 24, 1920, 1056);
    QString error;
    EXPECT_EQ(LocalNetGame::parseCommandLine(LocalNetGame::commandLine(request), error), request);
    request.game = LocalNetGame::Game::Port;
    // The port needs no DOSBox, and a null screen must come back as null too.
    request.dosBox.clear();
    request.screen = QRect();
    EXPECT_EQ(LocalNetGame::parseCommandLine(LocalNetGame::commandLine(request), error), request);

    // In order: nothing at all, one player more than the 8 accepted above, the DOS game without a
    // DOSBox, a relative game directory, an unknown option, and an option without its value.
    const QList<QList<QByteArray>> wrong = {
        {},
        {"--port", "--spieler", "9", "--spielverzeichnis", "/x", "--commit", "/x/commit.exe", "--level", "A.MAP"},
        {"--dos", "--spieler", "2", "--spielverzeichnis", "/x", "--commit", "/x/commit.exe", "--level", "A.MAP"},
        {"--port", "--spieler", "2", "--spielverzeichnis", "x", "--commit", "/x/commit.exe", "--level", "A.MAP"},
        {"--port", "--unbekannt", "2"},
        {"--port", "--spieler"},
    };
    for (const QList<QByteArray>& arguments : wrong) {
        // Emptied each time, so that the message of the previous case can't pass for this one's.
        error.clear();
        EXPECT_FALSE(LocalNetGame::parseCommandLine(arguments, error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(LocalNetTestParts, PlayerNamesFitTheGamesTenCharacters)
{
    // From player 2 on, a space and the digit take two of the ten characters, which leaves eight
    // for the name: "Zehnzeiche" becomes "Zehnzeic" and then "Zehnzeic 8". Cutting "Abcdefg Hi" to
    // eight leaves a space at the end, which is dropped, so the result is "Abcdefg 2" with one
    // space. An empty name is replaced by "Spieler".
    const struct {
        QByteArray name;
        int number;
        QByteArray expected;
    } cases[] = {
        {"Tester", 1, "Tester"},
        {"Tester", 2, "Tester 2"},
        {"Zehnzeiche", 1, "Zehnzeiche"},
        {"Zehnzeiche", 8, "Zehnzeic 8"},
        {"Ab Cdefghij", 3, "Ab Cdefg 3"},
        {"Abcdefg Hi", 2, "Abcdefg 2"},
        {"", 2, "Spieler 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalNetGame::playerName(c.name, c.number), c.expected) << c.name.toStdString() << c.number;
        EXPECT_LE(LocalNetGame::playerName(c.name, c.number).size(), 10);
    }
    // Only the value between the quotes changes; line breaks and neighbouring lines stay as they
    // are. A last line without a line break works too, and a text without a PlayerName line comes
    // back unchanged instead of getting one.
    EXPECT_EQ(withPlayerName("A = 1\r\nPlayerName = \"Tester\"\r\nB = 2\r\n", "Tester 2"),
              QByteArray("A = 1\r\nPlayerName = \"Tester 2\"\r\nB = 2\r\n"));
    EXPECT_EQ(withPlayerName("PlayerName = \"X\"", "X 3"), QByteArray("PlayerName = \"X 3\""));
    EXPECT_EQ(withPlayerName("A = 1\n", "X 3"), QByteArray("A = 1\n"));
}

TEST(LocalNetTestParts, WindowsSideBySideOverlappingWhereTheScreenIsTooSmall)
{
    const QSize size(640, 480);
    // Three windows of 640 fill 1920 exactly, so they stand edge to edge. With a width of 1024
    // only 1024 - 640 = 384 is left to spread over two steps, which makes 192 each.
    EXPECT_EQ(LocalNetGame::windowPositions(3, size, QRect(0, 0, 1920, 1080)),
              (QList<QPoint>{{0, 0}, {640, 0}, {1280, 0}}));
    EXPECT_EQ(LocalNetGame::windowPositions(3, size, QRect(0, 0, 1024, 768)),
              (QList<QPoint>{{0, 0}, {192, 0}, {384, 0}}));
    const QList<QPoint> eight = LocalNetGame::windowPositions(8, size, QRect(100, 30, 1280, 1024));
    EXPECT_EQ(eight.first(), QPoint(100, 30));
    // The last one still on the screen, close to its right edge.
    EXPECT_LE(eight.last().x() + 640, 100 + 1280);
    // Here 1280 - 640 = 640 is shared by seven steps, about 91.4 each. Whole steps of 91 put the
    // last window at 100 + 637 = 737 and its right edge at 1377, just short of 1380; the 8 leaves
    // room for such rounding.
    EXPECT_GT(eight.last().x() + 640, 100 + 1280 - 8);
}

TEST(LocalNetTestParts, AFreePortAboveTheReservedOnesIsFoundAndSeenWhenBound)
{
    const int port = LocalNetGame::freeUdpPort();
    EXPECT_GT(port, 1024);
    // The search must not keep the port occupied itself, or the server could not bind it
    // afterwards.
    EXPECT_FALSE(LocalNetGame::udpPortBound(port));
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed, so the address is INADDR_ANY and the socket is bound on every local address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(LocalNetGame::udpPortBound(port));
    ::close(fd);
}

TEST_F(LocalNetTestPort, AClientDroppedAfterJoiningIsNamedWithThePortsReason)
{
    leave(QStringLiteral("drop-once"), "No player spawn point available");
    const int result = runWhile([&] {
        EXPECT_TRUE(waitFor([&] { return messageCount > 0; }));
        leave(QStringLiteral("end-game"));
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(messages.size(), 1);
    // The server and the other client still play.
    EXPECT_TRUE(messages[0].endsWith(u' ' + LocalNetGame::othersPlayOnSentence())) << messages[0].toStdString();
    // Either client may be the one that is dropped, so both numbers are accepted.
    const bool second = messages[0] == LocalNetGame::droppedMessage(2, QStringLiteral("No player spawn point available")) +
                                           u' ' + LocalNetGame::othersPlayOnSentence();
    const bool third = messages[0] == LocalNetGame::droppedMessage(3, QStringLiteral("No player spawn point available")) +
                                          u' ' + LocalNetGame::othersPlayOnSentence();
    EXPECT_TRUE(second || third) << messages[0].toStdString();
    // The comparisons above build their expected text with the same functions as the code under
    // test; this one pins the wording itself.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("wurde vom Server getrennt (\"No player spawn point available\")")));
    expectNothingLeft();
}

TEST_F(LocalNetTestPort, AClientDisconnectedWhileTheServerPlaysAloneIsNamedWithoutTheOthersPlayingOn)
{
    request.players = 2;
    leave(QStringLiteral("drop-once"));
    const int result = runWhile([&] {
        EXPECT_TRUE(waitFor([&] { return messageCount > 0; }));
        leave(QStringLiteral("end-game"));
    });
    EXPECT_EQ(result, 0);
    // No reason was left in the marker, so the message is the one for an empty reason. With two
    // players the server has nobody left to play with, hence no sentence about the others.
    EXPECT_EQ(messages, QStringList{LocalNetGame::droppedMessage(2, {})});
    EXPECT_FALSE(messages.value(0).contains(LocalNetGame::othersPlayOnSentence()));
    expectNothingLeft();
}

TEST_F(LocalNetTestPort, AServerThatCannotHaveItsUdpPortGetsOneMoreTryOnAnother)
{
    request.players = 2;
    leave(QStringLiteral("unbound-once"));
    const int result = runWhile([&] {
        // The server, the server again on another port, and then the client.
        EXPECT_TRUE(waitFor([&] { return starts().size() >= 3; }));
        leave(QStringLiteral("end-game"));
    });
    EXPECT_EQ(result, 0);
    const QList<NetStart> list = starts();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].role, QStringLiteral("server"));
    EXPECT_EQ(list[1].role, QStringLiteral("server"));
    EXPECT_NE(list[0].address, list[1].address);
    // The client must be sent to the port of the second try, not to the one that could not be had.
    EXPECT_EQ(list[2].address, QStringLiteral("127.0.0.1:") + list[1].address);
    EXPECT_EQ(messages, QStringList());
    expectNothingLeft();

    // Twice unbound: the reason, not a wait of half a minute.
    leave(QStringLiteral("unbound-always"));
    // The second run in this test needs a fresh start: a remaining end-game would tell its players
    // to stop, and the old record would add its three starts to the count below. `messages` needs
    // no clearing, as it was just found empty.
    QFile::remove(meeting() + QStringLiteral("/end-game"));
    QFile::remove(dir + QStringLiteral("/eduke32.net"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(LocalNetGame::run(request, options), 1);
    EXPECT_LT(timer.elapsed(), 20000);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Spieler 1 konnte nicht gestartet werden (der UDP-Port")))
        << messages[0].toStdString();
    EXPECT_EQ(starts().size(), 2);
    expectNothingLeft();
}

// levrado-netztest itself, as Levrado starts it, with the same stand-in port.
class LocalNetTestProgram : public LocalNetTestPort {
protected:
    // The environment is built again here because setLaunchEnvironment only affects this process,
    // not a separate program. `inChild` runs in the forked child before the program is executed,
    // so limits set there don't touch the test. A failed ASSERT only leaves this helper.
    void startProgram(QProcess& program, const std::function<void()>& inChild = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir);
        if (inChild) program.setChildProcessModifier(inChild);
        QStringList arguments;
        for (const QByteArray& argument : LocalNetGame::commandLine(request)) arguments.append(QFile::decodeName(argument));
        program.start(QStringLiteral(LEVRADO_NETZTEST), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }
    // True once the first player, the server, has logged that it is up. It can be asked at any
    // time, even before a start has been recorded.
    bool playing() const
    {
        return !starts().isEmpty() &&
               contents(starts().first().folder + QStringLiteral("/eduke32.log")).contains("server initialized");
    }
    QStringList tempEntries() const
    {
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir runtime;  // Qt's runtime folder, which it would otherwise make in TMPDIR
};

TEST_F(LocalNetTestProgram, KilledOutrightItsPlayersEndWithItAndTheNextStartRemovesTheFolder)
{
    request.players = 2;
    leave(QStringLiteral("background-child"));
    QProcess program;
    startProgram(program);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    // The kill must not come before the server's background child is running, or its end would
    // prove nothing.
    ASSERT_TRUE(waitFor([&] { return processesMentioning("stand-in-child") > 0; }));
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    program.waitForFinished();
    // The players and what they started end with it; only the folder waits for a later start.
    EXPECT_TRUE(waitFor([&] { return processesMentioning(QFile::encodeName(temp.path())) == 0; }));
    EXPECT_EQ(processesMentioning("stand-in-child"), 0);
    EXPECT_EQ(processesMentioning(game.pathBytes() + "/eduke32"), 0);
    EXPECT_FALSE(tempEntries().isEmpty());
    QProcess next;
    next.setProcessEnvironment(program.processEnvironment());
    // An incomplete command line is enough: the program starts no game with it but still clears
    // what an earlier one left behind. It needs the same environment to look in the same TMPDIR.
    next.start(QStringLiteral(LEVRADO_NETZTEST), {QStringLiteral("--port")});
    ASSERT_TRUE(next.waitForFinished());
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(LocalNetTestProgram, ASecondSignalWhileItEndsItsPlayersDoesNotCutTheEndingShort)
{
    request.players = 2;
    leave(QStringLiteral("slow-end"));  // the server ends only by SIGKILL, after the grace time
    QProcess program;
    startProgram(program);
    ASSERT_TRUE(waitFor([&] { return playing(); }));
    ASSERT_TRUE(waitFor([&] { return starts().size() >= 2; }));
    const pid_t pid = static_cast<pid_t>(program.processId());
    ::kill(pid, SIGTERM);
    // Long enough for the first signal to be taken up, and meant to fall within the grace time the
    // slow server is given.
    QThread::msleep(500);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    // QProcess reports a death by signal as CrashExit. The cleanup checked below must have been
    // finished before that.
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);  // ended by the signal, as the sender expects
    EXPECT_EQ(tempEntries(), QStringList());
    expectNothingLeft();
}

TEST_F(LocalNetTestProgram, ATemporaryFolderThatTakesNoFileIsAGermanMessageAndNothingIsLeft)
{
    request.players = 2;
    // Full: not a byte fits into a file. Read-only: not even the players' folder can be made.
    const struct {
        const char* name;
        bool full;
    } cases[] = {{"full", true}, {"read-only", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.full && ::geteuid() == 0) continue;  // root writes into a read-only folder all the same
        QProcess program;
        if (!c.full) QFile(temp.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        // `full` is captured by value as the function runs in the child. A file size limit of 0
        // makes writes fail as on a full disk. SIGXFSZ has to be ignored first, since by default
        // it would kill the process instead of letting the write return an error; both settings
        // survive the exec.
        startProgram(program, [full = c.full] {
            if (!full) return;
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        });
        ASSERT_TRUE(program.waitForFinished(20000));
        // Writable again before the checks, for the cases that follow and so that QTemporaryDir
        // can delete the folder at the end.
        QFile(temp.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(program.exitCode(), 0);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(error.contains(QStringLiteral("Der Netzwerktest auf diesem Rechner: Spieler 1 konnte nicht "
                                                  "gestartet werden (im Ordner für temporäre Dateien")))
            << error.toStdString();
        EXPECT_EQ(tempEntries(), QStringList());
        EXPECT_TRUE(starts().isEmpty());
    }
    expectNothingLeft();
}

TEST_F(LocalNetTestPort, TheDosGamesCopiesGetTheTestsSettingsAndTheTypedNameWhateverTheGameDirectorySays)
{
    // Read-only files in capitals that a rewrite could not change, naming another game.
    game.write(QStringLiteral("COMMIT.DAT"), "COMMTYPE = 1\r\nNUMPLAYERS = 2\r\nCOMPORT = 1\r\n");
    QByteArray cfg = "[Comm Setup]\r\nNumberPlayers = 2\r\nPlayerName = \"Alt\"\r\n";
    for (int k = 0; k < kMacroCount; ++k) cfg += "CommbatMacro#" + QByteArray::number(k) + " = \"old\"\r\n";
    game.write(QStringLiteral("DUKE3D.CFG"), cfg);
    // SetUp wrote the lower-case name. On a case-sensitive file system both would exist side by
    // side, and it would be unclear which one the copies came from.
    QFile::remove(dir + QStringLiteral("/duke3d.cfg"));
    game.makeReadOnly(QStringLiteral("COMMIT.DAT"));
    game.makeReadOnly(QStringLiteral("DUKE3D.CFG"));
    QByteArray mz("MZ");
    mz.append(0x3e, '\0');
    game.write(QStringLiteral("COMMIT.EXE"), mz);
    // A stand-in DOSBox: keeps its player's copies and arguments, and plays until told to end.
    const QString collected = temp.path() + QStringLiteral("-gesammelt");
    ASSERT_TRUE(QDir().mkpath(collected));
    // The folder's own name, such as spieler-1, sorts the copies by player. The arguments are
    // written last and moved into place, so once `args` exists it is complete and the copies are
    // there as well. The loop gives up after 300 rounds of 0.1 seconds, about half a minute, so a
    // failed test leaves no script running for good.
    game.write(QStringLiteral("dosbox"), "#!/bin/sh\nd=\"$COLLECT/${PWD##*/}\"\nmkdir -p \"$d\"\n"
                                         "cp COMMIT.DAT DUKE3D.CFG \"$d/\"\nprintf '%s\\n' \"$@\" >\"$d/args.new\"\n"
                                         "mv \"$d/args.new\" \"$d/args\"\n"
                                         "i=0; while [ ! -e \"$COLLECT/end\" ] && [ $i -lt 300 ]; do sleep 0.1; "
                                         "i=$((i + 1)); done\n");
    QFile(dir + QStringLiteral("/dosbox")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("COLLECT"), collected);
    // Replaces the launch environment from SetUp; COLLECT reaches the script only this way.
    setLaunchEnvironment(environment);
    request.game = LocalNetGame::Game::Dos;
    request.commit = game.pathBytes() + "/COMMIT.EXE";
    request.dosBox = game.pathBytes() + "/dosbox";
    request.name = QStringLiteral("Nukem");
    MacroTexts macros;
    for (int k = 0; k < kMacroCount; ++k) macros[k] = QStringLiteral("neu %1").arg(k);
    request.macros = macros;
    int listener = -1;
    const int result = runWhile([&] {
        // The host listens once its UDP port is bound: the test binds it in its place.
        const QString hostArgs = collected + QStringLiteral("/spieler-1/args");
        EXPECT_TRUE(waitFor([&] { return QFile::exists(hostArgs); }));
        const QByteArray args = contents(hostArgs);
        const qsizetype at = args.indexOf("ipxnet startserver ");
        ASSERT_GE(at, 0) << args.toStdString();
        // "ipxnet startserver " is 19 characters long, and the script prints one argument per
        // line, so the number ends at the line break.
        const int port = args.mid(at + 19).split('\n').first().toInt();
        listener = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<quint16>(port));
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Player 3 is the last to start; ending the game earlier would leave copies missing from
        // the checks below.
        EXPECT_TRUE(waitFor([&] { return QFile::exists(collected + QStringLiteral("/spieler-3/args")); }));
        QFile end(collected + QStringLiteral("/end"));
        EXPECT_TRUE(end.open(QIODevice::WriteOnly));
    });
    // Held open until the run is over, so the host's port stays bound for the whole game.
    if (listener >= 0) ::close(listener);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages, QStringList());
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const QString copies = collected + QStringLiteral("/spieler-%1/").arg(number);
        // Type and number of players are those of the test, while the COMPORT line it has no say
        // in is carried over.
        EXPECT_EQ(contents(copies + QStringLiteral("COMMIT.DAT")), "COMMTYPE = 3\r\nNUMPLAYERS = 3\r\nCOMPORT = 1\r\n");
        const QByteArray name = number == 1 ? "Nukem" : "Nukem " + QByteArray::number(number);
        const QByteArray copy = contents(copies + QStringLiteral("DUKE3D.CFG"));
        EXPECT_TRUE(copy.startsWith("[Comm Setup]\r\nNumberPlayers = 3\r\nPlayerName = \"" + name + "\"\r\n"))
            << copy.toStdString();
        EXPECT_TRUE(copy.endsWith("CommbatMacro#9 = \"neu 9\"\r\n")) << copy.toStdString();
    }
    // Lies outside `temp`, so nothing else deletes it.
    QDir(collected).removeRecursively();
    expectNothingLeft();
}
