#include "units/MOXEL2u_state.h"

QString ProgramDir;
QString LevelPath;
QString LevelName;
