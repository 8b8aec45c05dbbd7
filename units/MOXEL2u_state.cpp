/*
 * Defines the windows' shared byte strings, which start out empty.
 */
#include "units/MOXEL2u_state.h"

QByteArray ProgramDir;
QByteArray LevelPath;
QByteArray LevelName;
