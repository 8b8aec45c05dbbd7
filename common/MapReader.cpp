/*
 * Reads a map file's bytes into a MapLevel, or gives the first problem found as a German message.
 * readMap takes the header, then finds the sectors, walls and sprites, which lie one behind the
 * other, each part with its own count. Only when all three are known to fit are their records
 * looked into. Sectors come first, because they settle which sector owns each wall; the wall
 * checks rest on that table. The helpers return nothing on success and the problem's text
 * otherwise.
 */
#include "common/MapReader.h"

#include "common/MapDescription.h"

#include <QtEndian>

namespace {

std::int32_t int32At(const char* p) { return qFromLittleEndian<qint32>(p); }
// Indices are read as signed, since -1 stands for "none" in some fields; an index stored above
// 32767 comes out negative and fails inRange.
int int16At(const char* p) { return qFromLittleEndian<qint16>(p); }
// The counts are unsigned and reach 65535.
int uint16At(const char* p) { return qFromLittleEndian<quint16>(p); }

MapReading failure(const QString& problem) { return MapReading{std::nullopt, problem}; }

bool inRange(int index, int count) { return index >= 0 && index < count; }

bool farOut(std::int32_t x, std::int32_t y)
{
    // The limit itself still counts as inside. Comparing with both signs avoids negating the
    // coordinate, which would overflow for the smallest 32-bit value.
    return x > kMaxMapCoordinate || x < -kMaxMapCoordinate || y > kMaxMapCoordinate || y < -kMaxMapCoordinate;
}

// One of the three parts after the header: a count and as many records.
struct Section {
    int count = 0;
    // Points into the caller's bytes and owns nothing, so it must not outlive them.
    const char* records = nullptr;
};

// Takes the count at `at` and the records behind it, if the bytes hold them all.
std::optional<QString> takeSection(QByteArrayView bytes, qsizetype& at, int recordBytes, MapNoun noun, Section& section)
{
    if (bytes.size() - at < 2) return QStringLiteral("Datei endet vor der Zahl der %1").arg(pluralOf(noun));
    section.count = uint16At(bytes.data() + at);
    at += 2;
    // Whole records that fit are compared with the count: with 100 bytes left and records of 40,
    // two fit, and a count of 3 is refused. The loops over records rely on this and check no
    // lengths again.
    if ((bytes.size() - at) / recordBytes < section.count) {
        return QStringLiteral("Datei zu kurz für %1").arg(countedText(section.count, noun));
    }
    section.records = bytes.data() + at;
    // Moves on to the next part's count; the parts must therefore be taken in file order.
    at += qsizetype(section.count) * recordBytes;
    return std::nullopt;
}

QString wallProblem(int wall, const char* what) { return QStringLiteral("Wand %1 %2").arg(wall).arg(QString::fromUtf8(what)); }

// Each sector's walls are a range of records of its own, and every wall belongs to one.
std::optional<QString> assignWallsToSectors(const Section& sectors, int wallCount, std::vector<int>& owner)
{
    // -1 marks a wall that no sector has claimed yet.
    owner.assign(wallCount, -1);
    for (int s = 0; s < sectors.count; ++s) {
        const char* record = sectors.records + qsizetype(s) * kMapSectorBytes;
        const int first = int16At(record);
        const int count = int16At(record + 2);
        // A sector needs at least one wall. With 10 walls in all, a range of 3 may start at 7 at
        // the latest; one that starts at 8 is refused before it can index past the end of `owner`.
        if (first < 0 || count < 1 || first > wallCount - count) {
            return QStringLiteral("Sektor %1 verweist auf Wände, die es nicht gibt").arg(s);
        }
        for (int w = first; w < first + count; ++w) {
            if (owner[w] >= 0) return wallProblem(w, "gehört zu zwei Sektoren");
            owner[w] = s;
        }
    }
    // The ranges may leave gaps: sectors with walls 0 to 3 and 5 to 8 claim nothing twice, yet
    // wall 4 belongs to none.
    for (int w = 0; w < wallCount; ++w) {
        if (owner[w] < 0) return wallProblem(w, "gehört zu keinem Sektor");
    }
    return std::nullopt;
}

std::optional<QString> readWalls(const Section& walls, int sectorCount, const std::vector<int>& owner,
                                 std::vector<MapWall>& out)
{
    out.resize(walls.count);
    // How many walls lead to each wall: exactly one when the walls form closed loops.
    std::vector<std::uint8_t> leadIns(walls.count, 0);
    for (int w = 0; w < walls.count; ++w) {
        const char* record = walls.records + qsizetype(w) * kMapWallBytes;
        MapWall& wall = out[w];
        wall.x = int32At(record);
        wall.y = int32At(record + 4);
        wall.point2 = int16At(record + 8);
        wall.nextWall = int16At(record + 10);
        wall.nextSector = int16At(record + 12);
        if (farOut(wall.x, wall.y)) return wallProblem(w, "liegt außerhalb jeder Karte");
        if (wall.point2 == w) return wallProblem(w, "führt auf sich selbst");
        // The range check must come first, as `owner` is indexed with point2 right after it.
        if (!inRange(wall.point2, walls.count) || owner[wall.point2] != owner[w]) {
            return wallProblem(w, "führt aus ihrem Sektor hinaus");
        }
        // The second lead-in already ends the reading, so the 8-bit counter cannot overflow.
        if (++leadIns[wall.point2] > 1) {
            return QStringLiteral("Die Wände um Wand %1 bilden keine geschlossene Schleife").arg(wall.point2);
        }
        // Only both fields at -1 make a wall with nothing behind it. With just one of them at -1
        // the wall goes on to the range checks below and is refused there.
        if (wall.nextWall == -1 && wall.nextSector == -1) continue;
        if (wall.nextWall == w) return wallProblem(w, "grenzt an sich selbst");
        if (!inRange(wall.nextWall, walls.count)) return wallProblem(w, "grenzt an eine Wand, die es nicht gibt");
        if (!inRange(wall.nextSector, sectorCount)) return wallProblem(w, "grenzt an einen Sektor, den es nicht gibt");
        // The two fields must agree: if nextWall is 12 and wall 12 belongs to sector 3, nextSector
        // has to be 3.
        if (owner[wall.nextWall] != wall.nextSector) {
            return wallProblem(w, "grenzt an eine Wand, die nicht im Sektor dahinter liegt");
        }
    }
    // With at most one lead-in each and as many lead-ins as walls, every wall has one, so
    // each sector's walls fall into closed loops.
    return std::nullopt;
}

std::optional<QString> checkSprites(const Section& sprites, int sectorCount)
{
    for (int s = 0; s < sprites.count; ++s) {
        const char* record = sprites.records + qsizetype(s) * kMapSpriteBytes;
        if (farOut(int32At(record), int32At(record + 4))) {
            return QStringLiteral("Sprite %1 liegt außerhalb jeder Karte").arg(s);
        }
        const int sector = int16At(record + 24);
        // Unlike the start sector, a sprite's sector may not be -1.
        if (!inRange(sector, sectorCount)) return QStringLiteral("Sprite %1 steht in einem Sektor, den es nicht gibt").arg(s);
    }
    return std::nullopt;
}

}  // namespace

MapReading readMap(QByteArrayView bytes)
{
    if (bytes.isEmpty()) return failure(QStringLiteral("leere Datei"));
    if (bytes.size() < 4) return failure(QStringLiteral("Datei zu kurz"));
    const std::int32_t version = int32At(bytes.data());
    // Checked before the header's full length, so that a short file of another kind is reported by
    // its version number.
    if (version < 7 || version > 9) return failure(QStringLiteral("unbekannte Kartenversion %1").arg(version));
    if (bytes.size() < kMapHeaderBytes) return failure(QStringLiteral("Datei endet im Kopf"));

    MapLevel level;
    level.version = version;
    level.startX = int32At(bytes.data() + 4);
    level.startY = int32At(bytes.data() + 8);
    level.startZ = int32At(bytes.data() + 12);
    // Keeps the angle within 0 to 2047, a full turn being 2048: -512 becomes 1536, and 2048
    // becomes 0.
    level.startAngle = int16At(bytes.data() + 16) & 2047;
    level.startSector = int16At(bytes.data() + 18);

    // Bytes after the sprites are left alone: some tools pad files.
    qsizetype at = kMapHeaderBytes;
    Section sectors;
    Section walls;
    Section sprites;
    if (auto problem = takeSection(bytes, at, kMapSectorBytes, MapNoun::Sector, sectors)) return failure(*problem);
    if (auto problem = takeSection(bytes, at, kMapWallBytes, MapNoun::Wall, walls)) return failure(*problem);
    if (auto problem = takeSection(bytes, at, kMapSpriteBytes, MapNoun::Sprite, sprites)) return failure(*problem);
    level.sectorCount = sectors.count;
    level.spriteCount = sprites.count;

    if (farOut(level.startX, level.startY)) return failure(QStringLiteral("Der Startpunkt liegt außerhalb jeder Karte"));
    // A start sector of -1 is let through, so whoever uses the level must not index with it
    // unchecked.
    if (level.startSector != -1 && !inRange(level.startSector, sectors.count)) {
        return failure(QStringLiteral("Den Startsektor %1 gibt es nicht").arg(level.startSector));
    }
    std::vector<int> owner;
    // Must run before readWalls, which looks up owners without checking that they are set.
    if (auto problem = assignWallsToSectors(sectors, walls.count, owner)) return failure(*problem);
    if (auto problem = readWalls(walls, sectors.count, owner, level.walls)) return failure(*problem);
    if (auto problem = checkSprites(sprites, sectors.count)) return failure(*problem);
    return MapReading{std::move(level), QString()};
}
