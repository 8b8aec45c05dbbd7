#pragma once
// The names of the game's configuration files, found in a directory whatever their letter
// case ("DUKE3D.CFG" from a DOS copy).
#include <QByteArray>

// The file names.
inline constexpr char kCommitDat[] = "commit.dat";
inline constexpr char kCommitWork[] = "commit.da2";
inline constexpr char kDuke3dCfg[] = "duke3d.cfg";
inline constexpr char kDuke3dWork[] = "duke3d.cf2";

// The game file `name` (kCommitDat or kDuke3dCfg) in `dir` (empty: the current directory) as
// the directory spells it; `name` itself when there is none.
QByteArray gameFileName(const QByteArray& dir, const char* name);
