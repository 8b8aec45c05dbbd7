#pragma once
// The game's programs that Levrado starts, and the parameter texts each receives, in one
// place for every command. A level file that exists in the current directory is named as
// the file system spells it; a name or path with a blank reaches the program as one argument.
#include <QString>

struct ProgramCall {
    QString program;
    QString parameters;

    bool operator==(const ProgramCall&) const = default;
};

namespace GamePrograms {

// The level editor BUILD: the current level ("build" with the level's file), or no level
// ("build.exe" without parameters).
ProgramCall editLevel(const QString& levelName);
// A new level in the editor.
ProgramCall newLevel();
// The game DUKE3D on the level file at `levelPath`, or without a level when it is empty.
ProgramCall playLevel(const QString& levelPath);
// The game without a level.
ProgramCall startGame();
// The options of the game with simulated players: "/m" without monsters, " /q" and the
// player count, " /a" when the simulated players act.
QString virtualTestOptions(bool monsters, const QString& playerCountText, bool simulatedPlayersAct);
// The game with simulated players: `options` (such as "/q2 /a"), then the level.
ProgramCall virtualMultiplayerTest(const QString& options, const QString& levelName);
// A shipped level of the game: level and episode numbers as written in the tree.
ProgramCall playShippedLevel(const QString& level, const QString& episode);
// The extractor KEXTRACT: a level file name or a pattern from the game archive.
ProgramCall extractShipped(const QString& fileNameOrPattern);
// The network launcher COMMIT on the level.
ProgramCall networkMultiplayerTest(const QString& levelName);
ProgramCall gameSetup();
ProgramCall editorSetup();
ProgramCall artEditor();
ProgramCall dosExtractor();

// The level file name handed to a program: `levelName` followed by ".MAP", spelled as the
// file in the current directory is spelled when there is one.
QString levelFileArgument(const QString& levelName);

}  // namespace GamePrograms

// Starts the call's program with its parameter text (see StartProgram).
void StartProgram(const ProgramCall& call);
