#pragma once
// Readying a game directory for an installed Levrado, as the program levrado-einrichten does:
// a link named "levrado" in the game directory (started through it, Levrado takes that
// directory as its own), and a menu entry for that directory in the user's applications
// folder. Levrado itself never writes into the user's home; this is the one program that does,
// because the user asked it to. Paths are the file system's bytes; text is only what the
// user reads.
#include <QByteArray>
#include <QString>

#include <functional>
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
// in that directory, with that directory as the working directory. A path holding "%" is
// started through env(1): GLib looks for the program named first before it turns "%%" back
// into "%", and would find none. A desktop entry is UTF-8 text, so a path that is not UTF-8
// cannot stand in it: the entry then starts sh(1), which turns the path's octal escapes back
// into its bytes, moves there and starts the link.
QString gameDirDesktopEntry(const QByteArray& gameDir);

// The entry's file name: the same for the same directory, so readying it again replaces it.
QString gameDirDesktopFileName(const QByteArray& gameDir);

// What already has the link's name in a game directory, and what becomes of it. Nothing of
// it is ever run to find out what it is.
enum class ExistingLevrado {
    None,          // nothing: a new link is put there
    OurLink,       // a link to this installation's program: kept
    OtherLink,     // any other link (dangling ones too): replaced, but only after a question
    OurProgram,    // a regular file with the contents of this installation's program (Levrado
                   // installed into the game directory itself): kept, and started
    OtherLevrado,  // a regular file carrying Levrado's mark, of another build or install (any
                   // version): replaced by the link, but only after a question
    Foreign,       // anything else: refused
};

struct GameDirPlan {
    QByteArray gameDir;         // the game directory as an absolute path
    QByteArray levradoProgram;  // this installation's program
    ExistingLevrado existing = ExistingLevrado::None;
    QByteArray existingTarget;       // the target of an existing link, as it is written
    bool existingIsLevrado = false;  // the existing file, or a link's target, carries Levrado's mark
    QString existingVersion;         // the version its mark names (may be empty)
    bool holdsGame = false;          // a game program or a level is there (else: ask first)
};

// Looks at `gameDir` for readying it for `levradoProgram`, writing nothing. Throws
// GameDirSetupError with a German message for a missing directory, a missing program, and a
// "levrado" there that is neither ours nor a link.
GameDirPlan planGameDir(const QByteArray& gameDir, const QByteArray& levradoProgram);

// Whether `dir` holds one of the game's programs (DUKE3D.EXE, BUILD.EXE …, or a native
// port's eduke32 or mapster32) or a level (*.map), in any letter case.
bool holdsGameFiles(const QByteArray& dir);

// The questions a plan asks before anything is written (Yes goes on): empty when none.
QString notAGameDirQuestion(const GameDirPlan& plan);
// Before another link, or another Levrado, is replaced by the link to this one.
QString replaceExistingQuestion(const GameDirPlan& plan);

// Puts the link `gameDir`/levrado to `levradoProgram` into the game directory as the plan
// says, looking once more at what has the name now: a new link, or another link or another
// Levrado replaced in one step (only when `replaceOtherLink`), or what is ours kept. Returns
// the path to start Levrado through.
QByteArray placeLevradoLink(const GameDirPlan& plan, bool replaceOtherLink);

// Writes the menu entry for `gameDir` into `applicationsDir` (created when missing), whole
// or not at all. Returns the entry's path.
QByteArray writeGameDirDesktopEntry(const QByteArray& gameDir, const QByteArray& applicationsDir);

// The user's applications folder: $XDG_DATA_HOME/applications, else ~/.local/share/applications.
QByteArray userApplicationsDir();

struct ReadiedGameDir {
    QByteArray gameDir;  // the game directory as an absolute path
    QByteArray levrado;  // the link (or program) to start Levrado through
    QByteArray entry;    // the menu entry written
};

// Places the link as the plan says (see placeLevradoLink) and writes the menu entry into the
// user's applications folder. Throws GameDirSetupError with a German message when a step fails.
ReadiedGameDir readyGameDir(const GameDirPlan& plan, bool replaceOtherLink);

// Starts Levrado through the link, in the game directory, detached. False when it cannot start.
bool startLevradoIn(const QByteArray& gameDir, const QByteArray& levrado);

// What levrado-einrichten asks and says along the way: its message boxes, or a test's lines.
struct GameDirDialogue {
    std::function<bool(const QString& question)> agrees;  // before something is written; true for Yes
    std::function<void(const QString& text)> tell;        // what was done, or left undone on purpose
    std::function<void(const QString& text)> warn;        // what failed
};

struct GameDirSetupOutcome {
    int exitStatus = 0;  // 1 when a step failed (and was warned of)
    QByteArray entry;    // the menu entry written, if one was
};

// The whole of levrado-einrichten once it knows the game directory: the plan's questions (No
// to a directory that is no game directory ends it), the link and the menu entry, the port's
// wrappers (offered where they fit, see offersPortWrappers), and Levrado started there. No to
// replacing another link or another Levrado leaves it, says so and goes on: the menu entry
// and the start then take that other Levrado, or, where the link leads to none, are left out.
// `searchPath` is where the port may be found (PATH).
GameDirSetupOutcome readyGameDirAsking(const QByteArray& gameDir, const QByteArray& levradoProgram,
                                       const QByteArray& searchPath, const GameDirDialogue& dialogue);
