#pragma once
// The state the program's windows share, held by the main window's module: set there, read
// by the other windows without their knowing the main window.
#include <QByteArray>
#include <QString>

// Shared state: the program's own directory (ending with "/") and the current level, the
// picked file's path and level name as the file system's bytes.
extern QByteArray ProgramDir;
extern QByteArray LevelPath;
extern QByteArray LevelName;
