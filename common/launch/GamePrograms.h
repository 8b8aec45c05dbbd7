#pragma once
// The game's programs that Levrado starts, and the parameter texts each receives, in one
// place for every command. Level names and paths are the file system's bytes: the file the
// user picked is the one named, exactly; a name or path with a blank (or any other white
// space) reaches the program as one argument.
#include <QByteArray>
#include <QString>

struct ProgramCall {
    QString program;
    QString parameters;

    bool operator==(const ProgramCall&) const = default;
};

namespace GamePrograms {

// The level editor BUILD: the current level ("build" with the level's file), or no level
// ("build.exe" without parameters). `pickedPath` is the level file the user picked (see
// levelFileArgument).
ProgramCall editLevel(const QByteArray& levelName, const QByteArray& pickedPath = {});
// A new level in the editor.
ProgramCall newLevel();
// The game DUKE3D on the level file at `levelPath`, or without a level when it is empty.
ProgramCall playLevel(const QByteArray& levelPath);
// The game without a level.
ProgramCall startGame();
// The options of the game with simulated players: "/m" without monsters, " /q" and the
// player count, " /a" when the simulated players act.
QString virtualTestOptions(bool monsters, const QString& playerCountText, bool simulatedPlayersAct);
// The game with simulated players: `options` (such as "/q2 /a"), then the level.
ProgramCall virtualMultiplayerTest(const QString& options, const QByteArray& levelName,
                                   const QByteArray& pickedPath = {});
// A shipped level of the game: level and episode numbers as written in the tree.
ProgramCall playShippedLevel(const QString& level, const QString& episode);
// The extractor KEXTRACT: a level file name or a pattern from the game archive.
ProgramCall extractShipped(const QString& fileNameOrPattern);
// The network launcher COMMIT on the level.
ProgramCall networkMultiplayerTest(const QByteArray& levelName, const QByteArray& pickedPath = {});
ProgramCall gameSetup();
ProgramCall editorSetup();
ProgramCall artEditor();
ProgramCall dosExtractor();

// The level file name handed to a program: the picked file while it exists, else
// `levelName` followed by ".MAP" exactly; without a picked file, that name as the file in
// the current directory spells it (see levelFileName). As a parameter text, quoted where
// needed.
QString levelFileArgument(const QByteArray& levelName, const QByteArray& pickedPath = {});

}  // namespace GamePrograms

// Starts the call's program with its parameter text (see StartProgram); true when it was
// started.
bool StartProgram(const ProgramCall& call);
