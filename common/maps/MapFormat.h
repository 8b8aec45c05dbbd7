#pragma once
// The game's map format: the layout of its records and the limits the games put on them.
//
// The file, all numbers little-endian, records packed without gaps:
//
//   header, 20 bytes   int32 version; int32 start x, y, z; int16 start angle;
//                      int16 start sector
//   uint16 sector count, then the sector records, 40 bytes each:
//     int16 first wall, int16 wall count; int32 ceiling z, floor z; int16 ceiling flags,
//     floor flags; ceiling: int16 picture, int16 slope, int8 shade, uint8 palette,
//     uint8 x and y panning; floor: the same six; uint8 visibility, uint8 filler;
//     int16 low tag, high tag, extra
//   uint16 wall count, then the wall records, 32 bytes each:
//     int32 x, y (the wall's first point); int16 next point (the wall whose first point is
//     this wall's second), int16 wall behind (-1: none), int16 sector behind (-1: none);
//     int16 flags, picture, masking picture; int8 shade; uint8 palette, x and y repeat,
//     x and y panning; int16 low tag, high tag, extra
//   uint16 sprite count, then the sprite records, 44 bytes each:
//     int32 x, y, z; int16 flags, picture; int8 shade; uint8 palette, clip distance,
//     filler, x and y repeat; int8 x and y offset; int16 sector, status, angle, owner,
//     x, y and z velocity, low tag, high tag, extra
//
// Versions 7, 8 and 9 share this layout; they differ in what the game reading them allows:
//   7  the original game and its editor: at most 1,024 sectors, 8,192 walls and 4,096
//      sprites (the limits below, which decide the "port only" warning);
//   8  written by the editors of the source ports when a level goes beyond those limits
//      (their own limits are 4,096 sectors, 16,384 walls and 16,384 sprites);
//   9  written by the ports' editors when a level stacks rooms above one another (rooms
//      over rooms through a ceiling or floor), which the original game cannot show.
// Older versions (4 to 6, the original editor's betas, found in old collections) use
// other records and are not read.
//
// A sector's walls are the records from its first wall on: one or more closed loops, each
// wall leading through its next point to the following one and the last back to the first.
// A wall between two sectors names the wall and the sector on its other side.
#include <cstdint>

inline constexpr int kMapHeaderBytes = 20;
inline constexpr int kMapSectorBytes = 40;
inline constexpr int kMapWallBytes = 32;
inline constexpr int kMapSpriteBytes = 44;

// What the original game takes: version 7 and no more than these counts.
inline constexpr int kOriginalMapVersion = 7;
inline constexpr int kOriginalMaxSectors = 1024;
inline constexpr int kOriginalMaxWalls = 8192;
inline constexpr int kOriginalMaxSprites = 4096;

// Player starts, as the game finds them when it loads a level: the start in the header is
// always one (the game puts the first player there), and so is every sprite of the player's
// picture whose low tag names the kind of game: 0 a deathmatch (with or without items
// coming back), 1 co-op; a sprite with any other low tag is no start in either. A
// multiplayer game ends while loading at the 17th start of its kind; a game played alone
// takes only the header's start and loads the level whatever its sprites.
inline constexpr int kPlayerStartPicture = 1405;
inline constexpr int kDeathmatchStartTag = 0;
inline constexpr int kCoopStartTag = 1;
inline constexpr int kMaxPlayerStarts = 16;

// No editor places a wall further from the origin than a few hundred thousand units: beyond
// this a wall's coordinate is a fault, and the wall is not drawn. Editors park sprites they
// put aside near 2^29, and a start may lie anywhere: neither is a fault.
inline constexpr std::int32_t kMaxMapCoordinate = 1 << 20;

// The largest file the format can describe: every count at its maximum.
inline constexpr std::int64_t kMaxMapFileBytes =
    kMapHeaderBytes + 3 * 2 + 65535LL * (kMapSectorBytes + kMapWallBytes + kMapSpriteBytes);

// A wall as the file has it; its links may name anything.
struct MapWall {
    std::int32_t x = 0;
    std::int32_t y = 0;
    int point2 = 0;       // the wall whose first point is this wall's second point
    int nextWall = -1;    // the wall on the other side, -1 for a solid wall
    int nextSector = -1;  // the sector on the other side, -1 for a solid wall
    bool shared = false;  // its links agree: the wall behind lies in the sector behind and
                          // names this wall in turn
};
