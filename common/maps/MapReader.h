#pragma once
// Reads a level file of the game's map format from its bytes. Nothing in the file is
// trusted: every count is checked against the bytes that are there, and every index
// against the counts, before it is used. A file is refused only where the game could not
// load it either (an unknown version, fewer records than its counts promise); everything
// else that is wrong in it is a fault of the level, counted and named, as editors of the
// time left many in levels that the game loads all the same.
#include "common/maps/MapFormat.h"
#include "common/maps/PlayRules.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct MapLevel {
    int version = 0;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t startZ = 0;
    int startAngle = 0;    // 0 to 2047; 0 points along +x, 512 along +y
    int startSector = -1;  // -1 when the start lies outside every sector
    int sectorCount = 0;
    int spriteCount = 0;
    std::vector<MapWall> walls;
    // The starts of a deathmatch and of a co-op game, the header's start included.
    int deathmatchStarts = 1;
    int coopStarts = 1;
    // Faults: the start, sectors, walls and sprites that have one, each counted once, and
    // the first of them (in that order, German); none when the count is 0.
    int faultCount = 0;
    QString firstFault;
    // What the game's rules make of the level (see PlayRules.h).
    PlayReading play;
};

// The outcome of reading: a level, or why the bytes are none (a German text).
struct MapReading {
    std::optional<MapLevel> level;
    QString problem;
};

MapReading readMap(QByteArrayView bytes);
