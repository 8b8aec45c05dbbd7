// Fuzzes the map reader with arbitrary bytes as a level file, and the outline made of
// what it accepts. Besides crashes, hangs and undefined behaviour it checks that every
// input gives either a level or a reason, that the walls an accepted level shares between
// sectors have links that stay inside it and agree, that its faults are counted within the
// number of its records, that its outline stays inside the picture, and that the port-only
// reasons follow the version and the original game's limits.
#include "common/maps/LevelReading.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapOutline.h"
#include "common/maps/MapReader.h"

#include <QByteArrayView>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "fuzz_map: %s\n", what);
    std::abort();
}

bool insidePicture(const QPointF& p, int side)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() >= -1e-6 && p.y() >= -1e-6 && p.x() <= side + 1e-6 &&
           p.y() <= side + 1e-6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const MapReading reading = readMap(bytes);
    check(reading.level.has_value() != !reading.problem.isEmpty(), "a level or a reason, never both or neither");
    const LevelReading withDamage = readLevel(bytes);
    check(withDamage.level.has_value() == reading.level.has_value(), "the same reading with the damage check");
    check(withDamage.transferDamage.isEmpty() || bytes.contains(QByteArrayView("\r\n")), "damage only with CR LF");
    if (!reading.level) return 0;
    const MapLevel& level = *reading.level;

    const int wallCount = int(level.walls.size());
    check(level.version >= 7 && level.version <= 9, "version");
    check(level.sectorCount <= 65535 && wallCount <= 65535 && level.spriteCount <= 65535, "counts");
    check(size >= size_t(kMapHeaderBytes + 6) + size_t(level.sectorCount) * kMapSectorBytes +
                      size_t(wallCount) * kMapWallBytes + size_t(level.spriteCount) * kMapSpriteBytes,
          "the records are all inside the file");
    check(level.startAngle >= 0 && level.startAngle < 2048, "start angle");
    for (int w = 0; w < wallCount; ++w) {
        const MapWall& wall = level.walls[std::size_t(w)];
        if (!wall.shared) continue;
        check(wall.nextWall >= 0 && wall.nextWall < wallCount && wall.nextWall != w, "wall behind");
        check(wall.nextSector >= 0 && wall.nextSector < level.sectorCount, "sector behind");
        check(level.walls[std::size_t(wall.nextWall)].nextWall == w, "walls behind name each other");
    }
    check(level.faultCount >= 0 && level.faultCount <= 1 + level.sectorCount + wallCount + level.spriteCount,
          "faults counted once per record");
    check((level.faultCount == 0) == level.firstFault.isEmpty(), "the first fault named when there is one");
    check(level.deathmatchStarts >= 1 && level.coopStarts >= 1 &&
              level.deathmatchStarts + level.coopStarts <= 2 + level.spriteCount,
          "starts: the header's and at most one per sprite");
    check(mapFaultTotal(level) - level.faultCount == int(startLimitLines(level).size()), "too many starts");

    const MapOutline outline = outlineOf(level);
    check(outline.solidWalls.size() + outline.twoSidedWalls.size() <= wallCount, "each wall drawn at most once");
    for (const QList<QLineF>* walls : {&outline.solidWalls, &outline.twoSidedWalls}) {
        for (const QLineF& line : *walls) {
            check(insidePicture(line.p1(), outline.side) && insidePicture(line.p2(), outline.side), "walls in the picture");
        }
    }
    check(insidePicture(outline.start, outline.side), "start in the picture");
    for (const MapOutlinePlace& place : outline.findings) {
        check(insidePicture(place.at, outline.side), "findings' places in the picture");
    }
    check(std::abs(std::hypot(outline.heading.x(), outline.heading.y()) - 1) < 1e-9, "heading");

    check(mapFactsLine(level).startsWith(QStringLiteral("Kartenversion ")), "facts line");
    const bool original = level.version == kOriginalMapVersion && level.sectorCount <= kOriginalMaxSectors &&
                          wallCount <= kOriginalMaxWalls && level.spriteCount <= kOriginalMaxSprites;
    check(portOnlyReasons(level).isEmpty() == original, "the reasons follow the version and the limits");
    check(mapFaultLine(level).isEmpty() == (level.faultCount == 0), "the fault line");
    return 0;
}
