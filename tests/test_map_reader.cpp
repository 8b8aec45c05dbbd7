// Reading levels of the game's map format: what a readable level gives, every kind of
// damage a file can carry, and the limits beyond which only a port of the game loads it.
#include "MapWriter.h"
#include "QtPrinters.h"

#include "common/maps/LevelReading.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapFile.h"
#include "common/maps/MapOutline.h"
#include "common/maps/MapPicture.h"
#include "common/maps/MapReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

MapLevel readOrFail(const QByteArray& bytes)
{
    const MapReading reading = readMap(bytes);
    EXPECT_TRUE(reading.level.has_value()) << reading.problem.toStdString();
    EXPECT_TRUE(reading.problem.isEmpty());
    return reading.level.value_or(MapLevel{});
}

QString problemOf(const QByteArray& bytes)
{
    const MapReading reading = readMap(bytes);
    EXPECT_FALSE(reading.level.has_value());
    return reading.problem;
}

int twoSidedWallCount(const MapLevel& level)
{
    return int(std::count_if(level.walls.begin(), level.walls.end(), [](const MapWall& w) { return w.nextWall >= 0; }));
}

}  // namespace

TEST(MapReader, ReadsEachVersion)
{
    for (int version : {7, 8, 9}) {
        SCOPED_TRACE(version);
        TestMap map = TestMap::grid(3, 2).withSprites(5).withVersion(version);
        map.startAngle = 512 + 2048;  // only the low eleven bits count
        const MapLevel level = readOrFail(map.bytes());
        EXPECT_EQ(level.version, version);
        EXPECT_EQ(level.sectorCount, 6);
        EXPECT_EQ(level.walls.size(), 24u);
        EXPECT_EQ(level.spriteCount, 5);
        EXPECT_EQ(twoSidedWallCount(level), 14);  // 7 joins, seen from both sides
        EXPECT_EQ(level.startX, 256);
        EXPECT_EQ(level.startY, 256);
        EXPECT_EQ(level.startZ, -4096);
        EXPECT_EQ(level.startAngle, 512);
        EXPECT_EQ(level.startSector, 0);
        // The right wall of the first room leads to its bottom wall and faces the second room.
        const MapWall& right = level.walls[1];
        EXPECT_EQ(right.x, 512);
        EXPECT_EQ(right.y, 0);
        EXPECT_EQ(right.point2, 2);
        EXPECT_EQ(right.nextWall, 7);
        EXPECT_EQ(right.nextSector, 1);
        EXPECT_EQ(level.walls[0].nextWall, -1);
    }
}

TEST(MapReader, AcceptsAStartOutsideEverySectorAndBytesAfterTheSprites)
{
    TestMap map = TestMap::grid(1, 1);
    map.startSector = -1;
    const MapLevel level = readOrFail(map.bytes() + QByteArray(100, 'x'));
    EXPECT_EQ(level.startSector, -1);
    EXPECT_EQ(level.sectorCount, 1);
}

TEST(MapReader, OlderAndUnknownVersionsAreNamed)
{
    for (int version : {0, 1, 3, 10, 11, -1, -7, 2147483647}) {
        EXPECT_EQ(problemOf(TestMap::grid(1, 1).withVersion(version).bytes()),
                  QStringLiteral("unbekannte Kartenversion %1").arg(version));
    }
    for (int version : {4, 5, 6}) {
        EXPECT_EQ(
            problemOf(TestMap::grid(1, 1).withVersion(version).bytes()),
            QStringLiteral("Kartenversion %1 eines frühen Editors (das Spiel liest erst Version 7)").arg(version));
    }
    // A text file named *.map is no map either.
    EXPECT_EQ(problemOf("Hallo Welt\n"), QStringLiteral("unbekannte Kartenversion 1819042120"));
}

TEST(MapReader, RefusedOnlyWhenTheRecordsItsCountsPromiseAreMissing)
{
    const TestMap good = TestMap::grid(3, 2).withSprites(3);  // sectors 0-5, walls 0-23
    const QByteArray goodBytes = good.bytes();
    const auto cut = [&](qsizetype length) { return goodBytes.left(length); };
    const auto patched = [&](qsizetype offset, int value) {
        QByteArray bytes = goodBytes;
        patchUint16(bytes, offset, value);
        return bytes;
    };
    const struct {
        const char* kind;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"empty file", QByteArray(), "leere Datei"},
        {"no whole version", cut(3), "Datei zu kurz"},
        {"header cut short", cut(19), "Datei endet im Kopf"},
        {"nothing after the header", cut(20), "Datei endet vor der Zahl der Sektoren"},
        {"cut inside the sectors", cut(good.sectorCountOffset() + 2 + 5 * 40 + 39), "Datei zu kurz für 6 Sektoren"},
        {"cut before the wall count", cut(good.wallCountOffset() + 1), "Datei endet vor der Zahl der Wände"},
        {"cut inside the walls", cut(good.spriteCountOffset() - 1), "Datei zu kurz für 24 Wände"},
        {"cut before the sprite count", cut(good.spriteCountOffset()), "Datei endet vor der Zahl der Sprites"},
        {"cut inside the sprites", cut(goodBytes.size() - 1), "Datei zu kurz für 3 Sprites"},
        {"sector count past the end", patched(good.sectorCountOffset(), 65535), "Datei zu kurz für 65.535 Sektoren"},
        {"wall count past the end", patched(good.wallCountOffset(), 40000), "Datei zu kurz für 40.000 Wände"},
        {"sprite count past the end", patched(good.spriteCountOffset(), 4), "Datei zu kurz für 4 Sprites"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problemOf(c.bytes), QString::fromUtf8(c.problem)) << c.kind;
    }
}

// What editors of the time left in levels the game loads: each is a level with its picture,
// its faults counted once per record that has one, the first of them named.
TEST(MapReader, FaultsOfRealLevelsAreCountedNotRefused)
{
    const TestMap good = TestMap::grid(3, 2).withSprites(3);  // sectors 0-5, walls 0-23
    // Room s has the walls 4s (top), 4s+1 (right), 4s+2 (bottom), 4s+3 (left); wall 1 faces
    // wall 7 of room 1.
    const auto edited = [&](const std::function<void(TestMap&)>& edit) {
        TestMap map = good;
        edit(map);
        return map.bytes();
    };
    const struct {
        const char* kind;
        QByteArray bytes;
        int faults;
        const char* first;  // empty: no fault
    } cases[] = {
        {"none", good.bytes(), 0, ""},
        // Walls behind.
        {"wall behind in another sector than the sector behind", edited([](TestMap& m) { m.walls[1].nextSector = 2; }),
         1, "Wand 1 grenzt an eine Wand, die nicht im Sektor dahinter liegt"},
        {"wall behind is itself", edited([](TestMap& m) { m.walls[1].nextWall = 1; }), 2,  // wall 7 no longer answered
         "Wand 1 grenzt an sich selbst"},
        {"wall behind out of range", edited([](TestMap& m) { m.walls[1].nextWall = 24; }), 2,
         "Wand 1 grenzt an eine Wand, die es nicht gibt"},
        {"wall behind negative", edited([](TestMap& m) { m.walls[1].nextWall = -5; }), 2,
         "Wand 1 grenzt an eine Wand, die es nicht gibt"},
        {"sector behind out of range", edited([](TestMap& m) { m.walls[1].nextSector = 6; }), 1,
         "Wand 1 grenzt an einen Sektor, den es nicht gibt"},
        {"wall behind without its sector", edited([](TestMap& m) { m.walls[1].nextSector = -1; }), 1,
         "Wand 1 grenzt an einen Sektor, den es nicht gibt"},
        {"sector behind without its wall", edited([](TestMap& m) { m.walls[0].nextSector = 1; }), 1,
         "Wand 0 grenzt an eine Wand, die es nicht gibt"},
        {"walls behind not naming each other", edited([](TestMap& m) { m.walls[1].nextWall = 4; }), 2,
         "Wand 1 grenzt an Wand 4, die nicht an sie grenzt"},
        // Next points and loops.
        {"next point beyond the walls", edited([](TestMap& m) { m.walls[2].point2 = 99; }), 2,  // and wall 3's loop
         "Wand 2 führt zu einer Wand, die es nicht gibt"},
        {"next point negative", edited([](TestMap& m) { m.walls[2].point2 = -1; }), 2,
         "Wand 2 führt zu einer Wand, die es nicht gibt"},
        {"next point in another sector", edited([](TestMap& m) { m.walls[3].point2 = 4; }), 2,
         "Die Wände um Wand 0 bilden keine geschlossene Schleife"},
        {"next point is the wall itself", edited([](TestMap& m) { m.walls[6].point2 = 6; }), 2,
         "Wand 6 führt auf sich selbst"},
        {"loop not closed", edited([](TestMap& m) { m.walls[2].point2 = 1; }), 1,
         "Die Wände um Wand 3 bilden keine geschlossene Schleife"},
        // Sectors: the last room's walls, which rooms 2 and 4 face through walls 10 and 17.
        {"walls beyond the last", edited([](TestMap& m) { m.sectors[5].wallCount = 5; }), 1,
         "Sektor 5 verweist auf Wände, die es nicht gibt"},
        {"negative first wall", edited([](TestMap& m) { m.sectors[5].firstWall = -1; }), 7,  // and walls 20-23, 10, 17
         "Sektor 5 verweist auf Wände, die es nicht gibt"},
        {"first wall far beyond", edited([](TestMap& m) { m.sectors[5].firstWall = 32767; }), 7,
         "Sektor 5 verweist auf Wände, die es nicht gibt"},
        {"sector without walls", edited([](TestMap& m) { m.sectors[5].wallCount = 0; }), 7, "Sektor 5 hat keine Wände"},
        {"sectors sharing walls", edited([](TestMap& m) { m.sectors[5].firstWall = 19; }), 5,  // walls 17, 20, 22, 23
         "Sektor 5 teilt Wände mit Sektor 4"},
        // Coordinates, sprites and the start.
        {"huge wall x", edited([](TestMap& m) { m.walls[3].x = kMaxMapCoordinate + 1; }), 1,
         "Wand 3 liegt außerhalb jeder Karte"},
        {"huge negative wall y", edited([](TestMap& m) { m.walls[9].y = INT32_MIN; }), 1,
         "Wand 9 liegt außerhalb jeder Karte"},
        {"one wall, several faults", edited([](TestMap& m) {
             m.walls[1].x = INT32_MAX;
             m.walls[1].nextWall = 1;
             m.walls[1].point2 = 30;
         }),
         3, "Wand 1 liegt außerhalb jeder Karte"},  // wall 1 once, wall 7 behind it, wall 2's loop
        {"sprite in no sector", edited([](TestMap& m) { m.sprites[2].sector = 6; }), 1,
         "Sprite 2 steht in einem Sektor, den es nicht gibt"},
        {"sprite in sector -1", edited([](TestMap& m) { m.sprites[0].sector = -1; }), 1,
         "Sprite 0 steht in einem Sektor, den es nicht gibt"},
        {"sprite parked far out", edited([](TestMap& m) { m.sprites[1].x = 1 << 29; }), 0, ""},
        {"huge sprite x", edited([](TestMap& m) { m.sprites[1].x = INT32_MAX; }), 0, ""},
        {"start sector out of range", edited([](TestMap& m) { m.startSector = 6; }), 1,
         "Den Startsektor 6 gibt es nicht"},
        {"start sector negative", edited([](TestMap& m) { m.startSector = -2; }), 1,
         "Den Startsektor -2 gibt es nicht"},
        {"start outside every sector", edited([](TestMap& m) { m.startSector = -1; }), 0, ""},
        {"start far away", edited([](TestMap& m) { m.startY = -kMaxMapCoordinate - 1; }), 0, ""},
        {"faults everywhere: the start first", edited([](TestMap& m) {
             m.sprites[0].sector = 9;
             m.walls[1].nextSector = 2;
             m.startSector = 7;
         }),
         3, "Den Startsektor 7 gibt es nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const MapLevel level = readOrFail(c.bytes);
        EXPECT_EQ(level.sectorCount, 6);
        EXPECT_EQ(level.walls.size(), 24u);
        EXPECT_EQ(level.spriteCount, 3);
        EXPECT_EQ(level.faultCount, c.faults);
        EXPECT_EQ(level.firstFault, QString::fromUtf8(c.first));
        const MapOutline outline = outlineOf(level);
        EXPECT_GE(outline.solidWalls.size() + outline.twoSidedWalls.size(), 15);  // 17 in the good level
        EXPECT_EQ(QImage::fromData(mapPicturePng(level), "PNG").size(), QSize(256, 256));
    }
    // Coordinates right at the edge are fine.
    EXPECT_EQ(readOrFail(edited([](TestMap& m) {
                  m.walls[3].x = kMaxMapCoordinate;
                  m.walls[9].y = -kMaxMapCoordinate;
              })).faultCount,
              0);
}

TEST(MapFaults, OneLineWithTheNumberAndTheFirst)
{
    TestMap one = TestMap::grid(2, 1);
    one.walls[1].nextSector = -1;
    EXPECT_EQ(mapFaultLine(readOrFail(one.bytes())),
              QStringLiteral(
                  "1 Mangel: Wand 1 grenzt an einen Sektor, den es nicht gibt. Das Spiel lädt die Karte trotzdem."));
    TestMap many = TestMap::grid(1, 1).withSprites(1500);
    for (TestSprite& sprite : many.sprites) sprite.sector = 3;
    EXPECT_EQ(mapFaultLine(readOrFail(many.bytes())),
              QStringLiteral("1.500 Mängel, zuerst: Sprite 0 steht in einem Sektor, den es nicht gibt. Das Spiel lädt "
                             "die Karte trotzdem."));
    EXPECT_EQ(mapFaultLine(readOrFail(TestMap::grid(1, 1).bytes())), QString());
}

// Player starts as the game counts them: the header's start and the player sprites whose
// low tag names the kind of game; more than 16 of one kind is a fault of that kind of game.
TEST(MapStarts, CountedByKindWithTheHeadersStartAndLimitedToSixteen)
{
    const auto with = [](const std::function<void(TestMap&)>& edit) {
        TestMap map = TestMap::grid(2, 1).withSprites(2);  // two sprites that are no starts
        edit(map);
        return map;
    };
    const QString dmLimit = QStringLiteral("Deathmatch-Startpunkte: ein Deathmatch bricht beim Laden ab (höchstens 16)");
    const QString coopLimit = QStringLiteral("Koop-Startpunkte: ein Koop-Spiel bricht beim Laden ab (höchstens 16)");
    const struct {
        const char* kind;
        TestMap map;
        int deathmatch;
        int coop;
        QStringList limits;
    } cases[] = {
        {"the header's start alone", with([](TestMap&) {}), 1, 1, {}},
        {"1 deathmatch sprite", with([](TestMap& m) { m.withStarts(1, 0); }), 2, 1, {}},
        {"2 deathmatch sprites", with([](TestMap& m) { m.withStarts(2, 0); }), 3, 1, {}},
        {"15 deathmatch sprites", with([](TestMap& m) { m.withStarts(15, 0); }), 16, 1, {}},
        {"16 deathmatch sprites", with([](TestMap& m) { m.withStarts(16, 0); }), 17, 1,
         {QStringLiteral("17 ") + dmLimit}},
        {"17 deathmatch sprites", with([](TestMap& m) { m.withStarts(17, 0); }), 18, 1,
         {QStringLiteral("18 ") + dmLimit}},
        {"1 co-op sprite", with([](TestMap& m) { m.withStarts(1, 1); }), 1, 2, {}},
        {"2 co-op sprites", with([](TestMap& m) { m.withStarts(2, 1); }), 1, 3, {}},
        {"15 co-op sprites", with([](TestMap& m) { m.withStarts(15, 1); }), 1, 16, {}},
        {"16 co-op sprites", with([](TestMap& m) { m.withStarts(16, 1); }), 1, 17, {QStringLiteral("17 ") + coopLimit}},
        {"17 co-op sprites", with([](TestMap& m) { m.withStarts(17, 1); }), 1, 18, {QStringLiteral("18 ") + coopLimit}},
        {"17 of each", with([](TestMap& m) { m.withStarts(17, 0).withStarts(17, 1); }), 18, 18,
         {QStringLiteral("18 ") + dmLimit, QStringLiteral("18 ") + coopLimit}},
        {"8 and 2 among other sprites", with([](TestMap& m) { m.withStarts(8, 0).withSprites(5).withStarts(2, 1); }), 9,
         3, {}},
        {"other low tags are no starts", with([](TestMap& m) {
             m.withStarts(1, 2).withStarts(1, 3).withStarts(1, -1).withStarts(20, 7);
         }),
         1, 1, {}},
        {"other pictures are no starts", with([](TestMap& m) {
             m.withStarts(20, 0).withStarts(20, 1);
             for (TestSprite& sprite : m.sprites) sprite.picture = kTestPlayerPicture + 1;
         }),
         1, 1, {}},
        {"a start in no sector still counts", with([](TestMap& m) {
             m.withStarts(2, 0);
             m.sprites.back().sector = 9;
         }),
         3, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const MapLevel level = readOrFail(c.map.bytes());
        EXPECT_EQ(level.deathmatchStarts, c.deathmatch);
        EXPECT_EQ(level.coopStarts, c.coop);
        EXPECT_EQ(mapStartsLine(level), QStringLiteral("Startpunkte: %1 Deathmatch, %2 Koop").arg(c.deathmatch).arg(c.coop));
        EXPECT_EQ(startLimitLines(level), c.limits);
        EXPECT_EQ(mapFaultTotal(level), level.faultCount + c.limits.size());
        const MapTipLines lines = mapTipLines(level);
        EXPECT_EQ(lines.starts, mapStartsLine(level));
        EXPECT_EQ(lines.startLimits, c.limits);
    }

    // Beside too many starts, the faults the game passes over are "weitere", and only they
    // are followed by the game loading the level all the same.
    TestMap both = with([](TestMap& m) { m.withStarts(18, 0); });
    both.sprites[0].sector = 7;
    const MapLevel level = readOrFail(both.bytes());
    EXPECT_EQ(mapFaultTotal(level), 2);
    EXPECT_EQ(mapTipLines(level).startLimits, QStringList{QStringLiteral("19 ") + dmLimit});
    EXPECT_EQ(mapFaultLine(level),
              QStringLiteral("1 weiterer Mangel: Sprite 0 steht in einem Sektor, den es nicht gibt. Das Spiel lädt die "
                             "Karte trotzdem."));
}

// Two walls of one room that name each other, with their own room behind them.
TEST(MapReader, AWallWithItsOwnSectorBehindIsAFaultAndDrawnSolid)
{
    TestMap map = TestMap::grid(1, 1);
    map.walls[0].nextWall = 2;
    map.walls[0].nextSector = 0;
    map.walls[2].nextWall = 0;
    map.walls[2].nextSector = 0;
    const MapLevel level = readOrFail(map.bytes());
    EXPECT_EQ(level.faultCount, 2);
    EXPECT_EQ(level.firstFault, QStringLiteral("Wand 0 grenzt an ihren eigenen Sektor"));
    EXPECT_FALSE(level.walls[0].shared);
    const MapOutline outline = outlineOf(level);
    EXPECT_EQ(outline.solidWalls.size(), 4);
    EXPECT_EQ(outline.twoSidedWalls.size(), 0);
}

// A file sent as text has a CR before every LF byte: named where the bytes without those CRs
// are the level and the bytes as they are no level, no wall to draw or ten times the faults.
TEST(TextTransfer, NamedOnlyWhereTakingOutTheCrsGivesTheLevel)
{
    const QString said = QStringLiteral(
        "Die Datei wurde wohl als Text übertragen: vor jedem Zeilenende steht ein zusätzliches CR. Ohne diese CR "
        "ergibt sich eine Karte der Version 7 mit %1.");

    // (a) no level at all.
    const QByteArray none = sentAsText(levelThatIsNoneAsText().bytes());
    ASSERT_FALSE(readMap(none).level);
    LevelReading reading = readLevel(none);
    EXPECT_FALSE(reading.level);
    EXPECT_EQ(reading.problem, QStringLiteral("Datei zu kurz für 256 Sektoren"));
    EXPECT_EQ(reading.transferDamage, said.arg(QStringLiteral("4 Wänden")));

    // (b) no wall to draw, though with fewer than ten times the faults of the level.
    const QByteArray wallless = sentAsText(levelThatLosesItsWallsAsText().bytes());
    reading = readLevel(wallless);
    ASSERT_TRUE(reading.level);
    const MapOutline outline = outlineOf(*reading.level);
    EXPECT_EQ(outline.solidWalls.size() + outline.twoSidedWalls.size(), 0);
    EXPECT_LT(mapFaultTotal(*reading.level), 10);
    EXPECT_EQ(reading.transferDamage, said.arg(QStringLiteral("1.024 Wänden und 1 Mangel")));

    // (c) faults where the level has none; its walls are still drawn.
    const QByteArray faulty = sentAsText(levelThatGainsFaultsAsText().bytes());
    reading = readLevel(faulty);
    ASSERT_TRUE(reading.level);
    EXPECT_EQ(reading.level->faultCount, 5);
    EXPECT_GT(outlineOf(*reading.level).solidWalls.size(), 0);
    EXPECT_EQ(reading.transferDamage, said.arg(QStringLiteral("12 Wänden")));
    EXPECT_EQ(mapTipLines(*reading.level, reading.transferDamage).faults,
              QStringLiteral("5 Mängel, zuerst: Wand 5 grenzt an Wand 11, die nicht an sie grenzt. ") +
                  reading.transferDamage);

    // Not named: the levels themselves, a sound level that holds a CR LF pair, and a copy
    // whose CRs, taken out, give no level either.
    for (const TestMap& sound : {levelThatIsNoneAsText(), levelThatLosesItsWallsAsText(),
                                 levelThatGainsFaultsAsText(), levelHoldingCrLf()}) {
        const LevelReading plain = readLevel(sound.bytes());
        ASSERT_TRUE(plain.level);
        EXPECT_EQ(plain.transferDamage, QString());
    }
    ASSERT_TRUE(levelHoldingCrLf().bytes().contains("\r\n"));
    EXPECT_EQ(readLevel(levelHoldingCrLf().bytes()).level->faultCount, 0);
    EXPECT_EQ(readLevel(QByteArray("\x07\0\0\0\r\n", 6)).transferDamage, QString());
}

// A file sent from a system whose lines end in CR has an LF after every CR byte: named as
// that transfer, with what the bytes without those LFs give (taking out the CRs instead
// would leave an LF where the level has a CR).
TEST(TextTransfer, AnLfAfterEveryCrIsNamedAsSuch)
{
    const QString said = QStringLiteral(
        "Die Datei wurde wohl als Text übertragen: hinter jedem CR steht ein zusätzliches LF. Ohne diese LF "
        "ergibt sich eine Karte der Version 7 mit %1.");
    const struct {
        const char* kind;
        TestMap level;
        const char* repaired;
    } cases[] = {
        {"no level", levelThatIsNoneAsText(TextTransfer::LfAfterCr), "4 Wänden"},
        {"no wall", levelThatLosesItsWallsAsText(TextTransfer::LfAfterCr), "1.024 Wänden und 1 Mangel"},
        {"ten times the faults", levelThatGainsFaultsAsText(TextTransfer::LfAfterCr), "12 Wänden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray sent = sentAsText(c.level.bytes(), TextTransfer::LfAfterCr);
        ASSERT_NE(sent, c.level.bytes());
        const LevelReading reading = readLevel(sent);
        EXPECT_EQ(reading.transferDamage, said.arg(QString::fromUtf8(c.repaired)));
        // The level itself and the same level sent the other way are not taken for this.
        EXPECT_EQ(readLevel(c.level.bytes()).transferDamage, QString());
        EXPECT_FALSE(readLevel(sentAsText(c.level.bytes())).transferDamage.contains(QStringLiteral("LF")));
    }
}

// Only bytes that show a transfer are repaired: every LF with a CR before it, or every CR
// with an LF after it. A level cut short whose one CR LF pair stands among bare LFs and CRs
// says that it is cut short, though taking out that CR would give a level; where both kinds
// fit, the repair with fewer faults is the one named.
TEST(TextTransfer, OnlyTheBytesOfATransferAreRepaired)
{
    const QByteArray cut = levelCutShortHoldingOneCrLf();
    ASSERT_EQ(cut.count("\r\n"), 1);
    ASSERT_TRUE(readMap(QByteArray(cut).replace("\r\n", "\n")).level);
    const LevelReading reading = readLevel(cut);
    EXPECT_FALSE(reading.level);
    EXPECT_EQ(reading.problem, QStringLiteral("Datei zu kurz für 3 Sprites"));
    EXPECT_EQ(reading.transferDamage, QString());

    // Every CR and LF of this level stands in a CR LF pair once sent with a CR before every
    // LF; taking out the LFs instead would leave its links pointing elsewhere.
    const QByteArray both = sentAsText(levelThatGainsFaultsAsText().bytes());
    ASSERT_FALSE(both.contains("\r\r") || both.contains("\n\n"));
    ASSERT_GT(mapFaultTotal(*readMap(QByteArray(both).replace("\r\n", "\r")).level), 0);
    EXPECT_TRUE(
        readLevel(both).transferDamage.endsWith(QStringLiteral("Ohne diese CR ergibt sich eine Karte der "
                                                               "Version 7 mit 12 Wänden.")));
}

TEST(MapReader, EveryShorterFileIsRefusedAndEveryByteChangeIsSurvived)
{
    const QByteArray bytes = TestMap::grid(2, 2).withSprites(2).withVersion(8).bytes();
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(readMap(bytes.left(length)).level) << length;
    }
    // Any one byte set to any of a few values gives a level or a reason, never a crash.
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        for (char value : {'\x00', '\x01', '\x7f', '\x80', '\xff'}) {
            QByteArray damaged = bytes;
            damaged[at] = value;
            const MapReading reading = readMap(damaged);
            EXPECT_NE(reading.level.has_value(), !reading.problem.isEmpty()) << at;
        }
    }
}

TEST(MapLimits, BeyondTheOriginalGameOnlyAPortLoadsTheLevel)
{
    const struct {
        const char* what;
        TestMap map;
        const char* warning;  // empty: the original game loads it
    } cases[] = {
        {"small version 7", TestMap::grid(2, 2).withSprites(3), ""},
        {"1,024 sectors", TestMap::grid(32, 32), ""},
        {"1,025 sectors", TestMap::grid(25, 41), "1.025 Sektoren (im Originalspiel höchstens 1.024)"},
        {"2,000 sectors", TestMap::grid(50, 40), "2.000 Sektoren (im Originalspiel höchstens 1.024)"},
        {"8,192 walls", TestMap::polygon(8192), ""},
        {"8,193 walls", TestMap::polygon(8193), "8.193 Wände (im Originalspiel höchstens 8.192)"},
        {"4,096 sprites", TestMap::grid(1, 1).withSprites(4096), ""},
        {"4,097 sprites", TestMap::grid(1, 1).withSprites(4097), "4.097 Sprites (im Originalspiel höchstens 4.096)"},
        {"version 8", TestMap::grid(2, 2).withVersion(8), "Kartenversion 8 (das Originalspiel liest nur Version 7)"},
        {"version 9 with everything beyond", TestMap::grid(64, 33).withSprites(5000).withVersion(9),
         "Kartenversion 9 (das Originalspiel liest nur Version 7); 2.112 Sektoren (im "
         "Originalspiel höchstens 1.024); 8.448 Wände (im Originalspiel höchstens 8.192); 5.000 Sprites (im "
         "Originalspiel höchstens 4.096)"},
    };
    for (const auto& c : cases) {
        const MapLevel level = readOrFail(c.map.bytes());
        EXPECT_EQ(portOnlyReasons(level).join(QStringLiteral("; ")), QString::fromUtf8(c.warning)) << c.what;
    }
}

TEST(MapFacts, OneGermanLine)
{
    EXPECT_EQ(mapFactsLine(readOrFail(TestMap::grid(3, 2).withSprites(3).bytes())),
              QStringLiteral("Kartenversion 7, 6 Sektoren, 24 Wände, 3 Sprites"));
    EXPECT_EQ(mapFactsLine(readOrFail(TestMap::grid(1, 1).withSprites(1).withVersion(9).bytes())),
              QStringLiteral("Kartenversion 9, 1 Sektor, 4 Wände, 1 Sprite"));
    EXPECT_EQ(mapFactsLine(readOrFail(TestMap::grid(50, 40).bytes())),
              QStringLiteral("Kartenversion 7, 2.000 Sektoren, 8.000 Wände, 0 Sprites"));
}

TEST(MapOutline, ScalesTheLevelIntoTheSquareAndDrawsSharedWallsOnce)
{
    TestMap map = TestMap::grid(4, 2, 1000);  // 4000 × 2000 units
    map.startX = 500;
    map.startY = 500;
    map.startAngle = 512;  // along +y, downwards in the picture
    const MapOutline outline = outlineOf(readOrFail(map.bytes()));
    EXPECT_EQ(outline.side, 256);
    EXPECT_EQ(outline.solidWalls.size(), 12);    // the outer boundary
    EXPECT_EQ(outline.twoSidedWalls.size(), 10);  // 3 × 2 vertical joins and 4 horizontal ones
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const QList<QLineF>* walls : {&outline.solidWalls, &outline.twoSidedWalls}) {
        for (const QLineF& line : *walls) {
            for (const QPointF& p : {line.p1(), line.p2()}) {
                left = std::min(left, p.x()), right = std::max(right, p.x());
                top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
            }
        }
    }
    // The wide side fills the picture less its margins; the level is centred, proportions kept.
    EXPECT_NEAR(left, 8, 1e-9);
    EXPECT_NEAR(right, 248, 1e-9);
    EXPECT_NEAR(top, 68, 1e-9);
    EXPECT_NEAR(bottom, 188, 1e-9);
    EXPECT_NEAR(outline.start.x(), 8 + 30, 1e-9);
    EXPECT_NEAR(outline.start.y(), 68 + 30, 1e-9);
    EXPECT_NEAR(outline.heading.x(), 0, 1e-9);
    EXPECT_NEAR(outline.heading.y(), 1, 1e-9);
}

TEST(MapOutline, ExtremeLevelsStayInsideThePicture)
{
    TestMap spread = TestMap::grid(1, 1);
    spread.walls[1].x = kMaxMapCoordinate;
    spread.walls[2].x = kMaxMapCoordinate;
    spread.walls[0].y = -kMaxMapCoordinate;
    spread.walls[1].y = -kMaxMapCoordinate;
    TestMap point = TestMap::grid(1, 1, 0);  // every wall of no length at the start
    TestMap farStart = TestMap::grid(2, 2);
    farStart.startX = INT32_MIN;
    farStart.startY = INT32_MAX;
    for (const TestMap& map : {spread, point, farStart}) {
        const MapOutline outline = outlineOf(readOrFail(map.bytes()));
        for (const QLineF& line : outline.solidWalls) {
            for (const QPointF& p : {line.p1(), line.p2()}) {
                EXPECT_TRUE(p.x() >= 0 && p.x() <= 256 && p.y() >= 0 && p.y() <= 256) << p.x() << ", " << p.y();
            }
        }
        EXPECT_TRUE(outline.start.x() >= 0 && outline.start.x() <= 256);
        EXPECT_TRUE(outline.start.y() >= 0 && outline.start.y() <= 256);
    }
}

// Only the walls that can be drawn set the scale: a start far away is a mark on the edge
// pointing at it, and walls beyond the limit or with a missing point are left out.
TEST(MapOutline, TheWallsFillThePictureWhereverTheStartLies)
{
    const auto extentOf = [](const MapOutline& outline) {
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const QList<QLineF>* walls : {&outline.solidWalls, &outline.twoSidedWalls}) {
            for (const QLineF& line : *walls) {
                for (const QPointF& p : {line.p1(), line.p2()}) {
                    left = std::min(left, p.x()), right = std::max(right, p.x());
                    top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
                }
            }
        }
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    };
    TestMap level = TestMap::grid(2, 2, 1000).withSprites(4);  // 2000 × 2000 units
    level.startX = 1000 + 500000;                              // far to the right, level with the middle
    level.startY = 1000;
    level.startSector = -1;
    level.sprites[0].x = 1 << 29;  // parked by the editor
    level.walls[5].point2 = 300;   // a wall whose second point is missing
    TestMap far = level;
    far.walls[8].x = kMaxMapCoordinate + 5;  // a wall corner beyond the limit
    for (const TestMap& map : {level, far}) {
        const MapOutline outline = outlineOf(readOrFail(map.bytes()));
        EXPECT_NEAR(extentOf(outline).left(), 8, 1e-9);
        EXPECT_NEAR(extentOf(outline).right(), 248, 1e-9);
        EXPECT_NEAR(extentOf(outline).top(), 8, 1e-9);
        EXPECT_NEAR(extentOf(outline).bottom(), 248, 1e-9);
        EXPECT_TRUE(outline.startBeyond);
        EXPECT_NEAR(outline.start.x(), 252, 1e-9);
        EXPECT_NEAR(outline.start.y(), 128, 1e-9);
        EXPECT_NEAR(outline.towardsStart.x(), 1, 1e-9);
    }
    EXPECT_EQ(outlineOf(readOrFail(level.bytes())).solidWalls.size() +
                  outlineOf(readOrFail(level.bytes())).twoSidedWalls.size(),
              16 - 4 - 1);  // 16 walls, 4 joins drawn once, wall 5 left out

    // A start outside every sector but inside the picture stays where it is.
    TestMap near = TestMap::grid(4, 2, 1000);
    near.startX = 500;
    near.startY = -200;  // above the walls, inside the picture's upper part
    near.startSector = -1;
    const MapOutline nearOutline = outlineOf(readOrFail(near.bytes()));
    EXPECT_FALSE(nearOutline.startBeyond);
    EXPECT_NEAR(nearOutline.start.x(), 8 + 30, 1e-9);
    EXPECT_NEAR(nearOutline.start.y(), 68 - 12, 1e-9);
}

TEST(MapFileBytes, ReadsRegularFilesOnlyAndNeverMoreThanAMapHolds)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.map")));
    const QByteArray bytes = TestMap::grid(2, 1).bytes();
    {
        QFile f(QString::fromUtf8(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const MapFileBytes read = readMapFileBytes(path);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_TRUE(read.problem.isEmpty());
    ASSERT_TRUE(read.stamp.has_value());
    EXPECT_EQ(read.stamp, fileStampOf(path));

    // Rewriting the file changes its stamp.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1234567, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    EXPECT_NE(fileStampOf(path), read.stamp);

    // A file larger than any map is read only as far as a map could reach, and one byte more.
    const QByteArray bigPath = QFile::encodeName(dir.filePath(QStringLiteral("big.map")));
    {
        QFile f(QString::fromUtf8(bigPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxMapFileBytes + 4096));
    }
    EXPECT_EQ(readMapFileBytes(bigPath).bytes.size(), kMaxMapFileBytes + 1);

    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo.map")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(readMapFileBytes(fifo).problem, QStringLiteral("keine gewöhnliche Datei"));
    EXPECT_EQ(readMapFileBytes(QFile::encodeName(dir.path())).problem, QStringLiteral("ein Verzeichnis"));
    EXPECT_EQ(readMapFileBytes(path + ".missing").problem, QStringLiteral("Datei nicht gefunden"));
    EXPECT_FALSE(fileStampOf(path + ".missing"));
}
