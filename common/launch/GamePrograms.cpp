/*
 * Turns each command for the game's programs into a program text and a parameter text; only
 * StartProgram at the end hands such a pair to the launcher. Level names pass through
 * levelFileArgument and playLevel quotes its path itself, so that either way a level stays one
 * argument. The program texts are looked up later by findProgram, which completes a text without
 * an extension, such as "build", with .com, .exe and .bat.
 */
#include "common/launch/GamePrograms.h"

#include "common/launch/Launcher.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"

namespace GamePrograms {

namespace {
// Names in the current directory (the level directory while the list is in use).
QString existingName(const QByteArray& name) { return argumentText(resolveNameIgnoringCase(QByteArray(), name)); }
}  // namespace

// Quoting comes last, on the finished text, because a blank may come from the level name as well
// as from the picked path.
QString levelFileArgument(const QByteArray& levelName, const QByteArray& pickedPath)
{
    return quoteArgument(argumentText(levelFileName(levelName, pickedPath)));
}

ProgramCall editLevel(const QByteArray& levelName, const QByteArray& pickedPath)
{
    // The empty level name decides alone; a picked path is then ignored.
    if (levelName.isEmpty()) return {QStringLiteral("build.exe"), QString()};
    return {QStringLiteral("build"), levelFileArgument(levelName, pickedPath)};
}

ProgramCall newLevel() { return {QStringLiteral("build"), QString()}; }

ProgramCall playLevel(const QByteArray& levelPath)
{
    if (levelPath.isEmpty()) return startGame();
    return {QStringLiteral("duke3d.exe"), QStringLiteral("-map ") + quoteArgument(argumentText(levelPath))};
}

ProgramCall startGame() { return {QStringLiteral("duke3d.exe"), QString()}; }

QString virtualTestOptions(bool monsters, const QString& playerCountText, bool simulatedPlayersAct)
{
    // Each later option brings its own leading blank: no monsters, "2" and acting players give "/m
    // /q2 /a", while with monsters the text starts with a blank.
    QString options;
    if (!monsters) options += QStringLiteral("/m");
    options += QStringLiteral(" /q") + playerCountText;
    if (simulatedPlayersAct) options += QStringLiteral(" /a");
    return options;
}

ProgramCall virtualMultiplayerTest(const QString& options, const QByteArray& levelName, const QByteArray& pickedPath)
{
    return {QStringLiteral("duke3d.exe"),
            options + QStringLiteral(" -map ") + levelFileArgument(levelName, pickedPath)};
}

ProgramCall playShippedLevel(const QString& level, const QString& episode)
{
    // Level "3" of episode "1" gives "/l3 /v1".
    return {QStringLiteral("duke3d"), QStringLiteral("/l") + level + QStringLiteral(" /v") + episode};
}

ProgramCall extractShipped(const QString& fileNameOrPattern)
{
    // Only the archive is looked up on disk; the second argument names something inside it and
    // stays as given.
    return {QStringLiteral("kextract"),
            quoteArgument(existingName("duke3d.grp")) + u' ' + quoteArgument(fileNameOrPattern)};
}

ProgramCall networkMultiplayerTest(const QByteArray& levelName, const QByteArray& pickedPath)
{
    return {QStringLiteral("commit.exe"), QStringLiteral(" -map ") + levelFileArgument(levelName, pickedPath)};
}

ProgramCall gameSetup() { return {QStringLiteral("setup.exe"), QString()}; }
ProgramCall editorSetup() { return {QStringLiteral("bsetup.exe"), QString()}; }
ProgramCall artEditor() { return {QStringLiteral("editart.exe"), QString()}; }
ProgramCall dosExtractor() { return {QStringLiteral("pelka.exe"), QString()}; }

}  // namespace GamePrograms

bool StartProgram(const ProgramCall& call) { return StartProgram(call.program, call.parameters); }
