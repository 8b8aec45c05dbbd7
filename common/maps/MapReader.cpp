#include "common/maps/MapReader.h"

#include "common/maps/MapNouns.h"

#include <QtEndian>

#include <algorithm>

namespace {

std::int32_t int32At(const char* p) { return qFromLittleEndian<qint32>(p); }
int int16At(const char* p) { return qFromLittleEndian<qint16>(p); }
int uint16At(const char* p) { return qFromLittleEndian<quint16>(p); }

MapReading failure(const QString& problem) { return MapReading{std::nullopt, problem}; }

bool inRange(int index, int count) { return index >= 0 && index < count; }

bool farOut(std::int32_t x, std::int32_t y)
{
    return x > kMaxMapCoordinate || x < -kMaxMapCoordinate || y > kMaxMapCoordinate || y < -kMaxMapCoordinate;
}

// One of the three parts after the header: a count and as many records.
struct Section {
    int count = 0;
    const char* records = nullptr;
};

// Takes the count at `at` and the records behind it, if the bytes hold them all.
std::optional<QString> takeSection(QByteArrayView bytes, qsizetype& at, int recordBytes, MapNoun noun, Section& section)
{
    if (bytes.size() - at < 2) return QStringLiteral("Datei endet vor der Zahl der %1").arg(pluralOf(noun));
    section.count = uint16At(bytes.data() + at);
    at += 2;
    if ((bytes.size() - at) / recordBytes < section.count) {
        return QStringLiteral("Datei zu kurz für %1").arg(countedText(section.count, noun));
    }
    section.records = bytes.data() + at;
    at += qsizetype(section.count) * recordBytes;
    return std::nullopt;
}

// Counts the records with a fault and keeps the first fault's text, which is made only then.
class Faults {
public:
    explicit Faults(MapLevel& level) : m_level(level) {}
    template <typename MakeText>
    void note(MakeText makeText)
    {
        if (m_level.faultCount++ == 0) m_level.firstFault = makeText();
    }

private:
    MapLevel& m_level;
};

// What can be wrong with a wall, worst first: where it lies and leads, then what lies behind it.
enum class WallFault : std::uint8_t {
    None,
    FarOut,
    InNoSector,
    LeadsToItself,
    NextPointMissing,
    LeavesItsSector,
    LoopOpen,
    BehindItself,
    WallBehindMissing,
    SectorBehindMissing,
    WallBehindElsewhere,
    OwnSectorBehind,
    WallBehindNotAnswering,
};

QString wallFaultText(int w, WallFault fault, int nextWall)
{
    const auto text = [w](const char* what) {
        return QStringLiteral("Wand %1 %2").arg(w).arg(QString::fromUtf8(what));
    };
    switch (fault) {
    case WallFault::None: break;
    case WallFault::FarOut: return text("liegt außerhalb jeder Karte");
    case WallFault::InNoSector: return text("gehört zu keinem Sektor");
    case WallFault::LeadsToItself: return text("führt auf sich selbst");
    case WallFault::NextPointMissing: return text("führt zu einer Wand, die es nicht gibt");
    case WallFault::LeavesItsSector: return text("führt aus ihrem Sektor hinaus");
    case WallFault::LoopOpen: return QStringLiteral("Die Wände um Wand %1 bilden keine geschlossene Schleife").arg(w);
    case WallFault::BehindItself: return text("grenzt an sich selbst");
    case WallFault::WallBehindMissing: return text("grenzt an eine Wand, die es nicht gibt");
    case WallFault::SectorBehindMissing: return text("grenzt an einen Sektor, den es nicht gibt");
    case WallFault::OwnSectorBehind: return text("grenzt an ihren eigenen Sektor");
    case WallFault::WallBehindElsewhere: return text("grenzt an eine Wand, die nicht im Sektor dahinter liegt");
    case WallFault::WallBehindNotAnswering:
        return QStringLiteral("Wand %1 grenzt an Wand %2, die nicht an sie grenzt").arg(w).arg(nextWall);
    }
    return QString();
}

// Which sector each wall belongs to (-1: none), from the sectors' ranges of walls; a range
// that reaches past the last wall keeps the walls that exist, and a wall claimed twice stays
// with the first sector.
std::vector<int> assignWallsToSectors(const Section& sectors, int wallCount, Faults& faults)
{
    std::vector<int> owner(std::size_t(wallCount), -1);
    for (int s = 0; s < sectors.count; ++s) {
        const char* record = sectors.records + qsizetype(s) * kMapSectorBytes;
        const int first = int16At(record);
        const int count = int16At(record + 2);
        if (count < 1) {
            faults.note([s] { return QStringLiteral("Sektor %1 hat keine Wände").arg(s); });
            continue;
        }
        const bool missing = first < 0 || first > wallCount - count;
        int sharedWith = -1;  // the first sector that has one of its walls already
        for (int w = std::max(first, 0); w < std::min(first + count, wallCount); ++w) {
            if (owner[std::size_t(w)] < 0) {
                owner[std::size_t(w)] = s;
            } else if (sharedWith < 0) {
                sharedWith = owner[std::size_t(w)];
            }
        }
        if (missing) {
            faults.note([s] { return QStringLiteral("Sektor %1 verweist auf Wände, die es nicht gibt").arg(s); });
        } else if (sharedWith >= 0) {
            faults.note([s, sharedWith] {
                return QStringLiteral("Sektor %1 teilt Wände mit Sektor %2").arg(s).arg(sharedWith);
            });
        }
    }
    return owner;
}

class WallReader {
public:
    WallReader(const Section& walls, int sectorCount, const std::vector<int>& owner, std::vector<MapWall>& out)
        : m_count(walls.count), m_sectorCount(sectorCount), m_owner(owner), m_walls(out)
    {
        m_walls.resize(std::size_t(m_count));
        for (int w = 0; w < m_count; ++w) {
            const char* record = walls.records + qsizetype(w) * kMapWallBytes;
            MapWall& wall = m_walls[std::size_t(w)];
            wall.x = int32At(record);
            wall.y = int32At(record + 4);
            wall.point2 = int16At(record + 8);
            wall.nextWall = int16At(record + 10);
            wall.nextSector = int16At(record + 12);
        }
        // How many walls of its own sector lead to each wall: one each when the sector's
        // walls form closed loops (a wall with none is where a loop stays open).
        m_leadIns.assign(std::size_t(m_count), 0);
        for (int w = 0; w < m_count; ++w) {
            if (leadsWithinSector(w)) {
                std::uint8_t& leadIns = m_leadIns[std::size_t(m_walls[std::size_t(w)].point2)];
                leadIns = std::uint8_t(std::min(leadIns + 1, 2));
            }
        }
    }

    // Marks the shared walls and notes each wall's first fault.
    void check(Faults& faults)
    {
        for (int w = 0; w < m_count; ++w) {
            MapWall& wall = m_walls[std::size_t(w)];
            const WallFault link = linkFault(w);
            wall.shared = link == WallFault::None && wall.nextWall >= 0;
            const WallFault point = pointFault(w);
            const WallFault fault = point != WallFault::None ? point : link;
            if (fault != WallFault::None) faults.note([&] { return wallFaultText(w, fault, wall.nextWall); });
        }
    }

private:
    int ownerOf(int wall) const { return m_owner[std::size_t(wall)]; }

    bool leadsWithinSector(int w) const
    {
        const int next = m_walls[std::size_t(w)].point2;
        return ownerOf(w) >= 0 && next != w && inRange(next, m_count) && ownerOf(next) == ownerOf(w);
    }

    // Where the wall lies and where it leads.
    WallFault pointFault(int w) const
    {
        const MapWall& wall = m_walls[std::size_t(w)];
        if (farOut(wall.x, wall.y)) return WallFault::FarOut;
        if (ownerOf(w) < 0) return WallFault::InNoSector;
        if (wall.point2 == w) return WallFault::LeadsToItself;
        if (!inRange(wall.point2, m_count)) return WallFault::NextPointMissing;
        if (ownerOf(wall.point2) != ownerOf(w)) return WallFault::LeavesItsSector;
        if (m_leadIns[std::size_t(w)] == 0) return WallFault::LoopOpen;
        return WallFault::None;
    }

    // What lies behind the wall: nothing (both links -1), or a wall and its sector that agree.
    WallFault linkFault(int w) const
    {
        const MapWall& wall = m_walls[std::size_t(w)];
        if (wall.nextWall == -1 && wall.nextSector == -1) return WallFault::None;
        if (wall.nextWall == w) return WallFault::BehindItself;
        if (!inRange(wall.nextWall, m_count)) return WallFault::WallBehindMissing;
        if (!inRange(wall.nextSector, m_sectorCount)) return WallFault::SectorBehindMissing;
        if (ownerOf(wall.nextWall) != wall.nextSector) return WallFault::WallBehindElsewhere;
        // A room has no other side of its own: the game would see the room through itself.
        if (wall.nextSector == ownerOf(w)) return WallFault::OwnSectorBehind;
        if (m_walls[std::size_t(wall.nextWall)].nextWall != w) return WallFault::WallBehindNotAnswering;
        return WallFault::None;
    }

    int m_count;
    int m_sectorCount;
    const std::vector<int>& m_owner;
    std::vector<MapWall>& m_walls;
    std::vector<std::uint8_t> m_leadIns;
};

// Checks the sprites and counts the player starts among them.
void checkSprites(const Section& sprites, MapLevel& level, Faults& faults)
{
    const int sectorCount = level.sectorCount;
    for (int s = 0; s < sprites.count; ++s) {
        const char* record = sprites.records + qsizetype(s) * kMapSpriteBytes;
        if (int16At(record + 14) == kPlayerStartPicture) {
            const int lowTag = int16At(record + 38);
            if (lowTag == kDeathmatchStartTag) ++level.deathmatchStarts;
            if (lowTag == kCoopStartTag) ++level.coopStarts;
        }
        // Where it stands does not matter: sprites put aside lie far outside.
        if (!inRange(int16At(record + 24), sectorCount)) {
            faults.note([s] { return QStringLiteral("Sprite %1 steht in einem Sektor, den es nicht gibt").arg(s); });
        }
    }
}

}  // namespace

MapReading readMap(QByteArrayView bytes)
{
    if (bytes.isEmpty()) return failure(QStringLiteral("leere Datei"));
    if (bytes.size() < 4) return failure(QStringLiteral("Datei zu kurz"));
    const std::int32_t version = int32At(bytes.data());
    if (version >= 4 && version <= 6) {
        return failure(
            QStringLiteral("Kartenversion %1 eines frühen Editors (das Spiel liest erst Version 7)").arg(version));
    }
    if (version < 7 || version > 9) return failure(QStringLiteral("unbekannte Kartenversion %1").arg(version));
    if (bytes.size() < kMapHeaderBytes) return failure(QStringLiteral("Datei endet im Kopf"));

    MapLevel level;
    level.version = version;
    level.startX = int32At(bytes.data() + 4);
    level.startY = int32At(bytes.data() + 8);
    level.startZ = int32At(bytes.data() + 12);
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

    Faults faults(level);
    // -1 is what editors write for a start outside every sector.
    if (level.startSector != -1 && !inRange(level.startSector, sectors.count)) {
        faults.note([&level] { return QStringLiteral("Den Startsektor %1 gibt es nicht").arg(level.startSector); });
    }
    const std::vector<int> owner = assignWallsToSectors(sectors, walls.count, faults);
    WallReader(walls, sectors.count, owner, level.walls).check(faults);
    checkSprites(sprites, level, faults);
    level.play = readPlay(PlayRecords{sectors.records, sectors.count, walls.records, level.walls.data(), walls.count,
                                      sprites.records, sprites.count, level.startX, level.startY, level.startSector,
                                      level.deathmatchStarts});
    return MapReading{std::move(level), QString()};
}
