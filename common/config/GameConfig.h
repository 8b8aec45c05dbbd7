#pragma once
// The game's configuration files: "commit.dat" (settings of the network launcher COMMIT)
// and "duke3d.cfg" (the game's own): the rewrite of both with its two-file transaction, and
// a player's own copies for the network test on this computer. Without a directory they are
// the files of the current directory, which the main window keeps at the level directory.
// Each is found whatever its letter case ("DUKE3D.CFG" from a DOS copy); of two names that
// differ only in case the lower-case one is taken; a rewrite keeps the directory's spelling.
// The text rules are in ConfigText.h, the values read in NetSettings.h.
#include "common/config/ConfigText.h"
#include "common/config/GameFiles.h"
#include "common/config/NetSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// What the rewrite makes of the two files: their new contents, or why it refuses.
struct ConfigRewritePlan {
    QString refusal;  // empty when the rewrite can go ahead
    QByteArray commitDat;
    QByteArray duke3dCfg;
};
ConfigRewritePlan planConfigRewrite(QByteArrayView commitDat, QByteArrayView duke3dCfg, const QString& playerCountText,
                                    const QString& playerName, const MacroTexts& macros);

// Where the rewrite's messages go (message boxes in the program).
using ConfigMessages = std::function<void(const QString& message)>;

// Writes the player count, the player name and the ten macros into both files of the
// current directory. Every line it does not own is kept byte for byte.
//
// A line it writes in place of one it read ends as that line ended.
//
// Refuses, changing nothing and leaving no work file, when a typed text holds a character
// the files cannot hold (a line end or Ctrl+Z among them) or a file lacks one of the keys
// it has to replace; the reason is passed to `messages` and the result is false.
//
// Otherwise each file's new contents go completely into its work file ("commit.da2",
// "duke3d.cf2"), which gets the game file's owner, group, mode and ACL, is flushed to the
// disk and then takes the game file's place in one rename, "duke3d.cfg" first. Where the
// running user may not give a work file its game file's owner or group, the rewrite
// refuses before either file is replaced, as above. A game file marked read-only is not replaced: its
// message is passed to `messages` and the work file stays beside it. The result is true.
//
// A file that cannot be read or written, or a rename that fails, raises the standard I/O
// error; the game files not yet replaced then stay as they were, and the work files the
// rewrite had written for them are removed.
bool ConfigRewrite(const QString& playerCountText, const QString& playerName, const MacroTexts& macros,
                   const ConfigMessages& messages);

// A player's own copies of the two files for the network test on this computer, made from
// the game directory's: "commit.dat" with COMMTYPE = 3 and NUMPLAYERS = `players`,
// "duke3d.cfg" with NumberPlayers = `players`, PlayerName = `name` and, where given, the ten
// macros. The first line of each key is written anew, with that line's line end; a key the
// file lacks stays missing; every other line is kept byte for byte.
QByteArray playerCommitDat(QByteArrayView commitDat, int players);
// The settings `duke3dCfg` with its first PlayerName line naming `name` (the file's bytes).
QByteArray withPlayerName(QByteArrayView duke3dCfg, const QByteArray& name);
// Nothing, with `refusal` set, when the name or a macro holds a character the file cannot hold.
std::optional<QByteArray> playerDuke3dCfg(QByteArrayView duke3dCfg, int players, const QString& name,
                                          const std::optional<MacroTexts>& macros, QString& refusal);

// The messages for a game file that may not be replaced.
QString duke3dCfgWriteProtectedMessage();
QString commitDatWriteProtectedMessage();
