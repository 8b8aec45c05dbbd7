/*
 * Plays a network game on one computer by starting several copies of the game, each in a private
 * folder of its own, and connecting them over 127.0.0.1. commandLine and parseCommandLine carry a
 * Request from one process to another, and run() hands it to a Runner. The Runner starts player 1
 * as the host, waits until it listens, starts the others and watches them until the host ends or a
 * stop is requested. After that it ends what still runs and removes the folders. The free
 * functions at the end work out names, settings, window positions and ports for it.
 */
#include "common/launch/LocalNetTest.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/launch/DosCommand.h"
#include "common/launch/Launcher.h"
#include "common/launch/ProgramKind.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace LocalNetTest {

namespace {

// The pause between two looks at the players, and also the step in which the start timeout is
// counted.
constexpr int kPollMs = 100;
// How long a player may take to end after SIGTERM before SIGKILL follows.
constexpr int kEndGraceMs = 3000;
constexpr int kNameLength = 10;  // the game's longest player name
const QSize kWindowSize(640, 480);
const QRect kAssumedScreen(0, 0, 1024, 768);
// What the port writes into its log (eduke32.log in its working directory).
constexpr char kPortLog[] = "eduke32.log";
// Has to match the port's own wording: listening() searches the host's log for it, and without a
// match the start runs into its timeout.
constexpr char kServerReady[] = "Multiplayer server initialized.";

QByteArray optionName(Game game) { return game == Game::Dos ? "--dos" : "--port"; }

// The whole of a small file, or nothing when it cannot be read (not there yet).
QByteArray contentsOrNothing(const QByteArray& path)
{
    // Looks at the file type before reading, so that a folder or a FIFO counts as nothing. The
    // size is not consulted, because files under /proc, which udpPortBound reads through here,
    // report a size of 0.
    struct stat info {};
    const FileOps::Descriptor file = FileOps::openForLooking(path, info);
    if (!file.isOpen() || !S_ISREG(info.st_mode)) return {};
    try {
        return FileOps::readUpTo(file.get(), 1 << 20, path);
    } catch (const EInOutError&) {
        // A failed read looks the same as a missing file; callers that poll simply look again in
        // the next round.
        return {};
    }
}

QByteArray randomPassword()
{
    // The set leaves out l, o, 0 and 1, which are easily confused. It has 32 characters, and the 1
    // taken off sizeof keeps the closing zero byte from being drawn.
    static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QByteArray password;
    for (int i = 0; i < 10; ++i) {
        password += letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof letters) - 1)];
    }
    return password;
}

// The player name in the game's settings: the text in quotes on the PlayerName line.
QByteArray playerNameIn(const QByteArray& duke3dCfg)
{
    // The first PlayerName line decides: PlayerName = "DUKE" gives DUKE, and a line with fewer
    // than two quotes gives nothing. A carriage return left at the end of the line does no harm,
    // since only the text between the quotes is taken.
    for (const QByteArray& line : duke3dCfg.split('\n')) {
        if (!line.startsWith("PlayerName")) continue;
        const qsizetype first = line.indexOf('"');
        const qsizetype last = line.lastIndexOf('"');
        return first >= 0 && last > first ? line.mid(first + 1, last - first - 1) : QByteArray();
    }
    return {};
}

// Only the name is lowered, so `suffix` has to be given in small letters.
bool hasSuffix(const QByteArray& name, const char* suffix) { return name.toLower().endsWith(suffix); }

// One copy of the game and what is known about its process. Player 1 is the host and stands first
// in m_players.
struct Player {
    int number = 0;
    QByteArray folder;
    QPoint position;
    // -1 means that there is no process to signal or wait for: not started, failed to start, or
    // already reaped.
    pid_t pid = -1;
    // Counts starts, including failed ones; watch() compares it with the limit for joining.
    int tries = 0;
    // Set by watch() for the port only, so that a log which showed success is not read again.
    bool joined = false;
};

// Carries out one test from the first folder to the last process. run() frames play(), which
// starts the players in order and then stays in watch(); m_players is the one record of the
// processes that have to be ended.
class Runner {
public:
    Runner(const Request& request, const Options& options) : m_request(request), m_options(options) {}

    int run()
    {
        m_work = FileOps::createPrivateDirectory("levrado-" + QByteArray::number(::getpid()) + '-');
        if (m_work.isEmpty()) {
            tell(startFailedMessage(1, QStringLiteral("im Ordner für temporäre Dateien ließ sich kein Ordner anlegen"),
                                    0));
            return 1;
        }
        // The players end before their folders go, because they run in them and may still write
        // there.
        const int result = play();
        endAll();
        FileOps::removeTree(m_work);
        return result;
    }

private:
    const Request m_request;
    const Options m_options;
    QByteArray m_work;
    QByteArray m_name;
    QByteArray m_password;
    int m_port = 0;
    QList<Player> m_players;

    void tell(const QString& message) const
    {
        // The callback is optional; without it the messages are dropped.
        if (m_options.message) m_options.message(message);
    }
    // The flag belongs to the caller and is read afresh at each call, so it can be set while the
    // test runs. A null pointer means that nobody can ask for a stop.
    bool stopRequested() const { return m_options.stopRequested && *m_options.stopRequested; }

    // Returns 0 when the game was played or stopped on request, 1 when a player could not be
    // started. It leaves running processes as they are, since run() ends them in either case.
    int play()
    {
        m_port = freeUdpPort();
        m_password = randomPassword();
        // The game's settings as the file system spells their name (DUKE3D.CFG on a copy from DOS).
        m_name = playerNameIn(
            contentsOrNothing(joinPath(m_request.gameDir, resolveNameIgnoringCase(m_request.gameDir, "duke3d.cfg"))));
        // An empty screen means that its size was not handed over; a small one is assumed, so that
        // the windows rather overlap than lie outside.
        const QList<QPoint> positions = windowPositions(m_request.players, kWindowSize,
                                                        m_request.screen.isEmpty() ? kAssumedScreen : m_request.screen);
        if (m_port == 0) {
            tell(startFailedMessage(1, QStringLiteral("kein freier UDP-Port"), 0));
            return 1;
        }
        // One file serves all players: it switches on IPX, without which DOSBox has no ipxnet
        // command.
        if (m_request.game == Game::Dos) {
            FileOps::writeNewFile(joinPath(m_work, "ipx.conf"), "[ipx]\nipx=true\n");
        }
        // The order matters: player 1 has to be listening before player 2 is started, because a
        // joining player finds nobody otherwise.
        for (int number = 1; number <= m_request.players; ++number) {
            Player player;
            player.number = number;
            player.position = positions[number - 1];
            player.folder = joinPath(m_work, "spieler-" + QByteArray::number(number));
            QString problem;
            try {
                if (!FileOps::makePrivateDirectory(player.folder)) throwIoErrorAt(errno, player.folder);
                prepareFolder(player);
            } catch (const std::exception& error) {
                problem = QString::fromUtf8(error.what());
            }
            if (problem.isEmpty()) problem = start(player);
            // The player is added even when its start failed; its pid is then -1 and endAll()
            // passes over it.
            m_players.append(player);
            // The copy in the list is handed over, not `player`: when the host is found ended, the
            // pid that endAll() looks at has to become -1.
            if (problem.isEmpty() && number == 1) problem = waitUntilListening(m_players.first());
            // A stop during the wait comes back as an empty problem, so it is told apart here and
            // ends the test without a message.
            if (problem.isEmpty() && stopRequested()) return 0;
            if (!problem.isEmpty()) {
                // The last number is how many players before this one were started: a failure of
                // player 3 names players 1 to 2 as ended again.
                tell(startFailedMessage(number, problem, number - 1));
                return 1;
            }
        }
        watch();
        return 0;
    }

    // ---- Each player's folder --------------------------------------------------------------

    void prepareFolder(const Player& player)
    {
        // The port needs only its settings here, since start() names the game's folder to it with
        // -j.
        if (m_request.game == Game::Port) {
            FileOps::writeNewFile(joinPath(player.folder, "eduke32.cfg"),
                                  portSettings(playerName(m_name, player.number), player.position));
            return;
        }
        // The DOS game sees a complete game folder made of links, so that large files are not
        // copied for each player.
        FileOps::DirectoryReader entries(m_request.gameDir);
        if (!entries.isOpen()) throwDirectoryError(errno, m_request.gameDir);
        while (const dirent* entry = entries.next()) {
            const QByteArray name(entry->d_name);
            const QByteArray from = joinPath(m_request.gameDir, name);
            const QByteArray to = joinPath(player.folder, name);
            const QByteArray lower = name.toLower();
            // These files get a copy of their own, because writing through a link would change the
            // user's file and mix up the players.
            const bool ownCopy =
                lower == "commit.dat" || lower == "duke3d.cfg" || hasSuffix(name, ".sav") || hasSuffix(name, ".dmo");
            // Anything that is not a regular file is linked even under such a name, a folder
            // called X.SAV for example.
            if (ownCopy && entries.holds(entry, S_IFREG)) {
                if (lower == "duke3d.cfg") {
                    const QByteArray settings = FileOps::readWholeFile(from);
                    // Players need different names; the rest of the settings stays as the user has
                    // it.
                    FileOps::writeNewFile(to, withPlayerName(settings, playerName(m_name, player.number)));
                } else {
                    // A save or a demo may be large and sparse: copied in blocks, its holes kept.
                    FileOps::copyToNewFile(from, to, 0600);
                }
            } else if (FileOps::placeSymbolicLink(from, to) != 0) {
                throwIoErrorAt(errno, to);
            }
        }
    }

    // ---- Starting and ending -----------------------------------------------------------------

    // Starts the player; a text saying why not when that fails.
    QString start(Player& player)
    {
        // Counted before anything can fail, so that repeated starts reach the limit in watch() in
        // any case.
        ++player.tries;
        player.joined = false;
        const bool host = player.number == 1;
        QByteArray program;
        QList<QByteArray> arguments;
        QList<QByteArray> environment;
        if (m_request.game == Game::Port) {
            // For the port, the request's commit program is the port itself.
            program = m_request.commit;
            if (host) {
                // Only the host names the level; the others are given its address and the same
                // password.
                arguments = {"-server",         "-port",    QByteArray::number(m_port),
                             "-password",       m_password, "-j",
                             m_request.gameDir, "-map",     m_request.level};
            } else {
                arguments = {"-connect",       "127.0.0.1:" + QByteArray::number(m_port), "-password", m_password, "-j",
                             m_request.gameDir};
            }
            // A second try would otherwise find the "failed" line of the first one in the old log
            // and be ended at once.
            FileOps::removeName(joinPath(player.folder, kPortLog));
        } else {
            // A launcher from the game's folder is run through its link in the player's folder. It
            // then lies inside the directory mounted as C: and works with this player's files; one
            // from elsewhere keeps its path.
            const QByteArray commitName = fileNameOf(m_request.commit);
            const QByteArray commit = directoryOf(m_request.commit) == m_request.gameDir
                                          ? joinPath(player.folder, commitName)
                                          : m_request.commit;
            const DosBoxCall call =
                dosBoxCall(shownName(commitName), commit, classifyProgram(m_request.commit),
                           QStringLiteral(" -map ") + quoteArgument(argumentText(m_request.level)), player.folder);
            if (!call.problem.isEmpty()) return call.problem;
            program = m_request.dosBox;
            // With -conf alone DOSBox would not read the user's own configuration; -userconf
            // brings it back in beside the file for IPX.
            arguments = {"-conf", joinPath(m_work, "ipx.conf"), "-userconf"};
            QList<QByteArray> dosBox = call.arguments;
            // IPX before the game: the host opens the server, the others join it.
            const QByteArray ipx = host ? "ipxnet startserver " + QByteArray::number(m_port)
                                        : "ipxnet connect 127.0.0.1 " + QByteArray::number(m_port);
            // The position relies on the order in which dosBoxCall builds its list: its first
            // three arguments stay in front, and the network command runs before what follows. A
            // change there has to be matched here.
            dosBox.insert(3, "-c");
            dosBox.insert(4, ipx);
            arguments += dosBox;
            // DOSBox's SDL places its window where this says.
            environment.append("SDL_VIDEO_WINDOW_POS=" + QByteArray::number(player.position.x()) + ',' +
                               QByteArray::number(player.position.y()));
        }
        int error = 0;
        // The player's folder is the working directory, which is where the port writes the log
        // that listening() and watch() read.
        player.pid = spawnChild(program, arguments, player.folder, environment, error);
        if (player.pid < 0) {
            return QStringLiteral("\"%1\": %2").arg(shownName(program), QString::fromLocal8Bit(std::strerror(error)));
        }
        return {};
    }

    // Whether the player's process has ended (and is reaped).
    static bool ended(Player& player)
    {
        // Can be asked again after the end: the pid is then -1 and no further wait takes place.
        if (player.pid < 0) return true;
        int status = 0;
        const pid_t got = ::waitpid(player.pid, &status, WNOHANG);
        // waitpid gives 0 while the process runs. ECHILD means there is no such child to wait for
        // any more, which counts as ended too. Setting the pid to -1 keeps later signals from
        // reaching a stranger that was given the same number.
        if (got == player.pid || (got < 0 && errno == ECHILD)) {
            player.pid = -1;
            return true;
        }
        return false;
    }

    static void end(Player& player)
    {
        // The signals below go to a process group under the player's pid, so they also reach
        // helpers it started, provided the child leads a group of its own.
        if (player.pid < 0) return;
        ::killpg(player.pid, SIGTERM);
        // Looks every 20 ms, up to 150 times for the 3000 ms, and stops as soon as ended() has
        // reaped the process.
        for (int waited = 0; waited < kEndGraceMs && !ended(player); waited += 20) QThread::msleep(20);
        // ended() has set the pid to -1 if the player went in time; only one that did not is
        // killed.
        if (player.pid < 0) return;
        ::killpg(player.pid, SIGKILL);
        int status = 0;
        // A signal may interrupt the wait, so it is repeated until the process is reaped.
        while (::waitpid(player.pid, &status, 0) < 0 && errno == EINTR) {}
        player.pid = -1;
    }

    void endAll()
    {
        // Everyone is asked to end first, so that the players wind up at the same time while end()
        // waits for them one after the other.
        for (Player& player : m_players) {
            if (player.pid > 0) ::killpg(player.pid, SIGTERM);
        }
        for (Player& player : m_players) end(player);
    }

    // Returns an empty text when the host listens and also when a stop was requested; play() tells
    // the two apart. Only the pauses are counted, so a timeout of 5000 means 50 looks and takes
    // slightly longer than five seconds.
    QString waitUntilListening(Player& host)
    {
        for (int waited = 0; waited < m_options.startTimeoutMs; waited += kPollMs) {
            if (stopRequested()) return {};
            if (listening(host)) return {};
            if (ended(host)) return QStringLiteral("das Programm endete, bevor es auf die anderen Spieler wartete");
            pause();
        }
        return QStringLiteral("es wartete nach %1 Sekunden noch nicht auf die anderen Spieler")
            .arg(m_options.startTimeoutMs / 1000);
    }

    bool listening(const Player& host) const
    {
        // The DOS game writes no such log; there the sign is DOSBox's IPX server holding the UDP
        // port.
        if (m_request.game == Game::Dos) return udpPortBound(m_port);
        return contentsOrNothing(joinPath(host.folder, kPortLog)).contains(kServerReady);
    }

    static void pause()
    {
        // Qt's events are handled between the looks, so an application running this in its event
        // thread stays responsive.
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    }

    // ---- While they play ---------------------------------------------------------------------

    void watch()
    {
        // Both lines have to match the port's wording to the letter, port number included.
        const QByteArray joinedLine = "Connection to 127.0.0.1:" + QByteArray::number(m_port) + " succeeded.";
        const QByteArray failedLine = "Connection to 127.0.0.1:" + QByteArray::number(m_port) + " failed.";
        while (!stopRequested()) {
            // Without the host there is no game left, so the test ends and run() closes the
            // others.
            if (ended(m_players.first())) return;
            for (qsizetype i = 1; i < m_players.size(); ++i) {
                Player& player = m_players[i];
                // Passes over players whose fate is settled: joined, or without a process after
                // the last try or their own end. The DOS game leaves no log to judge by.
                if (m_request.game != Game::Port || player.joined || player.pid < 0) continue;
                const QByteArray log = contentsOrNothing(joinPath(player.folder, kPortLog));
                if (log.contains(joinedLine)) {
                    player.joined = true;
                } else if (log.contains(failedLine)) {
                    // Its one handshake went unanswered: it would play alone without a word.
                    end(player);
                    // With a limit of 3, the third failure brings the message. The pid stays -1
                    // after end(), so the player is not looked at again.
                    if (player.tries >= m_options.joinTries) {
                        tell(couldNotJoinMessage(player.number, player.tries));
                    } else if (const QString problem = start(player); !problem.isEmpty()) {
                        // The count is 0 because the others play on; the message must not say that
                        // they were ended.
                        tell(startFailedMessage(player.number, problem, 0));
                    }
                }
            }
            // Players that ended on their own are reaped.
            for (qsizetype i = 1; i < m_players.size(); ++i) ended(m_players[i]);
            pause();
        }
    }
};

}  // namespace

// The counterpart of parseCommandLine: an option and its value are separate arguments and paths
// stay bytes, so nothing needs quoting. A new field of Request has to be added in both.
QList<QByteArray> commandLine(const Request& request)
{
    QList<QByteArray> arguments{optionName(request.game), "--spieler",     QByteArray::number(request.players),
                                "--spielverzeichnis",     request.gameDir, "--commit",
                                request.commit,           "--level",       request.level};
    if (request.game == Game::Dos) arguments += {"--dosbox", request.dosBox};
    if (!request.screen.isEmpty()) {
        // Written as x,y,width,height, for example 0,0,1920,1080.
        arguments +=
            {"--bildschirm", QByteArray::number(request.screen.x()) + ',' + QByteArray::number(request.screen.y()) +
                                 ',' + QByteArray::number(request.screen.width()) + ',' +
                                 QByteArray::number(request.screen.height())};
    }
    return arguments;
}

// Gives nothing and fills `error` when the arguments cannot be used. Options may come in any
// order, and of a repeated one the last counts.
std::optional<Request> parseCommandLine(const QList<QByteArray>& arguments, QString& error)
{
    Request request;
    bool kindGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& option = arguments[i];
        if (option == "--dos" || option == "--port") {
            // These two stand alone; every other option takes the argument after it as its value.
            request.game = option == "--dos" ? Game::Dos : Game::Port;
            kindGiven = true;
            continue;
        }
        // Checked before the option's name, so an unknown option at the very end is reported as
        // lacking its value.
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("Zu \"%1\" fehlt der Wert.").arg(shownName(option));
            return std::nullopt;
        }
        const QByteArray& value = arguments[++i];
        if (option == "--spieler") {
            bool ok = false;
            request.players = value.toInt(&ok);
            if (!ok || request.players < MinPlayers || request.players > MaxPlayers) {
                error = QStringLiteral("Die Zahl der Spieler muss zwischen %1 und %2 liegen.")
                            .arg(MinPlayers)
                            .arg(MaxPlayers);
                return std::nullopt;
            }
        } else if (option == "--spielverzeichnis") {
            request.gameDir = value;
        } else if (option == "--commit") {
            request.commit = value;
        } else if (option == "--level") {
            request.level = value;
        } else if (option == "--dosbox") {
            request.dosBox = value;
        } else if (option == "--bildschirm") {
            // Without exactly four parts the screen stays as Request sets it, and an empty one
            // makes play() use kAssumedScreen.
            const QList<QByteArray> parts = value.split(',');
            if (parts.size() == 4)
                request.screen = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        } else {
            error = QStringLiteral("Unbekannte Angabe \"%1\".").arg(shownName(option));
            return std::nullopt;
        }
    }
    // The game's folder has to be absolute: it is the target of links in other folders and is used
    // by programs running there. The number of players may be left out, which keeps Request's own
    // value.
    if (!kindGiven || !request.gameDir.startsWith('/') || request.commit.isEmpty() || request.level.isEmpty() ||
        (request.game == Game::Dos && request.dosBox.isEmpty())) {
        error = QStringLiteral(
            "Es fehlen Angaben: --dos oder --port, --spielverzeichnis, --commit, --level, "
            "beim DOS-Spiel auch --dosbox.");
        return std::nullopt;
    }
    return request;
}

int run(const Request& request, const Options& options) { return Runner(request, options).run(); }

QByteArray playerName(const QByteArray& name, int number)
{
    // The host keeps the user's name unchanged, even an empty one.
    if (number <= 1) return name;
    const QByteArray suffix = ' ' + QByteArray::number(number);
    // The name is cut so that the number still fits into ten characters: "DUKE NUKEM" becomes
    // "DUKE NUK 2" for player 2. Blanks left at the cut are dropped, and an empty name gives
    // "Spieler 2".
    QByteArray base = name.left(kNameLength - suffix.size());
    while (base.endsWith(' ')) base.chop(1);
    if (base.isEmpty()) base = "Spieler";
    return base + suffix;
}

QByteArray withPlayerName(const QByteArray& duke3dCfg, const QByteArray& name)
{
    // Walks line by line and replaces only the first PlayerName line; settings without one come
    // back unchanged, with no line added.
    qsizetype start = 0;
    while (start < duke3dCfg.size()) {
        qsizetype end = duke3dCfg.indexOf('\n', start);
        // The last line may lack its line feed.
        if (end < 0) end = duke3dCfg.size();
        qsizetype lineEnd = end;
        // The carriage return stays outside the replaced part, so a file with DOS line ends keeps
        // them.
        if (lineEnd > start && duke3dCfg[lineEnd - 1] == '\r') --lineEnd;
        if (QByteArrayView(duke3dCfg).sliced(start, lineEnd - start).startsWith("PlayerName")) {
            QByteArray result = duke3dCfg;
            result.replace(start, lineEnd - start, "PlayerName = \"" + name + '"');
            return result;
        }
        start = end + 1;
    }
    return duke3dCfg;
}

QByteArray portSettings(const QByteArray& name, QPoint position)
{
    // The width and height have to agree with kWindowSize, from which the window positions are
    // worked out.
    QByteArray settings =
        "[Setup]\r\nForceSetup = 0\r\n"
        "[Screen Setup]\r\nScreenMode = 0\r\nScreenWidth = 640\r\nScreenHeight = 480\r\n"
        "WindowPositioning = 1\r\n";
    settings += "WindowPosX = " + QByteArray::number(position.x()) + "\r\n";
    settings += "WindowPosY = " + QByteArray::number(position.y()) + "\r\n";
    // Without a name the section is left out, and the port uses its own default.
    if (!name.isEmpty()) settings += "[Comm Setup]\r\nPlayerName = \"" + name + "\"\r\n";
    return settings;
}

QList<QPoint> windowPositions(int players, QSize size, const QRect& screen)
{
    QList<QPoint> positions;
    // Windows stand side by side while they fit, and otherwise overlap evenly so that the last one
    // ends at the right edge. Three windows of 640 on a width of 1024 get a step of (1024 - 640) /
    // 2 = 192 and start at 0, 192 and 384.
    int step = size.width();
    if (players > 1 && players * size.width() > screen.width()) {
        // More than one player is certain here, so the divisor is not 0. On a screen narrower than
        // a window the step is 0 and all windows lie on one spot.
        step = qMax(0, (screen.width() - size.width()) / (players - 1));
    }
    for (int i = 0; i < players; ++i) positions.append(QPoint(screen.x() + i * step, screen.y()));
    return positions;
}

// Port 0 lets the system choose a free port, which getsockname then tells. The socket is closed
// again before the return, because the game has to bind that port itself. The result is 0 when
// none was found.
int freeUdpPort()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(fd);
        // A failed bind leaves 0 here, so it leads to another attempt just as a port up to 1024
        // does.
        if (port > 1024) return port;
    }
    return 0;
}

bool udpPortBound(int port)
{
    // The kernel's tables write ports as four hexadecimal digits in capitals: 50000 is looked for
    // as ":C350".
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    // Both tables are searched, since a program may listen on an IPv6 socket. One that cannot be
    // read counts as empty.
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        const QList<QByteArray> lines = contentsOrNothing(table).split('\n');
        for (const QByteArray& line : lines.mid(1)) {
            // The first line holds headings and is skipped. In the others the second field is the
            // local address with its port; comparing only its end accepts any address.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 1 && fields[1].endsWith(wanted)) return true;
        }
    }
    return false;
}

QString startFailedMessage(int player, const QString& reason, int started)
{
    // The reason goes in last, so that a percent sign in it, from a file name for example, is not
    // taken for a placeholder.
    QString message =
        QStringLiteral("Der Netzwerktest auf diesem Rechner: Spieler %1 konnte nicht gestartet werden (%2).")
            .arg(player)
            .arg(reason);
    // Zero leaves the second sentence out, both for the first player and for a restart during the
    // game.
    if (started > 0) {
        message += started == 1
                       ? QStringLiteral(" Der schon gestartete Spieler 1 wurde wieder beendet.")
                       : QStringLiteral(" Die schon gestarteten Spieler 1 bis %1 wurden wieder beendet.").arg(started);
    }
    return message;
}

// `tries` is the number of starts made, the first one included.
QString couldNotJoinMessage(int player, int tries)
{
    return QStringLiteral(
               "Der Netzwerktest auf diesem Rechner: Spieler %1 konnte dem Spiel auch nach %2 Versuchen nicht "
               "beitreten; sein Fenster wurde geschlossen. Die anderen Spieler spielen weiter.")
        .arg(player)
        .arg(tries);
}

}  // namespace LocalNetTest
