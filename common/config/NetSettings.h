#pragma once
// The values the multiplayer window takes from the game's configuration files (see
// GameConfig.h), and the player name the network test takes from "duke3d.cfg".
#include "common/config/ConfigText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

inline constexpr int kMacroCount = 10;
using MacroTexts = std::array<QString, kMacroCount>;

// The values the multiplayer window takes from the two files.
struct NetSettings {
    QString CommType;     // one character
    int PlayerCount = 0;  // one digit; 0 when there is none
    QString PortSpeed;
    QString ComPort;  // at most 5 characters
    QString CfgPlayerName;
    MacroTexts CfgMacros;  // macros 0 to 9
};

// Reads both files of the current directory into `settings`. A file that cannot be opened
// or read raises the standard I/O error before any value is changed.
void ReadNetSettings(NetSettings& settings);
// The same on contents already read.
void readNetSettingsFrom(QByteArrayView commitDat, QByteArrayView duke3dCfg, NetSettings& settings);

// The player name of a PlayerName line: what stands between `PlayerName = "` and the line's
// last character.
QByteArray playerNameValue(QByteArrayView line);
// The player name in the settings file `path` (the first PlayerName line, comments passed
// over), read line by line; empty when there is none. A file that cannot be opened or read
// raises the standard I/O error.
QByteArray readPlayerName(const QByteArray& path);
