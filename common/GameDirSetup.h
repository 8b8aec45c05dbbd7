#pragma once
// Readying a game directory for an installed Levrado, as the program levrado-einrichten does:
// a link named "levrado" in the game directory (started through it, Levrado takes that
// directory as its own), and a menu entry for that directory in the user's applications
// folder. Levrado itself never writes into the user's home; this is the one program that does,
// because the user asked it to.
#include <QString>

#include <stdexcept>

// A step that failed, with a German message for the user.
class GameDirSetupError : public std::runtime_error {
public:
    explicit GameDirSetupError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The name of the link in the game directory.
inline constexpr char kLevradoLinkName[] = "levrado";

// One argument of a desktop entry's Exec key: in double quotes, with '"', '`', '$' and '\'
// escaped inside them and '%' doubled (field codes), then escaped once more as every string
// value is (so a backslash in the path ends up as four).
QString desktopExecArgument(const QString& argument);

// A desktop entry's string value: backslash, newline, tab and carriage return escaped, and a
// leading blank written as "\s".
QString desktopStringValue(const QString& value);

// The menu entry for `gameDir` (an absolute path without a trailing "/"): it starts the link
// in that directory, with that directory as the working directory.
QString gameDirDesktopEntry(const QString& gameDir);

// The entry's file name: the same for the same directory, so readying it again replaces it.
QString gameDirDesktopFileName(const QString& gameDir);

// Puts the link `gameDir`/levrado to `levradoProgram` into the game directory, replacing a
// link of that name; a file of that name that is not a link (Levrado installed into the game
// directory itself) is kept. Returns the path to start Levrado through.
QString placeLevradoLink(const QString& gameDir, const QString& levradoProgram);

// Writes the menu entry for `gameDir` into `applicationsDir` (created when missing), whole
// or not at all. Returns the entry's path.
QString writeGameDirDesktopEntry(const QString& gameDir, const QString& applicationsDir);

// The user's applications folder: $XDG_DATA_HOME/applications, else ~/.local/share/applications.
QString userApplicationsDir();

struct ReadiedGameDir {
    QString gameDir;  // the game directory as an absolute path
    QString levrado;  // the link (or program) to start Levrado through
    QString entry;    // the menu entry written
};

// Checks `gameDir`, places the link and writes the menu entry into the user's applications
// folder. Throws GameDirSetupError with a German message when a step fails.
ReadiedGameDir readyGameDir(const QString& gameDir, const QString& levradoProgram);

// Starts Levrado through the link, in the game directory, detached. False when it cannot start.
bool startLevradoIn(const QString& gameDir, const QString& levrado);
