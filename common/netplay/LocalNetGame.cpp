/*
 * Plays a network game whose server and clients all run on this computer, from the first folder to
 * the clearing up. commandLine() and parseCommandLine() carry a request from one process to
 * another and must agree on every option. run() gives it to a Runner, which makes one temporary
 * folder with a subfolder for each player, starts player 1 as the host, waits until it listens and
 * only then starts the others. After that it polls processes and, for the port, log files until
 * the host ends or a stop is asked for, then ends the players and removes the folder. The UDP port
 * and the password are shared by the players, so they must be settled before the first client
 * starts.
 */
#include "common/netplay/LocalNetGame.h"

#include "common/config/GameConfig.h"
#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/launch/ChildProcess.h"
#include "common/launch/DosCommand.h"
#include "common/launch/Launcher.h"
#include "common/launch/ProgramKind.h"
#include "common/levels/LevelFiles.h"
#include "common/text/Cp1252.h"
#include "common/text/NameBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace LocalNetGame {

namespace {

// The pause between two looks at logs and processes, and also the step in which
// waitUntilListening() counts its time.
constexpr int kPollMs = 100;
constexpr int kEndGraceMs = 3000;
constexpr int kNameLength = 10;  // the game's longest player name
// portSettings() writes the same width and height as text, so both have to be changed together.
const QSize kWindowSize(640, 480);
const QRect kAssumedScreen(0, 0, 1024, 768);
// What the port writes into its log (eduke32.log in its working directory).
constexpr char kPortLog[] = "eduke32.log";
// These texts are searched for letter by letter in the port's log. If one does not match the
// port's wording, the event it stands for goes unnoticed.
constexpr char kServerReady[] = "Multiplayer server initialized.";
constexpr char kServerUnbound[] = "Unable to create ENet server host.";
constexpr char kClientConnected[] = "A new client connected from";
constexpr char kClientDropped[] = "Connection dropped:";
constexpr char kClientDisconnected[] = "Disconnected.";
// How often the server is started in all when it cannot have its UDP port.
constexpr int kServerTries = 2;

QByteArray optionName(Game game) { return game == Game::Dos ? "--dos" : "--port"; }

// The macro's number (1 to 10) of an option "--makro1" … "--makro10"; 0 for any other.
int macroNumber(const QByteArray& option)
{
    // The digits must read exactly as the number is written, so "--makro7" gives 7, while
    // "--makro07" and "--makro+7" give 0 and end up as unknown options in parseCommandLine().
    if (!option.startsWith("--makro")) return 0;
    bool ok = false;
    const int number = option.mid(7).toInt(&ok);
    return ok && number >= 1 && number <= kMacroCount && option.mid(7) == QByteArray::number(number) ? number : 0;
}

// The whole of a small file, or nothing when it cannot be read (not there yet).
QByteArray contentsOrNothing(const QByteArray& path)
{
    // A missing file is normal here: the logs are polled from the moment a player starts, before
    // the port has written one. Callers therefore treat "no file" and "nothing in it yet" alike.
    // At most the first 1 << 20 bytes (1 MiB) are asked for.
    try {
        return FileOps::readHead(path, 1 << 20).bytes;
    } catch (const EInOutError&) {
        return {};
    }
}

QByteArray randomPassword()
{
    // The letters l and o and the digits 0 and 1 are left out, being easy to confuse. That leaves
    // 32 characters; sizeof counts the closing zero byte as well, hence the 1 taken off, and
    // bounded() excludes its upper limit, so the index runs from 0 to 31.
    static const char letters[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QByteArray password;
    for (int i = 0; i < 10; ++i) {
        password += letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof letters) - 1)];
    }
    return password;
}

bool hasSuffix(const QByteArray& name, const char* suffix) { return name.toLower().endsWith(suffix); }

// What a failure to write into the temporary folder is called in a message.
QString writeFailure(const QString& what)
{
    return QStringLiteral("im Ordner für temporäre Dateien (%1) ließ sich nichts anlegen: %2")
        .arg(shownName(QFile::encodeName(QDir::tempPath())), what);
}

// Turns whatever was thrown into the reason shown in brackets by startFailedMessage(). A full or
// write-protected disk is blamed on the temporary folder, where the test does its writing; other
// I/O errors keep their own message.
QString failureText(const std::exception& error)
{
    if (const auto* io = dynamic_cast<const EInOutError*>(&error)) {
        switch (io->code()) {
        case IoCode::DiskFull: return writeFailure(QStringLiteral("er ist voll"));
        case IoCode::WriteProtected: return writeFailure(QStringLiteral("er ist schreibgeschützt"));
        default: return io->message();
        }
    }
    if (const auto* refused = dynamic_cast<const FileOps::Refused*>(&error)) return refused->message();
    if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("zu wenig Arbeitsspeicher");
    return QString::fromLocal8Bit(error.what());
}

// The first texts are worded to follow the colon in writeFailure(), where "er" is the folder.
QString errnoText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return QStringLiteral("er ist voll");
    case EROFS: return QStringLiteral("er ist schreibgeschützt");
    case EACCES:
    case EPERM: return QStringLiteral("der Zugriff wurde verweigert");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The last line of `log` that begins with `line`, from `from` on; empty when there is none.
QByteArray lineFrom(const QByteArray& log, qsizetype from, const char* line)
{
    qsizetype at = log.indexOf(line, from);
    if (at < 0) return {};
    // Without a line break the rest of the log is taken, as the port may still be writing its last
    // line. The caller only asks whether the result is empty.
    const qsizetype end = log.indexOf('\n', at);
    return log.mid(at, end < 0 ? -1 : end - at).trimmed();
}

// One player's process and what has been observed of it. It stays in the list after its end,
// because the index and the number tie it to its folder and to the messages.
struct Player {
    int number = 0;
    QByteArray folder;
    QPoint position;
    ChildProcess process;
    int tries = 0;
    int joinedAs = 0;   // 1 for the first client seen joined, 2 for the next …
    bool gone = false;  // ended on purpose after a message: not counted among those who play
};

// Carries out one test: run() is called once and owns the folder and the processes from start to
// end. Everything happens on the calling thread, in polling steps.
class Runner {
public:
    Runner(const Request& request, const Options& options) : m_request(request), m_options(options) {}

    // Returns 0 when the test ran or was stopped, 1 when a player could not be started. Whichever
    // way play() ends, by return or by a standard exception, control reaches the clearing up
    // below.
    int run()
    {
        FileOps::MarkedFolder work =
            FileOps::createMarkedPrivateFolder("levrado-" + QByteArray::number(::getpid()) + '-');
        if (work.path.isEmpty()) {
            // errno is read straight after the failed creation; a call in between could overwrite
            // it.
            tell(startFailedMessage(1, writeFailure(errnoText(errno)), 0));
            return 1;
        }
        m_work = work.path;
        int result = 1;
        try {
            result = play();
        } catch (const std::exception& error) {
            // Told before endAll(), because startedBefore() counts processes that are still
            // running. The number is at least 1, since the exception may come before a player has
            // been added.
            tell(startFailedMessage(static_cast<int>(qMax<qsizetype>(1, m_players.size())), failureText(error),
                                    startedBefore()));
        }
        // The processes must be gone before their folder is: it is their working directory and
        // holds their logs and settings.
        endAll();
        FileOps::removeTree(m_work);
        return result;
    }

private:
    const Request m_request;
    const Options m_options;
    QByteArray m_work;
    QString m_name;
    QByteArray m_password;
    int m_port = 0;
    int m_joined = 0;     // clients seen joined so far
    // The whole server log is read again at each poll, so this keeps a drop from being reported
    // twice.
    int m_dropsTold = 0;  // the server's connections up to which its drops were told
    QList<Player> m_players;

    void tell(const QString& message) const
    {
        if (m_options.message) m_options.message(message);
    }
    bool stopRequested() const { return m_options.stopRequested && *m_options.stopRequested; }
    // The players started before the last one.
    int startedBefore() const
    {
        int started = 0;
        for (qsizetype i = 0; i + 1 < m_players.size(); ++i) started += m_players[i].process.running() ? 1 : 0;
        return started;
    }

    QString nameFromGameDir() const
    {
        const QByteArray cfg = gameFileName(m_request.gameDir, kDuke3dCfg);
        try {
            return decodeCp1252(readPlayerName(joinPath(m_request.gameDir, cfg)));
        } catch (const EInOutError&) {
            return {};  // no settings file: no name
        }
    }
    QByteArray nameOf(const Player& player) const
    {
        // A name that Windows-1252 cannot hold becomes empty. playerName() then leaves player 1
        // without a name and calls the others "Spieler 2", "Spieler 3" and so on.
        return playerName(encodeCp1252(m_name).value_or(QByteArray()), player.number);
    }

    // Starts the players in order and then watches them. It ends no process on failure or stop;
    // run() does that for every way out. Problems come back as text from the steps, and an empty
    // text means success.
    int play()
    {
        m_port = freeUdpPort();
        m_password = randomPassword();
        // A name in the request wins even when it is empty; the game's settings are asked only
        // when none was given.
        m_name = m_request.name ? *m_request.name : nameFromGameDir();
        const QList<QPoint> positions = windowPositions(m_request.players, kWindowSize,
                                                        m_request.screen.isEmpty() ? kAssumedScreen : m_request.screen);
        if (m_port == 0) {
            tell(startFailedMessage(1, QStringLiteral("kein freier UDP-Port"), 0));
            return 1;
        }
        // One file serves all DOSBox processes. Without IPX switched on, the ipxnet commands in
        // start() would have nothing to work with.
        if (m_request.game == Game::Dos) {
            FileOps::writeNewFile(joinPath(m_work, "ipx.conf"), "[ipx]\nipx=true\n");
        }
        for (int number = 1; number <= m_request.players; ++number) {
            // Added before its folder exists, so that an exception is reported with this player's
            // number. The reference is good for this round only, as the next emplace_back() may
            // move the list's contents.
            Player& player = m_players.emplace_back();
            player.number = number;
            player.position = positions[number - 1];
            player.folder = joinPath(m_work, "spieler-" + QByteArray::number(number));
            QString problem;
            try {
                if (!FileOps::makePrivateDirectory(player.folder)) throwIoErrorAt(errno, player.folder);
                problem = prepareFolder(player);
            } catch (const std::exception& error) {
                problem = failureText(error);
            }
            if (problem.isEmpty()) problem = start(player);
            // The clients come after the host is ready, because they connect as soon as they
            // start. The wait may also change m_port, which is harmless only while no client has
            // been given it.
            if (problem.isEmpty() && number == 1) problem = waitUntilListening(player);
            // A stop during the wait comes back as an empty problem as well, so it is asked for
            // here, before another player is started.
            if (problem.isEmpty() && stopRequested()) return 0;
            if (!problem.isEmpty()) {
                tell(startFailedMessage(number, problem, number - 1));
                return 1;
            }
        }
        watch();
        return 0;
    }

    // ---- Each player's folder --------------------------------------------------------------

    // Fills the player's folder; a text saying why not when the game directory's settings
    // cannot take what the test needs.
    QString prepareFolder(const Player& player)
    {
        // The port needs no copy of the game: it is pointed at the game directory with "-j", and
        // just its settings file differs from player to player.
        if (m_request.game == Game::Port) {
            FileOps::writeNewFile(joinPath(player.folder, "eduke32.cfg"),
                                  portSettings(nameOf(player), player.position));
            return {};
        }
        // The DOS game gets a folder that looks like the game directory. Most entries can be
        // links, but settings, saves and demos are copied, because writing through a link would
        // change the user's own file and let the players overwrite each other's. The names are
        // looked up first, as the directory may spell them in another case.
        const QByteArray commitDat = gameFileName(m_request.gameDir, kCommitDat);
        const QByteArray duke3dCfg = gameFileName(m_request.gameDir, kDuke3dCfg);
        FileOps::DirectoryReader entries(m_request.gameDir);
        if (!entries.isOpen()) throwDirectoryError(errno, m_request.gameDir);
        while (const dirent* entry = entries.next()) {
            const QByteArray name(entry->d_name);
            const QByteArray from = joinPath(m_request.gameDir, name);
            const QByteArray to = joinPath(player.folder, name);
            const bool settings = name == commitDat || name == duke3dCfg;
            const bool ownCopy = settings || hasSuffix(name, ".sav") || hasSuffix(name, ".dmo");
            // An entry that is not a regular file is linked, whatever its ending.
            if (ownCopy && entries.holds(entry, FileOps::FileKind::Regular)) {
                if (!settings) {
                    // A save or a demo may be large and sparse: copied in blocks, its holes kept.
                    FileOps::copyToNewFile(from, to, 0600);
                    continue;
                }
                QByteArray bytes = FileOps::readWholeFile(from);
                if (name == commitDat) bytes = playerCommitDat(bytes, m_request.players);
                if (name == duke3dCfg) {
                    QString refusal;
                    const std::optional<QByteArray> cfg =
                        playerDuke3dCfg(bytes, m_request.players, decodeCp1252(nameOf(player)), m_request.macros,
                                        refusal);
                    // The settings cannot take what the test needs. The text goes back to play(),
                    // which reports it like a failed start, and the half-filled folder goes with
                    // the rest.
                    if (!cfg) return refusal;
                    bytes = *cfg;
                }
                FileOps::writeNewFile(to, bytes);
            } else if (FileOps::placeSymbolicLink(from, to) != 0) {
                throwIoErrorAt(errno, to);
            }
        }
        return {};
    }

    // ---- Starting and ending -----------------------------------------------------------------

    // Starts the player; a text saying why not when that fails.
    QString start(Player& player)
    {
        ++player.tries;
        player.joinedAs = 0;
        const bool host = player.number == 1;
        QByteArray program;
        QList<QByteArray> arguments;
        QList<QByteArray> environment;
        if (m_request.game == Game::Port) {
            program = m_request.commit;
            if (host) {
                // Only the host is given the level; a client gets the address, the password and
                // the game directory.
                arguments = {"-server",         "-port",    QByteArray::number(m_port),
                             "-password",       m_password, "-j",
                             m_request.gameDir, "-map",     m_request.level};
            } else {
                arguments = {"-connect",       "127.0.0.1:" + QByteArray::number(m_port), "-password", m_password, "-j",
                             m_request.gameDir};
            }
            // The log is judged by the lines it contains. One left by an earlier try would show
            // the old failure again and have the new process ended at once.
            FileOps::removeName(joinPath(player.folder, kPortLog));
        } else {
            const QByteArray commitName = fileNameOf(m_request.commit);
            // If COMMIT lies in the game directory, it is started by its name in the player's
            // folder, so that it works with that folder's settings and not with the user's. The
            // paths are compared as text. A COMMIT from elsewhere is started where it is.
            const QByteArray commit = directoryOf(m_request.commit) == m_request.gameDir
                                          ? joinPath(player.folder, commitName)
                                          : m_request.commit;
            const DosBoxCall call =
                dosBoxCall(shownName(commitName), commit, classifyProgram(m_request.commit),
                           QStringLiteral(" -map ") + quoteArgument(argumentText(m_request.level)), player.folder);
            if (!call.problem.isEmpty()) return call.problem;
            program = m_request.dosBox;
            // With "-conf" alone DOSBox would leave out the user's own configuration; "-userconf"
            // has it read as well.
            arguments = {"-conf", joinPath(m_work, "ipx.conf"), "-userconf"};
            QList<QByteArray> dosBox = call.arguments;
            // IPX before the game: the host opens the server, the others join it.
            const QByteArray ipx = host ? "ipxnet startserver " + QByteArray::number(m_port)
                                        : "ipxnet connect 127.0.0.1 " + QByteArray::number(m_port);
            // These positions depend on the order of the arguments that dosBoxCall() returns: the
            // first three stay in front and the rest follow. DOSBox runs its "-c" commands in the
            // order given, so a change there must be matched here.
            dosBox.insert(3, "-c");
            dosBox.insert(4, ipx);
            arguments += dosBox;
            // DOSBox's SDL places its window where this says.
            environment.append("SDL_VIDEO_WINDOW_POS=" + QByteArray::number(player.position.x()) + ',' +
                               QByteArray::number(player.position.y()));
        }
        const int error = player.process.start(program, arguments, player.folder, environment);
        if (error != 0) {
            return QStringLiteral("\"%1\": %2").arg(shownName(program), QString::fromLocal8Bit(std::strerror(error)));
        }
        return {};
    }

    void endAll()
    {
        // All are asked at once, so that their grace times run side by side.
        for (const Player& player : m_players) player.process.askToEnd();
        for (Player& player : m_players) player.process.end(kEndGraceMs);
    }

    // Polls until the host can take clients. The result is empty when it listens or when a stop
    // was asked for, and play() tells the two apart. Time is counted in pauses of kPollMs: a limit
    // of 30000 would allow 300 looks.
    QString waitUntilListening(Player& host)
    {
        for (int waited = 0; waited < m_options.startTimeoutMs; waited += kPollMs) {
            if (stopRequested()) return {};
            if (listening(host)) return {};
            // Asked before ended(), so that a server that gave up for want of its port gets its
            // second try and is not reported as a program that ended early.
            if (unbound(host)) {
                // Its UDP port was taken in the moment before it could have it: another one.
                host.process.end(kEndGraceMs);
                // With kServerTries at 2 there is one restart: after the first failure `tries` is
                // 1 and a new port is chosen, after the second it is 2 and the message names the
                // port tried last.
                if (host.tries >= kServerTries) {
                    return QStringLiteral("der UDP-Port %1 ließ sich auch beim %2. Versuch nicht belegen")
                        .arg(m_port)
                        .arg(host.tries);
                }
                m_port = freeUdpPort();
                if (m_port == 0) return QStringLiteral("kein freier UDP-Port");
                if (const QString problem = start(host); !problem.isEmpty()) return problem;
                // The restarted server gets the full waiting time again.
                waited = 0;
                continue;
            }
            if (host.process.ended()) {
                return QStringLiteral("das Programm endete, bevor es auf die anderen Spieler wartete");
            }
            pause();
        }
        return QStringLiteral("es wartete nach %1 Sekunden noch nicht auf die anderen Spieler")
            .arg(m_options.startTimeoutMs / 1000);
    }

    bool listening(const Player& host) const
    {
        // DOSBox leaves no log to read here, so the kernel's list of bound UDP ports shows that
        // ipxnet has opened its server. The port announces itself in its log.
        if (m_request.game == Game::Dos) return udpPortBound(m_port);
        return contentsOrNothing(joinPath(host.folder, kPortLog)).contains(kServerReady);
    }
    bool unbound(const Player& host) const
    {
        return m_request.game == Game::Port &&
               contentsOrNothing(joinPath(host.folder, kPortLog)).contains(kServerUnbound);
    }

    static void pause()
    {
        // The Runner keeps hold of the thread for the whole test, so Qt's waiting events are
        // handled here or not at all until it is done.
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    }

    // ---- While they play ---------------------------------------------------------------------

    // The players that still play, `leaving` not counted.
    int stillPlaying(const Player& leaving)
    {
        int playing = 0;
        for (Player& player : m_players) {
            if (&player != &leaving && !player.gone && !player.process.ended()) ++playing;
        }
        return playing;
    }

    // Ends `player` after `message`, which says so the others play on where they do.
    void dismiss(Player& player, QString message)
    {
        player.process.end(kEndGraceMs);
        player.gone = true;
        // The count includes the host. With fewer than two left nobody has an opponent, so the
        // sentence about playing on is left out.
        if (stillPlaying(player) >= 2) message += u' ' + othersPlayOnSentence();
        tell(message);
    }

    // Follows one client of the port by its own log: joined, joined and lost again, or turned
    // away. The DOS game is not followed this way, and a client whose window the user closed is no
    // longer running and is not started again.
    void watchClient(Player& player)
    {
        if (m_request.game != Game::Port || player.gone || !player.process.running()) return;
        const QByteArray joinedLine = "Connection to 127.0.0.1:" + QByteArray::number(m_port) + " succeeded.";
        const QByteArray failedLine = "Connection to 127.0.0.1:" + QByteArray::number(m_port) + " failed.";
        const QByteArray log = contentsOrNothing(joinPath(player.folder, kPortLog));
        const qsizetype joinedAt = log.indexOf(joinedLine);
        if (joinedAt >= 0) {
            // Numbers are given once per start, in the order the joins are noticed;
            // watchServerDrops() matches them with the server's own count of connections.
            if (player.joinedAs == 0) player.joinedAs = ++m_joined;
            // The connection lost later: it would sit in a black window.
            if (!lineFrom(log, joinedAt + joinedLine.size(), kClientDisconnected).isEmpty()) {
                dismiss(player, droppedMessage(player.number, QString()));
            }
        } else if (log.contains(failedLine)) {
            // Its one handshake went unanswered: it would play alone without a word.
            player.process.end(kEndGraceMs);
            // With joinTries at 3, a client that fails is started again at `tries` 1 and 2 and
            // given up at 3. The port in the new command line is the same, since the host is still
            // running with it.
            if (player.tries >= m_options.joinTries) {
                dismiss(player, couldNotJoinMessage(player.number, player.tries));
            } else if (const QString problem = start(player); !problem.isEmpty()) {
                // Just this client is lost, so the message gets 0 started players: nobody else is
                // ended because of it.
                player.gone = true;
                tell(startFailedMessage(player.number, problem, 0));
            }
        }
    }

    // The server drops a client it has no spawn point for right after logging its connection;
    // the client itself only waits. The n-th connection the server logs is taken for the n-th
    // client seen joined.
    void watchServerDrops()
    {
        if (m_request.game != Game::Port) return;
        const QByteArray log = contentsOrNothing(joinPath(m_players.first().folder, kPortLog));
        int connections = 0;
        for (const QByteArray& line : log.split('\n')) {
            if (line.contains(kClientConnected)) ++connections;
            const qsizetype at = line.indexOf(kClientDropped);
            // A drop belongs to the latest connection logged above it. If connection 2 is dropped
            // and told, m_dropsTold becomes 2 and that line is passed over at later polls, while a
            // drop after connection 3 still counts.
            if (at < 0 || connections <= m_dropsTold) continue;
            for (qsizetype i = 1; i < m_players.size(); ++i) {
                Player& player = m_players[i];
                // When no client carries this number yet, m_dropsTold stays as it is and the line
                // is looked at again at the next poll.
                if (player.joinedAs != connections || player.gone) continue;
                m_dropsTold = connections;
                dismiss(player, droppedMessage(player.number,
                                               QString::fromUtf8(line.mid(at + qstrlen(kClientDropped)).trimmed())));
            }
        }
    }

    // The host's end ends the test, as the others have no server without it; a client's end does
    // not. Clients are looked at before the server's log, so that a join noticed in this round
    // already has its number when the drops are matched.
    void watch()
    {
        while (!stopRequested()) {
            if (m_players.first().process.ended()) return;
            for (qsizetype i = 1; i < m_players.size(); ++i) watchClient(m_players[i]);
            watchServerDrops();
            // Players that ended on their own are reaped.
            for (qsizetype i = 1; i < m_players.size(); ++i) m_players[i].process.ended();
            pause();
        }
    }
};

}  // namespace

// Writes the options that parseCommandLine() reads. Optional values are left out when unset, but a
// name that is set and empty is passed on, since it means something other than no name.
QList<QByteArray> commandLine(const Request& request)
{
    QList<QByteArray> arguments{optionName(request.game), "--spieler",     QByteArray::number(request.players),
                                "--spielverzeichnis",     request.gameDir, "--commit",
                                request.commit,           "--level",       request.level};
    if (request.game == Game::Dos) arguments += {"--dosbox", request.dosBox};
    if (!request.screen.isEmpty()) {
        arguments +=
            {"--bildschirm", QByteArray::number(request.screen.x()) + ',' + QByteArray::number(request.screen.y()) +
                                 ',' + QByteArray::number(request.screen.width()) + ',' +
                                 QByteArray::number(request.screen.height())};
    }
    if (request.name) arguments += {"--name", request.name->toUtf8()};
    if (request.macros) {
        // All macros are passed, empty ones included, so that the receiver does not take an empty
        // macro for one that was not given.
        for (int k = 0; k < kMacroCount; ++k) {
            arguments += {"--makro" + QByteArray::number(k + 1), (*request.macros)[k].toUtf8()};
        }
    }
    return arguments;
}

// Returns a request only when it is complete; otherwise `error` holds the message. Options may
// come in any order, and a repeated one replaces the earlier value.
std::optional<Request> parseCommandLine(const QList<QByteArray>& arguments, QString& error)
{
    Request request;
    bool kindGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& option = arguments[i];
        if (option == "--dos" || option == "--port") {
            request.game = option == "--dos" ? Game::Dos : Game::Port;
            kindGiven = true;
            continue;
        }
        // Every option but --dos and --port takes the next argument as its value, even if that
        // begins with dashes.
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
        } else if (option == "--name") {
            request.name = QString::fromUtf8(value);
        } else if (macroNumber(option) > 0) {
            if (!request.macros) request.macros.emplace();
            (*request.macros)[macroNumber(option) - 1] = QString::fromUtf8(value);
        } else if (option == "--bildschirm") {
            const QList<QByteArray> parts = value.split(',');
            // Without exactly four parts the screen stays empty, and play() falls back on
            // kAssumedScreen.
            if (parts.size() == 4)
                request.screen = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        } else {
            error = QStringLiteral("Unbekannte Angabe \"%1\".").arg(shownName(option));
            return std::nullopt;
        }
    }
    // The game directory must be an absolute path: the players run in other folders and the links
    // there point into it, so a relative one would lead elsewhere.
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

// Gives the players different names within the game's ten characters. The base is shortened to
// make room for the number: "Longplayer" becomes "Longplay 2" for player 2. Player 1 keeps the
// name unchanged.
QByteArray playerName(const QByteArray& name, int number)
{
    if (number <= 1) return name;
    const QByteArray suffix = ' ' + QByteArray::number(number);
    QByteArray base = name.left(kNameLength - suffix.size());
    while (base.endsWith(' ')) base.chop(1);
    if (base.isEmpty()) base = "Spieler";
    return base + suffix;
}

QByteArray portSettings(const QByteArray& name, QPoint position)
{
    QByteArray settings =
        "[Setup]\r\nForceSetup = 0\r\n"
        "[Screen Setup]\r\nScreenMode = 0\r\nScreenWidth = 640\r\nScreenHeight = 480\r\n"
        "WindowPositioning = 1\r\n";
    settings += "WindowPosX = " + QByteArray::number(position.x()) + "\r\n";
    settings += "WindowPosY = " + QByteArray::number(position.y()) + "\r\n";
    // Without a name the section is left out, so that the port is not handed an empty one.
    if (!name.isEmpty()) settings += "[Comm Setup]\r\nPlayerName = \"" + name + "\"\r\n";
    return settings;
}

// Places the windows in a row along the top of the screen, overlapping when they do not fit side
// by side. Four windows of 640 on a screen 1024 wide need 2560, so the step becomes (1024 - 640) /
// 3 = 128 and they start at 0, 128, 256 and 384, the last one ending at the right edge. On a
// screen narrower than one window the step is 0.
QList<QPoint> windowPositions(int players, QSize size, const QRect& screen)
{
    QList<QPoint> positions;
    int step = size.width();
    if (players > 1 && players * size.width() > screen.width()) {
        step = qMax(0, (screen.width() - size.width()) / (players - 1));
    }
    for (int i = 0; i < players; ++i) positions.append(QPoint(screen.x() + i * step, screen.y()));
    return positions;
}

// Binds a socket to port 0, which lets the kernel choose, and reads back its choice; 0 means that
// none was found. The socket has to be closed again so that the host can bind the port itself.
// Another program may take it in between, which is why waitUntilListening() has a second try for
// the port's server.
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
        if (port > 1024) return port;
    }
    return 0;
}

bool udpPortBound(int port)
{
    // The kernel lists local addresses as hexadecimal, with the port as four capital digits after
    // a colon: port 40000 is looked for as ":9C40". Padding with zeros keeps low ports comparable.
    const QByteArray wanted = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        const QList<QByteArray> lines = contentsOrNothing(table).split('\n');
        // The first line holds the column titles. In the others the local address is the second
        // field; the third, the remote address, must not be compared.
        for (const QByteArray& line : lines.mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 1 && fields[1].endsWith(wanted)) return true;
        }
    }
    return false;
}

// `started` is the number of players before this one that are ended because of the failure. If
// player 3 fails, it is 2 and the message speaks of players 1 to 2; with 0 the sentence is left
// out. The reason is inserted last, so a percent sign in it is not taken for a placeholder.
QString startFailedMessage(int player, const QString& reason, int started)
{
    QString message =
        QStringLiteral("Der Netzwerktest auf diesem Rechner: Spieler %1 konnte nicht gestartet werden (%2).")
            .arg(player)
            .arg(reason);
    if (started > 0) {
        message += started == 1
                       ? QStringLiteral(" Der schon gestartete Spieler 1 wurde wieder beendet.")
                       : QStringLiteral(" Die schon gestarteten Spieler 1 bis %1 wurden wieder beendet.").arg(started);
    }
    return message;
}

QString couldNotJoinMessage(int player, int tries)
{
    return QStringLiteral(
               "Der Netzwerktest auf diesem Rechner: Spieler %1 konnte dem Spiel auch nach %2 Versuchen nicht "
               "beitreten; sein Fenster wurde geschlossen.")
        .arg(player)
        .arg(tries);
}

// The reason is the server's own text. It is empty when the loss was seen only in the client's
// log, and then the brackets are dropped too.
QString droppedMessage(int player, const QString& reason)
{
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(reason);
    return QStringLiteral(
               "Der Netzwerktest auf diesem Rechner: Spieler %1 wurde vom Server getrennt%2; sein Fenster wurde "
               "geschlossen.")
        .arg(player)
        .arg(why);
}

QString othersPlayOnSentence() { return QStringLiteral("Die anderen Spieler spielen weiter."); }

}  // namespace LocalNetGame
