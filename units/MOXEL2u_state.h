#pragma once
// The state the program's windows share, held by the main window's module: set there, read
// by the other windows without their knowing the main window.
#include <QString>

// Shared state: the program's own directory (ending with "/") and the current level.
extern QString ProgramDir;
extern QString LevelPath;
extern QString LevelName;
