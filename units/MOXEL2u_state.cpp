#include "units/MOXEL2u_state.h"

QString ProgramDir;
QByteArray LevelPath;
QByteArray LevelName;
