#include "common/maps/PlayRules.h"

#include "common/maps/MapFormat.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace {

int int16At(const char* p) { return qFromLittleEndian<qint16>(p); }
int uint16At(const char* p) { return qFromLittleEndian<quint16>(p); }
std::int32_t int32At(const char* p) { return qFromLittleEndian<qint32>(p); }
int uint8At(const char* p) { return static_cast<unsigned char>(*p); }

// The pictures the rules know, by the game's numbers.
constexpr int kSectorEffector = 1;
constexpr int kRespawn = 9;
constexpr int kKeyCard = 60;
constexpr int kNukeButton = 142;
constexpr int kAccessSwitch = 130;
constexpr int kAccessSwitch2 = 170;

// A sector effector's kinds (its low tag) that the rules read.
constexpr int kRotatingSector = 0;
constexpr int kPivot = 1;
constexpr int kBoss = 5;
constexpr int kSubway = 6;
constexpr int kTeleporter = 7;
constexpr int kSubwayCar = 14;
constexpr int kSwitchedTeleporter = 23;
constexpr int kTwoWayTrain = 30;

// A sprite's skill tag is its low tag, signed: the game spawns it at that skill and above,
// and the highest skill is 4.
constexpr int kHighestSkill = 4;
// A sprite whose status is this or more is not in the game's lists and is never spawned.
constexpr int kMaxStatus = 1024;
// The end of a level: a sector with one of these low tags, or a switch or door with the first.
constexpr int kExitTag = 65535;
constexpr int kSecretExitTag = 65534;
// A key card's and a card reader's colours: its palette.
constexpr int kBlue = 0;
constexpr int kRed = 21;
constexpr int kYellow = 23;
// No level's wall lies further out; beyond it the game's sums of products would overflow.
constexpr std::int32_t kMaxWallCoordinate = 524288;

// What a picture is to the rules, as bits.
enum PictureRole : std::uint16_t {
    Switch = 1,
    Door = 2,
    BossPicture = 4,
    Enemy = 8,
    Item = 16,
    Weapon = 32,
    Ammo = 64,
    Health = 128,
    Armour = 256,
    Special = 512,  // a picture the rules look at for itself: see readPlay's sprites
};

constexpr int kKnownPictures = 5312;

using Ranges = std::initializer_list<std::pair<int, int>>;

const std::array<std::uint16_t, kKnownPictures>& pictureRoles()
{
    static const std::array<std::uint16_t, kKnownPictures> roles = [] {
        std::array<std::uint16_t, kKnownPictures> table{};
        const auto mark = [&table](std::uint16_t role, Ranges ranges) {
            for (const auto& [first, last] : ranges) {
                for (int p = first; p <= last; ++p) table[std::size_t(p)] |= role;
            }
        };
        mark(Switch, {{130, 130},
                      {132, 141},
                      {146, 149},
                      {162, 170},
                      {712, 713},
                      {860, 865},
                      {1111, 1112},
                      {1122, 1123},
                      {1142, 1143}});
        mark(Door, {{150, 159},
                    {395, 395},
                    {447, 449},
                    {717, 717},
                    {781, 781},
                    {1102, 1102},
                    {1144, 1144},
                    {1169, 1169},
                    {1178, 1179},
                    {4391, 4391}});
        const Ranges bosses{{2630, 2631}, {2710, 2711}, {2760, 2761}, {4740, 4741}};
        mark(BossPicture, bosses);
        mark(Enemy, bosses);
        mark(Enemy, {{1267, 1267}, {1550, 1550}, {1680, 1682}, {1715, 1715}, {1725, 1725}, {1741, 1742},
                     {1744, 1744}, {1820, 1821}, {1880, 1880}, {1920, 1921}, {1960, 1960}, {2000, 2001},
                     {2045, 2045}, {2120, 2121}, {2150, 2150}, {2160, 2160}, {2165, 2165}, {2360, 2360},
                     {2370, 2370}, {2420, 2420}, {5180, 5180}, {5310, 5311}});
        mark(
            Item,
            {{21, 25}, {27, 29}, {37, 37}, {40, 42}, {44, 49}, {51, 57}, {59, 59}, {61, 61}, {100, 100}, {1348, 1348}});
        mark(Weapon, {{22, 29}});
        mark(Ammo, {{37, 37}, {40, 42}, {44, 49}});
        mark(Health, {{51, 53}, {100, 100}});
        mark(Armour, {{54, 54}});
        mark(Special, {{kSectorEffector, kSectorEffector},
                       {kRespawn, kRespawn},
                       {kKeyCard, kKeyCard},
                       {kNukeButton, kNukeButton},
                       {kPlayerStartPicture, kPlayerStartPicture}});
        return table;
    }();
    return roles;
}

std::uint16_t roleOf(int picture)
{
    return picture >= 0 && picture < kKnownPictures ? pictureRoles()[std::size_t(picture)] : 0;
}

QString colourName(int palette)
{
    switch (palette) {
    case kBlue: return QStringLiteral("blau");
    case kRed: return QStringLiteral("rot");
    case kYellow: return QStringLiteral("gelb");
    default: return QString();
    }
}

int colourBit(int palette)
{
    switch (palette) {
    case kBlue: return 1;
    case kRed: return 2;
    case kYellow: return 4;
    default: return 0;
    }
}

const char kKnownColours[] = "nur 0 (blau), 21 (rot) und 23 (gelb) gibt es";

// A sprite's fields the rules read.
struct Sprite {
    std::int32_t x;
    std::int32_t y;
    int picture;
    int palette;
    int sector;
    int status;
    int lowTag;   // unsigned
    int highTag;  // unsigned
    int skill() const { return qint16(lowTag); }
};

Sprite spriteAt(const PlayRecords& records, int s)
{
    const char* r = records.sprites + qsizetype(s) * kMapSpriteBytes;
    return Sprite{int32At(r),      int32At(r + 4),  int16At(r + 14),  uint8At(r + 17),
                  int16At(r + 24), int16At(r + 26), uint16At(r + 38), uint16At(r + 40)};
}

int spritePictureAt(const PlayRecords& records, int s)
{
    return int16At(records.sprites + qsizetype(s) * kMapSpriteBytes + 14);
}

// A wall's fields that the reader does not decode.
struct WallLooks {
    int picture;
    int palette;
    int lowTag;  // unsigned
};

WallLooks wallLooksAt(const PlayRecords& records, int w)
{
    const char* r = records.walls + qsizetype(w) * kMapWallBytes;
    return WallLooks{int16At(r + 16), uint8At(r + 21), uint16At(r + 26)};
}

int wallPictureAt(const PlayRecords& records, int w)
{
    return int16At(records.walls + qsizetype(w) * kMapWallBytes + 16);
}

const MapWall& wallAt(const PlayRecords& records, int w) { return records.decodedWalls[w]; }

int sectorFirstWall(const PlayRecords& records, int s)
{
    return int16At(records.sectors + qsizetype(s) * kMapSectorBytes);
}
int sectorWallCount(const PlayRecords& records, int s)
{
    return int16At(records.sectors + qsizetype(s) * kMapSectorBytes + 2);
}
int sectorLowTag(const PlayRecords& records, int s)
{
    return uint16At(records.sectors + qsizetype(s) * kMapSectorBytes + 34);
}
int sectorHighTag(const PlayRecords& records, int s)
{
    return int16At(records.sectors + qsizetype(s) * kMapSectorBytes + 36);
}

bool linkInRange(int link, int count) { return link == -1 || (link >= 0 && link < count); }

// Whether a sector's walls exist and each leads to a wall: then the game's walk round it
// stays within the level.
bool sectorWalkable(const PlayRecords& records, int s)
{
    if (s < 0 || s >= records.sectorCount) return false;
    const int first = sectorFirstWall(records, s);
    const int count = sectorWallCount(records, s);
    if (count < 1 || first < 0 || first > records.wallCount - count) return false;
    for (int w = first; w < first + count; ++w) {
        if (unsigned(wallAt(records, w).point2) >= unsigned(records.wallCount)) return false;
    }
    return true;
}

// Whether every sector's walls exist and every wall's links and coordinates are in range:
// only then do the rules that walk the walls (b and c) run. Worked out on the first
// question, which only a finding of theirs asks: a sound level's starts lie in their own
// sectors and its trains find their neighbours without it.
class Walkable {
public:
    explicit Walkable(const PlayRecords& records) : m_records(records) {}
    bool operator()()
    {
        if (!m_known) m_known = holds();
        return *m_known;
    }

private:
    bool holds() const
    {
        const int walls = m_records.wallCount;
        const int sectors = m_records.sectorCount;
        for (int s = 0; s < sectors; ++s) {
            const int first = sectorFirstWall(m_records, s);
            const int count = sectorWallCount(m_records, s);
            if (count < 1 || first < 0 || first > walls - count) return false;
        }
        for (int w = 0; w < walls; ++w) {
            const MapWall& wall = wallAt(m_records, w);
            if (!(unsigned(wall.point2) < unsigned(walls) && linkInRange(wall.nextWall, walls) &&
                  linkInRange(wall.nextSector, sectors) && wall.x > -kMaxWallCoordinate &&
                  wall.x < kMaxWallCoordinate && wall.y > -kMaxWallCoordinate && wall.y < kMaxWallCoordinate)) {
                return false;
            }
        }
        return true;
    }

    const PlayRecords& m_records;
    std::optional<bool> m_known;
};

// The game's sums in 32 bits, wrapping as its arithmetic does.
std::int32_t minus(std::int32_t a, std::int32_t b) { return std::int32_t(std::uint32_t(a) - std::uint32_t(b)); }
std::int32_t times(std::int32_t a, std::int32_t b) { return std::int32_t(std::uint32_t(a) * std::uint32_t(b)); }

// One step of the game's crossing test: the wall from (x1, y1) to (x2, y2), relative to the point.
std::int32_t crossing(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if ((y1 ^ y2) >= 0) return 0;
    if ((x1 ^ x2) >= 0) return x1;
    return minus(times(x1, y2), times(x2, y1)) ^ y2;
}

// Whether the point lies in the walls first to last (all of a sector, or one of its loops) as
// the game's `inside` has it: the crossing test for the point or for the point one unit
// further in x and y, or the point on one of the corners.
bool insideWalls(const PlayRecords& records, int first, int last, std::int32_t x, std::int32_t y)
{
    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    for (int w = first; w <= last; ++w) {
        const MapWall& wall = wallAt(records, w);
        const MapWall& next = wallAt(records, wall.point2);
        std::int32_t x1 = minus(wall.x, x), y1 = minus(wall.y, y);
        std::int32_t x2 = minus(next.x, x), y2 = minus(next.y, y);
        if ((x1 | y1) == 0 || (x2 | y2) == 0) return true;
        count1 ^= crossing(x1, y1, x2, y2);
        y1 = minus(y1, 1);
        y2 = minus(y2, 1);
        if ((y1 ^ y2) < 0) count2 ^= crossing(minus(x1, 1), y1, minus(x2, 1), y2);
    }
    return (count1 | count2) < 0;
}

bool insideSector(const PlayRecords& records, int s, std::int32_t x, std::int32_t y)
{
    const int first = sectorFirstWall(records, s);
    return insideWalls(records, first, first + sectorWallCount(records, s) - 1, x, y);
}

// The sectors' bounds, so that a point's test skips the sectors it lies far from.
struct Bounds {
    std::int32_t minX, minY, maxX, maxY;
};

class SectorFinder {
public:
    explicit SectorFinder(const PlayRecords& records) : m_records(records)
    {
        m_bounds.reserve(std::size_t(records.sectorCount));
        for (int s = 0; s < records.sectorCount; ++s) {
            const int first = sectorFirstWall(records, s);
            Bounds bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
            const int end = first + sectorWallCount(records, s);
            const auto take = [&bounds](const MapWall& point) {
                bounds.minX = std::min(bounds.minX, point.x);
                bounds.minY = std::min(bounds.minY, point.y);
                bounds.maxX = std::max(bounds.maxX, point.x);
                bounds.maxY = std::max(bounds.maxY, point.y);
            };
            for (int w = first; w < end; ++w) {
                const MapWall& wall = wallAt(records, w);
                take(wall);
                // A wall's second point is another of the sector's walls, unless it leads out.
                if (wall.point2 < first || wall.point2 >= end) take(wallAt(records, wall.point2));
            }
            m_bounds.push_back(bounds);
        }
    }

    bool insideAny(std::int32_t x, std::int32_t y) const
    {
        // Outside a sector's bounds (the point and the one a unit further) its crossing tests
        // fail, as long as the differences to the walls do not wrap round.
        const bool nearby = x > -kFarPoint && x < kFarPoint && y > -kFarPoint && y < kFarPoint;
        for (int s = 0; s < m_records.sectorCount; ++s) {
            const Bounds& b = m_bounds[std::size_t(s)];
            if (nearby && (x < b.minX - 1 || x > b.maxX || y < b.minY - 1 || y > b.maxY)) continue;
            if (insideSector(m_records, s, x, y)) return true;
        }
        return false;
    }

private:
    static constexpr std::int32_t kFarPoint = 1 << 30;
    const PlayRecords& m_records;
    std::vector<Bounds> m_bounds;
};

// Whether the point lies within some sector's outer loop (its first): in no sector but
// within one's outline, it stands in a column.
bool inAColumn(const PlayRecords& records, std::int32_t x, std::int32_t y)
{
    for (int s = 0; s < records.sectorCount; ++s) {
        const int first = sectorFirstWall(records, s);
        const int end = first + sectorWallCount(records, s);
        int last = first;
        while (last + 1 < end && wallAt(records, last).point2 > last) ++last;
        if (insideWalls(records, first, last, x, y)) return true;
    }
    return false;
}

class Findings {
public:
    // `order` is the place in the file: -1 the header, then the walls, then the sprites.
    void add(PlayFindingKind kind, qint64 order, const QString& shortText, const QString& rest,
             std::optional<QPoint> place)
    {
        m_found.push_back({order, PlayFinding{kind, shortText, shortText + rest, place}});
    }
    std::vector<PlayFinding> sorted()
    {
        std::stable_sort(m_found.begin(), m_found.end(), [](const Found& a, const Found& b) {
            if (a.finding.kind != b.finding.kind) return a.finding.kind < b.finding.kind;
            return a.order < b.order;
        });
        std::vector<PlayFinding> findings;
        findings.reserve(m_found.size());
        for (Found& found : m_found) findings.push_back(std::move(found.finding));
        return findings;
    }

private:
    struct Found {
        qint64 order;
        PlayFinding finding;
    };
    std::vector<Found> m_found;
};

QPoint pointOf(std::int32_t x, std::int32_t y) { return QPoint(x, y); }

// A train or subway in the game's spawn order: each claims its sector (its high tag becomes
// the sprite's number) and needs a neighbour that no train has claimed and whose low tag is
// that of a plain sector.
using NumberedSprites = std::vector<std::pair<int, Sprite>>;

void checkTrains(const PlayRecords& records, const NumberedSprites& effectors, Walkable& walkable, Findings& findings)
{
    if (effectors.empty()) return;
    std::vector<int> highTags(std::size_t(records.sectorCount));
    for (int s = 0; s < records.sectorCount; ++s) highTags[std::size_t(s)] = sectorHighTag(records, s);
    const auto spawn = [&](int number, const Sprite& sprite) {
        const int sector = sprite.sector;
        if (sprite.lowTag == kRotatingSector && sectorLowTag(records, sector) == kTwoWayTrain) {
            highTags[std::size_t(sector)] = qint16(number);
            return;
        }
        if (sprite.lowTag != kBoss && sprite.lowTag != kSubway && sprite.lowTag != kSubwayCar &&
            sprite.lowTag != kTwoWayTrain) {
            return;
        }
        highTags[std::size_t(sector)] = qint16(number);
        // A sector whose walls do not all exist leaves the level unwalkable: then the rule
        // does not run.
        const int first = sectorFirstWall(records, sector);
        const int count = sectorWallCount(records, sector);
        if (count < 1 || first < 0 || first > records.wallCount - count) return;
        for (int w = first; w < first + count; ++w) {
            const int behind = wallAt(records, w).nextSector;
            if (behind >= 0 && behind < records.sectorCount && highTags[std::size_t(behind)] == 0 &&
                qint16(sectorLowTag(records, behind)) < 3) {
                return;
            }
        }
        if (!walkable()) return;
        const QString place = QStringLiteral("Zug ohne normalen Nachbarsektor: Sprite %1 (SE %2, Sektor %3)")
                                  .arg(number)
                                  .arg(sprite.lowTag)
                                  .arg(sector);
        findings.add(PlayFindingKind::TrainWithoutNeighbour, records.wallCount + qint64(number), place,
                     QStringLiteral(": kein Nachbarsektor hat Hitag 0 und Lotag unter 3. Kein Spiel lädt die Karte "
                                    "(„Subway found no zero'd sectors with locators“)."),
                     pointOf(sprite.x, sprite.y));
    };
    const auto spawned = [&records](const Sprite& sprite) {
        return sprite.status < kMaxStatus && sprite.sector >= 0 && sprite.sector < records.sectorCount;
    };
    for (const auto& [s, sprite] : effectors) {
        if (spawned(sprite) && sprite.lowTag != kSubwayCar) spawn(s, sprite);
    }
    for (const auto& [s, sprite] : effectors) {
        if (spawned(sprite) && sprite.lowTag == kSubwayCar) spawn(s, sprite);
    }
}

void checkStarts(const PlayRecords& records, const NumberedSprites& starts, Walkable& walkable, PlayReading& reading,
                 Findings& findings)
{
    // Most starts lie in the sector the file gives them; only the others are looked for in all.
    std::optional<SectorFinder> finder;
    const auto inNoSector = [&](std::int32_t x, std::int32_t y, int stored) {
        if (sectorWalkable(records, stored) && insideSector(records, stored, x, y)) return false;
        if (!walkable()) return false;
        if (!finder) finder.emplace(records);
        return !finder->insideAny(x, y);
    };
    const auto where = [&records](std::int32_t x, std::int32_t y) {
        return inAColumn(records, x, y) ? QStringLiteral("liegt in einer Säule") : QStringLiteral("liegt im Leeren");
    };
    const QString header = QStringLiteral("Startpunkt in keinem Sektor: der Startpunkt im Kopf der Datei");
    const QPoint headerPlace = pointOf(records.startX, records.startY);
    if (inNoSector(records.startX, records.startY, records.startSector)) {
        reading.headerStartInNoSector = true;
        findings.add(PlayFindingKind::StartInNoSector, -1, header,
                     QStringLiteral(" %1. EDuke32 lädt die Karte nicht (es sucht den Sektor des Startpunkts selbst: "
                                    "„Unable to load …: bad player start point!“).")
                         .arg(where(records.startX, records.startY)),
                     headerPlace);
    } else if (records.startSector < 0 && walkable()) {
        findings.add(PlayFindingKind::StartInNoSector, -1, header,
                     QStringLiteral(" hat in der Datei keinen Sektor (%1): das Originalspiel setzt den ersten Spieler "
                                    "in keinen Sektor.")
                         .arg(records.startSector),
                     headerPlace);
    }
    for (const auto& [s, sprite] : starts) {
        if (!inNoSector(sprite.x, sprite.y, sprite.sector)) continue;
        findings.add(PlayFindingKind::StartInNoSector, records.wallCount + qint64(s),
                     QStringLiteral("Startpunkt in keinem Sektor: Sprite %1").arg(s),
                     QStringLiteral(" %1: ein Spieler, der hier beginnt, steht außerhalb der Karte.")
                         .arg(where(sprite.x, sprite.y)),
                     pointOf(sprite.x, sprite.y));
    }
}

// A reader of a known colour, for the check against the cards once all are seen.
struct Reader {
    qint64 order;
    QString name;
    int palette;
    QPoint place;
};

}  // namespace

PlayReading readPlay(const PlayRecords& records)
{
    PlayReading reading;
    Findings findings;

    // Walls: card readers and exit switches.
    std::vector<Reader> readers;
    bool levelEnd = false;
    const auto judgeReader = [&](qint64 order, const QString& name, int palette, QPoint place) {
        if (colourBit(palette) != 0) {
            readers.push_back(Reader{order, name, palette, place});
        } else {
            findings.add(PlayFindingKind::ReaderUnknownColour, order,
                         QStringLiteral("Kartenleser in unbekannter Farbe: %1 (Palette %2)").arg(name).arg(palette),
                         QStringLiteral(": %1; er öffnet nie.").arg(QString::fromUtf8(kKnownColours)), place);
        }
    };
    const auto isReader = [](int picture, int lowTag) {
        return (picture == kAccessSwitch || picture == kAccessSwitch2) && lowTag != 0;
    };
    for (int w = 0; w < records.wallCount; ++w) {
        // Card readers are switches too: a wall of another picture has nothing the rules read.
        if ((roleOf(wallPictureAt(records, w)) & (Switch | Door)) == 0) continue;
        const WallLooks wall = wallLooksAt(records, w);
        if (isReader(wall.picture, wall.lowTag)) {
            const MapWall& point = wallAt(records, w);
            judgeReader(w, QStringLiteral("Wand %1").arg(w), wall.palette, pointOf(point.x, point.y));
        }
        if (wall.lowTag == kExitTag) levelEnd = true;
    }
    for (int s = 0; s < records.sectorCount && !levelEnd; ++s) {
        const int lowTag = sectorLowTag(records, s);
        if (lowTag == kExitTag || lowTag == kSecretExitTag) levelEnd = true;
    }

    // Sprites: everything else the rules read.
    std::vector<int> pivotTags;       // the high tags of SE 1
    std::vector<int> teleporterTags;  // the high tags of SE 7 and SE 23
    NumberedSprites effectors;
    NumberedSprites starts;
    int cardColours = 0;
    bool cardsRespawn = false;
    bool enemies = false;
    bool deathmatchStart = false;
    DeathmatchSupply supply;
    const std::int64_t spriteOrder = records.wallCount;
    for (int s = 0; s < records.spriteCount; ++s) {
        const std::uint16_t role = roleOf(spritePictureAt(records, s));
        if (role == 0) continue;
        const Sprite sprite = spriteAt(records, s);
        const QPoint place = pointOf(sprite.x, sprite.y);
        const qint64 order = spriteOrder + s;
        const bool appears = sprite.skill() <= kHighestSkill;
        switch (sprite.picture) {
        case kSectorEffector:
            effectors.emplace_back(s, sprite);
            if (sprite.lowTag == kPivot) pivotTags.push_back(sprite.highTag);
            if (sprite.lowTag == kTeleporter || sprite.lowTag == kSwitchedTeleporter) {
                teleporterTags.push_back(sprite.highTag);
            }
            break;
        case kRespawn:
            if (sprite.highTag == kKeyCard) cardsRespawn = true;
            if ((roleOf(sprite.highTag) & BossPicture) != 0) levelEnd = true;
            break;
        case kKeyCard:
            if (colourBit(sprite.palette) != 0) {
                cardColours |= colourBit(sprite.palette);
            } else {
                findings.add(
                    PlayFindingKind::CardUnknownColour, order,
                    QStringLiteral("Schlüsselkarte in unbekannter Farbe: Sprite %1 (Palette %2)")
                        .arg(s)
                        .arg(sprite.palette),
                    QStringLiteral(": %1; sie öffnet keinen Kartenleser.").arg(QString::fromUtf8(kKnownColours)),
                    place);
            }
            break;
        case kNukeButton: levelEnd = true; break;
        case kPlayerStartPicture:
            starts.emplace_back(s, sprite);
            if (sprite.lowTag == kDeathmatchStartTag) deathmatchStart = true;
            break;
        default: break;
        }
        if (isReader(sprite.picture, sprite.lowTag)) {
            judgeReader(order, QStringLiteral("Sprite %1").arg(s), sprite.palette, place);
        }
        if (sprite.lowTag == kExitTag && (role & (Switch | Door)) != 0) levelEnd = true;
        if ((role & BossPicture) != 0 && sprite.palette == 0 && appears) levelEnd = true;
        if ((role & (Enemy | Item)) != 0) {
            if (appears) {
                enemies = enemies || (role & Enemy) != 0;
            } else {
                const bool enemy = (role & Enemy) != 0;
                findings.add(enemy ? PlayFindingKind::EnemyNeverAppears : PlayFindingKind::ItemNeverAppears, order,
                             QStringLiteral("%1 erscheint nie: Sprite %2 (Bild %3, Lotag %4)")
                                 .arg(enemy ? QStringLiteral("Gegner") : QStringLiteral("Gegenstand"))
                                 .arg(s)
                                 .arg(sprite.picture)
                                 .arg(sprite.skill()),
                             QStringLiteral(": das Spiel setzt ihn bei keinem Schwierigkeitsgrad ein (höchstens %1).")
                                 .arg(kHighestSkill),
                             place);
            }
        }
        if (appears && (role & (Weapon | Ammo | Health | Armour)) != 0) {
            if ((role & Weapon) != 0) supply.weapons += 1;
            if ((role & Ammo) != 0) supply.ammo += 1;
            if ((role & Health) != 0) supply.health += 1;
            if ((role & Armour) != 0) supply.armour += 1;
        }
    }

    // a: a rotating sector without its pivot.
    std::sort(pivotTags.begin(), pivotTags.end());
    for (const auto& [s, sprite] : effectors) {
        if (sprite.lowTag != kRotatingSector) continue;
        if (std::binary_search(pivotTags.begin(), pivotTags.end(), sprite.highTag)) continue;
        findings.add(PlayFindingKind::LonelySectorEffector, spriteOrder + s,
                     QStringLiteral("SE 0 ohne Drehpunkt: Sprite %1 (Hitag %2)").arg(s).arg(sprite.highTag),
                     QStringLiteral(
                         " hat kein SE 1 mit Hitag %1. Das Originalspiel bricht beim Laden ab („Found lonely "
                         "Sector Effector“), ein Port lässt den Sektor stillstehen.")
                         .arg(sprite.highTag),
                     pointOf(sprite.x, sprite.y));
    }
    // b and c: only where the walls can be walked.
    Walkable walkable(records);
    checkTrains(records, effectors, walkable, findings);
    checkStarts(records, starts, walkable, reading, findings);
    // d: readers whose card the level does not hold.
    if (!cardsRespawn) {
        for (const Reader& reader : readers) {
            if ((cardColours & colourBit(reader.palette)) != 0) continue;
            const QString colour = colourName(reader.palette);
            findings.add(PlayFindingKind::ReaderWithoutCard, reader.order,
                         QStringLiteral("Kartenleser ohne Schlüsselkarte: %1 (%2)").arg(reader.name, colour),
                         QStringLiteral(": die Karte hat keine %1e Schlüsselkarte; allein oder im Koop öffnet er nie.")
                             .arg(colour),
                         reader.place);
        }
    }
    // e: enemies and no way to end the level.
    if (enemies && !deathmatchStart && !levelEnd) {
        findings.add(PlayFindingKind::NoLevelEnd, 0,
                     QStringLiteral("Kein Levelende: kein Nuke-Button, kein Ausgangssektor, kein Ausgangsschalter und "
                                    "kein Endgegner"),
                     QStringLiteral("; allein oder im Koop endet die Karte nie. Eine Spielmodifikation kann eigene "
                                    "Ausgänge haben."),
                     std::nullopt);
    }
    // g: a teleporter without a partner.
    std::sort(teleporterTags.begin(), teleporterTags.end());
    for (const auto& [s, sprite] : effectors) {
        if (sprite.lowTag != kTeleporter) continue;
        const auto range = std::equal_range(teleporterTags.begin(), teleporterTags.end(), sprite.highTag);
        if (range.second - range.first > 1) continue;
        findings.add(PlayFindingKind::TeleporterWithoutPartner, spriteOrder + s,
                     QStringLiteral("Teleporter ohne Gegenstück: Sprite %1 (Hitag %2)").arg(s).arg(sprite.highTag),
                     QStringLiteral(": kein anderes SE 7 oder SE 23 trägt Hitag %1; er bringt niemanden weg.")
                         .arg(sprite.highTag),
                     pointOf(sprite.x, sprite.y));
    }

    reading.findings = findings.sorted();
    if (records.deathmatchStarts >= 2) {
        const double each = records.deathmatchStarts;
        reading.supply =
            DeathmatchSupply{supply.weapons / each, supply.ammo / each, supply.health / each, supply.armour / each};
    }
    return reading;
}

bool PlayReading::originalRefuses() const
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const PlayFinding& f) { return f.kind == PlayFindingKind::LonelySectorEffector; });
}

bool PlayReading::noGameStarts() const
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const PlayFinding& f) { return f.kind == PlayFindingKind::TrainWithoutNeighbour; });
}

QString deathmatchSupplyLine(const DeathmatchSupply& supply)
{
    const auto oneDecimal = [](double value) {
        return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    return QStringLiteral("Je Deathmatch-Start: %1 Waffen, %2 Munition, %3 Gesundheit, %4 Rüstung")
        .arg(oneDecimal(supply.weapons), oneDecimal(supply.ammo), oneDecimal(supply.health), oneDecimal(supply.armour));
}
