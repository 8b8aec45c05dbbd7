#pragma once
// The network test with every player on this one computer, run by the program
// levrado-netztest, which Levrado starts and does not watch. It starts the players one after
// another, the first as the host, each in a private folder of its own, watches them, and ends
// all of them when the first player's game ends; then it removes their folders.
// - The DOS game: one DOSBox per player, linked by DOSBox's IPX over UDP on a free port; each
//   runs COMMIT -map LEVEL.MAP in its folder, which holds its own copies of commit.dat
//   (COMMTYPE = 3, NUMPLAYERS = the players), duke3d.cfg (its own player name, the macros)
//   and the save and demo files, and links to every other file of the game directory.
// - The EDuke32 port: one port per player through the wrapper commit.exe, the first as the
//   server (a free port, a random password), the others connecting to it; each in a folder
//   with an eduke32.cfg that skips the start window. A client whose single handshake failed
//   is started again a few times; one dropped later is named. A server that cannot have its
//   UDP port gets one more try on another.
// Whatever ends it, nothing stays behind: the players' folder carries the mark of a running
// program from its making (a later start removes the folder of a run that was killed), and
// every player's processes end with it (see ChildProcess). A failure is a German message.
#include "common/config/NetSettings.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace LocalNetGame {

enum class Game { Dos, Port };

struct Request {
    Game game = Game::Dos;
    QByteArray gameDir;  // absolute
    QByteArray commit;   // the network launcher: the DOS program COMMIT or the port's wrapper
    QByteArray dosBox;   // the DOS game only
    QByteArray level;    // the level file's name in the game directory
    int players = 2;     // 2 to 8
    QRect screen;        // where the windows go; empty: a screen of 1024 × 768 is assumed
    // The name typed in the window, for player 1 (the others get it numbered); none: the one
    // in the game directory's duke3d.cfg.
    std::optional<QString> name;
    // The window's macros, for every player; none: those of the game directory's duke3d.cfg.
    std::optional<MacroTexts> macros;
    friend bool operator==(const Request&, const Request&) = default;
};

inline constexpr int MinPlayers = 2;
inline constexpr int MaxPlayers = 8;

// The command line of levrado-netztest for a request (without the program), and back.
QList<QByteArray> commandLine(const Request& request);
// Nothing, with `error` set, when the arguments are not such a command line.
std::optional<Request> parseCommandLine(const QList<QByteArray>& arguments, QString& error);

struct Options {
    // Where messages go (a message box in the program, a recorder in tests).
    std::function<void(const QString& message)> message;
    // How long the first player may take until it listens.
    int startTimeoutMs = 30000;
    // How often a client is started in all when its handshake fails.
    int joinTries = 3;
    // Set by a signal that asks the test to end: every player is ended then.
    const volatile int* stopRequested = nullptr;
};

// Runs the test; returns when the first player's game has ended (0), or after a failure
// that ended every player already started (1). The private folders go in the temporary
// directory, named as Levrado's own private folder, "levrado-<process ID>-…".
int run(const Request& request, const Options& options);

// What a player's own folder holds and how it is started, for the tests and the program.
// The name of player `number` (1 to 8) for the player name `name` typed in the window: the
// first keeps it; the others get " 2", " 3" … behind it, the name shortened so that both fit
// the game's 10 characters.
QByteArray playerName(const QByteArray& name, int number);
// The port's settings for one player: no start window, a window of 640 × 480 at `position`.
QByteArray portSettings(const QByteArray& name, QPoint position);
// The top left corners of the players' windows of `size` on `screen`: side by side from the
// top left, overlapping where the screen is too small.
QList<QPoint> windowPositions(int players, QSize size, const QRect& screen);
// A free UDP port above 1024 on every interface; 0 when there is none.
int freeUdpPort();
// Whether some socket of this computer is bound to the UDP port `port`.
bool udpPortBound(int port);

// The messages.
QString startFailedMessage(int player, const QString& reason, int started);
QString couldNotJoinMessage(int player, int tries);
// A client that had joined and was then dropped; `reason` as the port's log gives it (may be empty).
QString droppedMessage(int player, const QString& reason);
// Behind the two above while two players or more still play.
QString othersPlayOnSentence();

}  // namespace LocalNetGame
