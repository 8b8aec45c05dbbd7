// The game's rules for starting, finishing and what appears, on small written levels: each
// level with a finding beside the same level mended, the verdict that follows from a
// lonely rotating sector and a train without a plain neighbour, the order of the findings
// and the deathmatch supply.
#include "MapWriter.h"
#include "QtPrinters.h"

#include "common/maps/LevelCheck.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapFile.h"
#include "common/maps/MapPreviewText.h"
#include "common/maps/MapReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds small maps in memory, passes their bytes through the real readMap and compares the play
// findings of the resulting level with exact German texts, kinds and places. The helpers make a
// base map and alter copies of it, so a test can set a faulty map beside a near twin. The tests
// then follow the findings onwards into the verdict of kindOf, the tip lines and the finished tip,
// and check their order and the deathmatch supply. Sprite and wall numbers in the expected texts
// are positions in the map's lists, so the order in which a test adds sprites matters.
constexpr int kSectorEffector = 1;

// Goes through the written bytes rather than filling a MapLevel by hand, so a test map has to
// survive the reader too. If the reading fails, the expectation records the problem and an empty
// level is returned: the test goes on, and later failures in it may only be a consequence of this
// one.
MapLevel levelOf(const TestMap& map)
{
    MapReading reading = readMap(map.bytes());
    EXPECT_TRUE(reading.level.has_value()) << reading.problem.toStdString();
    return reading.level.value_or(MapLevel{});
}

// The verdict the checker gives.
QByteArray kindOfLevel(const TestMap& map) { return kindOf(CheckedFile{"x.map", levelOf(map), {}, {}}); }

// The optional arguments run low tag, high tag, palette: sprite(700, 300, 1, 130, 5, 0, 21) has
// lotag 5, hitag 0 and palette 21. The sector is stored as given and not derived from x and y,
// which lets a test place a start sprite at (300, -40) that still names sector 0.
TestSprite sprite(int x, int y, int sector, int picture, int lowTag = 0, int highTag = 0, int palette = 0)
{
    return TestSprite{x, y, 0, sector, picture, lowTag, highTag, palette, 0};
}

// The low tag selects the kind of effector, so effector(0, 6) is an SE 6 in sector 0. The place
// follows from the sector number on a grid of rooms 512 units wide: sector 0 gives (100, 100) and
// sector 1 gives (612, 100), the places the findings are expected to report.
TestSprite effector(int sector, int lowTag, int highTag = 0)
{
    return sprite(100 + 512 * sector, 100, sector, kSectorEffector, lowTag, highTag);
}

// Two rooms side by side, 0 to 1,024 by 0 to 512, with a sprite of no meaning as sprite 0 (so
// that no effector is sprite 0, whose number would be a sector's high tag of 0).
TestMap twoRooms()
{
    // With sprite 0 taken here, the first sprite a test appends is sprite 1, the second sprite 2.
    // The expected texts count on this.
    TestMap map = TestMap::grid(2, 1);
    map.sprites.push_back(sprite(300, 300, 0, 0));
    return map;
}

// One room of 1,024 units square with a column in its middle (384 to 640): an inner loop.
TestMap roomWithColumn()
{
    TestMap map;
    map.startX = map.startY = 100;
    // One sector owns all eight walls, from wall 0 on; the column is no sector of its own but a
    // hole in this one.
    map.sectors.push_back({0, 8});
    // The third number of a wall is the wall that follows it. Wall 3 leads back to 0 and wall 7
    // back to 4, which closes two separate loops. The inner loop runs round in the opposite
    // direction to the outer one. A point such as (500, 500) therefore lies within the outer
    // square but in no sector.
    map.walls = {{0, 0, 1},     {1024, 0, 2},  {1024, 1024, 3}, {0, 1024, 0},
                 {384, 384, 5}, {384, 640, 6}, {640, 640, 7},   {640, 384, 4}};
    return map;
}

// Takes the map by value and hands the changed copy back, so the caller's map stays as it was and
// one base can serve many variants. Calls can be nested, each adding its change to the result of
// the inner one.
TestMap with(TestMap map, const std::function<void(TestMap&)>& change)
{
    change(map);
    return map;
}

// Gives the German words with which a finding's short text must begin. It repeats them here
// instead of asking the checked code, so a changed wording there shows up as a failure.
const char* wordsOf(PlayFindingKind kind)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point at
    // this switch when a kind is added.
    switch (kind) {
    case PlayFindingKind::LonelySectorEffector: return "SE 0 ohne Drehpunkt: ";
    case PlayFindingKind::TrainWithoutNeighbour: return "Zug ohne normalen Nachbarsektor: ";
    case PlayFindingKind::StartInNoSector: return "Startpunkt in keinem Sektor: ";
    case PlayFindingKind::ReaderWithoutCard: return "Kartenleser ohne Schlüsselkarte: ";
    case PlayFindingKind::ReaderUnknownColour: return "Kartenleser in unbekannter Farbe: ";
    case PlayFindingKind::CardUnknownColour: return "Schlüsselkarte in unbekannter Farbe: ";
    case PlayFindingKind::NoLevelEnd: return "Kein Levelende: ";
    case PlayFindingKind::EnemyNeverAppears: return "Gegner erscheint nie: ";
    case PlayFindingKind::ItemNeverAppears: return "Gegenstand erscheint nie: ";
    case PlayFindingKind::TeleporterWithoutPartner: return "Teleporter ohne Gegenstück: ";
    }
    return "";
}

}  // namespace

// Each rule on a level that breaks it and on the same level mended: the broken one has
// exactly the one finding (short form, full form, place), the mended one none at all.
TEST(PlayRules, EachRuleBesideItsLevelMended)
{
    // Shared by most rows and never changed: the rows work on copies, and a few use it directly as
    // their mended level.
    const TestMap rooms = twoRooms();
    // Appends the sprites behind sprite 0 of the two rooms, so the first one listed is sprite 1 in
    // the expected texts. The list is read before the call returns, while the caller's temporary
    // sprites still exist.
    const auto plus = [&rooms](std::initializer_list<TestSprite> sprites) {
        return with(rooms, [&](TestMap& m) { m.sprites.insert(m.sprites.end(), sprites); });
    };
    // The missing level end is reported only where the level has an enemy. The other rows have no
    // exit either, yet show just their own finding because they contain no enemy; the row with an
    // enemy of skill tag 5 adds a nuke button to keep its count at one.
    const TestSprite enemy = sprite(700, 300, 1, 2000);
    // A row must break exactly one rule, since the loop demands a single finding for the broken
    // level and none for the mended one. A new row whose level happens to break a second rule
    // fails even if its own rule works.
    const struct {
        const char* what;
        TestMap broken;
        TestMap mended;
        PlayFindingKind kind;
        // When null, neither the short text nor the place is compared. Rows that only vary the
        // mending leave it out, because another row already pins the wording; their kind and
        // opening words are still checked.
        const char* shortText;
        const char* fullEnd;  // how the full form ends
        // Empty in a row with a short text means the finding must have no place, as for a missing
        // level end, which concerns the whole map. Empty in a row without one means nothing, as
        // the place is not compared there.
        std::optional<QPoint> place;
    } rows[] = {
        {"SE 0 without an SE 1 of its high tag; the SE 1 added", plus({effector(0, 0, 5)}),
         plus({effector(0, 0, 5), effector(1, 1, 5)}), PlayFindingKind::LonelySectorEffector,
         "SE 0 ohne Drehpunkt: Sprite 1 (Hitag 5)",
         " hat kein SE 1 mit Hitag 5. Das Originalspiel bricht beim Laden ab („Found lonely Sector Effector“), ein "
         "Port lässt den Sektor stillstehen.",
         QPoint(100, 100)},
        {"an SE 1 of another high tag is no pivot", plus({effector(0, 0, 5), effector(1, 1, 6)}),
         plus({effector(0, 0, 6), effector(1, 1, 6)}), PlayFindingKind::LonelySectorEffector,
         "SE 0 ohne Drehpunkt: Sprite 1 (Hitag 5)", "stillstehen.", QPoint(100, 100)},
        {"a subway whose neighbour has lotag 3; the neighbour's lotag set to 0",
         with(plus({effector(0, 6)}), [](TestMap& m) { m.sectors[1].lowTag = 3; }), plus({effector(0, 6)}),
         PlayFindingKind::TrainWithoutNeighbour, "Zug ohne normalen Nachbarsektor: Sprite 1 (SE 6, Sektor 0)",
         ": kein Nachbarsektor hat Hitag 0 und Lotag unter 3. Kein Spiel lädt die Karte („Subway found no zero'd "
         "sectors with locators“).",
         QPoint(100, 100)},
        {"a two-way train whose neighbour has a high tag; it set to 0",
         with(plus({effector(0, 30)}), [](TestMap& m) { m.sectors[1].highTag = 7; }), plus({effector(0, 30)}),
         PlayFindingKind::TrainWithoutNeighbour, "Zug ohne normalen Nachbarsektor: Sprite 1 (SE 30, Sektor 0)",
         "locators“).", QPoint(100, 100)},
        {"a boss's neighbour of lotag 3; of lotag 65535, below 3 (signed)",
         with(plus({effector(0, 5)}), [](TestMap& m) { m.sectors[1].lowTag = 3; }),
         with(plus({effector(0, 5)}), [](TestMap& m) { m.sectors[1].lowTag = 65535; }),
         PlayFindingKind::TrainWithoutNeighbour, nullptr, nullptr, std::nullopt},
        // SE 14 are spawned after all others: the subway car (sprite 1) finds its only
        // neighbour claimed by the subway (sprite 2); taken by number, the subway would fail.
        {"a subway car spawned after the subway that claims its neighbour; a third room",
         plus({effector(1, 14), effector(0, 6)}),
         with(TestMap::grid(3, 1),
              [](TestMap& m) {
                  // Replaces the whole sprite list so that the numbers match the broken level: car
                  // 1, subway 2. The car stands in the middle room; once the subway has claimed
                  // room 0, room 2 is still a plain neighbour, so both trains find one.
                  m.sprites = {sprite(300, 300, 0, 0), effector(1, 14), effector(0, 6)};
              }),
         PlayFindingKind::TrainWithoutNeighbour, "Zug ohne normalen Nachbarsektor: Sprite 1 (SE 14, Sektor 1)",
         "locators“).", QPoint(612, 100)},
        {"a start sprite in the void; moved onto a wall (inside)", plus({sprite(300, -40, 0, kTestPlayerPicture, 1)}),
         plus({sprite(300, 0, 0, kTestPlayerPicture, 1)}), PlayFindingKind::StartInNoSector,
         "Startpunkt in keinem Sektor: Sprite 1",
         " liegt im Leeren: ein Spieler, der hier beginnt, steht außerhalb der Karte.", QPoint(300, -40)},
        {"a start sprite in a column; moved out of it",
         with(roomWithColumn(), [](TestMap& m) { m.sprites = {sprite(500, 500, 0, kTestPlayerPicture)}; }),
         with(roomWithColumn(), [](TestMap& m) { m.sprites = {sprite(200, 500, 0, kTestPlayerPicture)}; }),
         PlayFindingKind::StartInNoSector, "Startpunkt in keinem Sektor: Sprite 0",
         " liegt in einer Säule: ein Spieler, der hier beginnt, steht außerhalb der Karte.", QPoint(500, 500)},
        {"the header's start in a column; on the column's corner",
         with(roomWithColumn(), [](TestMap& m) { m.startX = m.startY = 500; }),
         with(roomWithColumn(), [](TestMap& m) { m.startX = m.startY = 384; }), PlayFindingKind::StartInNoSector,
         "Startpunkt in keinem Sektor: der Startpunkt im Kopf der Datei",
         " liegt in einer Säule. EDuke32 lädt die Karte nicht (es sucht den Sektor des Startpunkts selbst: „Unable "
         "to load …: bad player start point!“).",
         QPoint(500, 500)},
        {"the header's start beyond the far wall; on it", with(rooms, [](TestMap& m) { m.startX = 1025; }),
         with(rooms, [](TestMap& m) { m.startX = 1024; }), PlayFindingKind::StartInNoSector,
         "Startpunkt in keinem Sektor: der Startpunkt im Kopf der Datei", "start point!“).", QPoint(1025, 256)},
        {"the header's start with sector -1", with(rooms, [](TestMap& m) { m.startSector = -1; }), rooms,
         PlayFindingKind::StartInNoSector, "Startpunkt in keinem Sektor: der Startpunkt im Kopf der Datei",
         " hat in der Datei keinen Sektor (-1): das Originalspiel setzt den ersten Spieler in keinen Sektor.",
         QPoint(256, 256)},
        {"a red reader sprite; a red key card added", plus({sprite(700, 300, 1, 130, 5, 0, 21)}),
         plus({sprite(700, 300, 1, 130, 5, 0, 21), sprite(200, 200, 0, 60, 0, 0, 21)}),
         PlayFindingKind::ReaderWithoutCard, "Kartenleser ohne Schlüsselkarte: Sprite 1 (rot)",
         ": die Karte hat keine rote Schlüsselkarte; allein oder im Koop öffnet er nie.", QPoint(700, 300)},
        {"a blue reader wall beside a yellow card; a respawn sprite of key cards (of any palette)",
         with(plus({sprite(200, 200, 0, 60, 0, 0, 23)}),
              [](TestMap& m) { m.walls[4].picture = 170, m.walls[4].lowTag = 1; }),
         with(plus({sprite(200, 200, 0, 60, 0, 0, 23), sprite(210, 200, 0, 9, 0, 60, 5)}),
              [](TestMap& m) { m.walls[4].picture = 170, m.walls[4].lowTag = 1; }),
         PlayFindingKind::ReaderWithoutCard, "Kartenleser ohne Schlüsselkarte: Wand 4 (blau)", "öffnet er nie.",
         QPoint(512, 0)},
        {"a reader wall in palette 7; palette 23 and its card",
         with(rooms, [](TestMap& m) { m.walls[1].picture = 130, m.walls[1].lowTag = 2, m.walls[1].palette = 7; }),
         with(plus({sprite(200, 200, 0, 60, 0, 0, 23)}),
              [](TestMap& m) { m.walls[1].picture = 130, m.walls[1].lowTag = 2, m.walls[1].palette = 23; }),
         PlayFindingKind::ReaderUnknownColour, "Kartenleser in unbekannter Farbe: Wand 1 (Palette 7)",
         ": nur 0 (blau), 21 (rot) und 23 (gelb) gibt es; er öffnet nie.", QPoint(512, 0)},
        {"a key card in palette 5; in palette 0", plus({sprite(200, 200, 0, 60, 0, 0, 5)}),
         plus({sprite(200, 200, 0, 60, 0, 0, 0)}), PlayFindingKind::CardUnknownColour,
         "Schlüsselkarte in unbekannter Farbe: Sprite 1 (Palette 5)",
         ": nur 0 (blau), 21 (rot) und 23 (gelb) gibt es; sie öffnet keinen Kartenleser.", QPoint(200, 200)},
        {"an enemy and no end; a nuke button added", plus({enemy}), plus({enemy, sprite(20, 20, 0, 142)}),
         PlayFindingKind::NoLevelEnd,
         "Kein Levelende: kein Nuke-Button, kein Ausgangssektor, kein Ausgangsschalter und kein Endgegner",
         "; allein oder im Koop endet die Karte nie. Eine Spielmodifikation kann eigene Ausgänge haben.", std::nullopt},
        {"an enemy and no end; an exit sector", plus({enemy}),
         with(plus({enemy}), [](TestMap& m) { m.sectors[1].lowTag = 65534; }), PlayFindingKind::NoLevelEnd, nullptr,
         nullptr, std::nullopt},
        {"an enemy and no end; an exit switch on a wall", plus({enemy}),
         with(plus({enemy}), [](TestMap& m) { m.walls[0].picture = 162, m.walls[0].lowTag = 65535; }),
         PlayFindingKind::NoLevelEnd, nullptr, nullptr, std::nullopt},
        {"an enemy and a boss of palette 2; palette 0", plus({enemy, sprite(800, 300, 1, 2630, 0, 0, 2)}),
         plus({enemy, sprite(800, 300, 1, 2630)}), PlayFindingKind::NoLevelEnd, nullptr, nullptr, std::nullopt},
        {"an enemy and no end; a deathmatch start", plus({enemy}),
         plus({enemy, sprite(200, 200, 0, kTestPlayerPicture, 0)}), PlayFindingKind::NoLevelEnd, nullptr, nullptr,
         std::nullopt},
        {"an enemy of skill tag 5; 4", plus({sprite(700, 300, 1, 2000, 5), sprite(20, 20, 0, 142)}),
         plus({sprite(700, 300, 1, 2000, 4), sprite(20, 20, 0, 142)}), PlayFindingKind::EnemyNeverAppears,
         "Gegner erscheint nie: Sprite 1 (Bild 2000, Lotag 5)",
         ": das Spiel setzt ihn bei keinem Schwierigkeitsgrad ein (höchstens 4).", QPoint(700, 300)},
        {"an item of skill tag 5; a pipe bomb of skill tag 5", plus({sprite(700, 300, 1, 51, 5)}),
         plus({sprite(700, 300, 1, 26, 5)}), PlayFindingKind::ItemNeverAppears,
         "Gegenstand erscheint nie: Sprite 1 (Bild 51, Lotag 5)", "(höchstens 4).", QPoint(700, 300)},
        {"a teleporter alone; a partner SE with lotag 23", plus({effector(0, 7, 3)}),
         plus({effector(0, 7, 3), effector(1, 23, 3)}), PlayFindingKind::TeleporterWithoutPartner,
         "Teleporter ohne Gegenstück: Sprite 1 (Hitag 3)",
         ": kein anderes SE 7 oder SE 23 trägt Hitag 3; er bringt niemanden weg.", QPoint(100, 100)},
    };
    for (const auto& row : rows) {
        // Adds the row's description to each failure message below, since the line number alone is
        // the same for all rows.
        SCOPED_TRACE(row.what);
        const MapLevel broken = levelOf(row.broken);
        // Has to be an assertion and not an expectation, because front() on an empty list is
        // undefined. It leaves the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(broken.play.findings.size(), 1u);
        const PlayFinding& finding = broken.play.findings.front();
        EXPECT_EQ(finding.kind, row.kind);
        // Checked for all rows, including those without a short text, so the words always have to
        // fit the kind.
        EXPECT_TRUE(finding.shortText.startsWith(QString::fromUtf8(wordsOf(row.kind))))
            << finding.shortText.toStdString();
        // The full form continues the short one, which is why the rows give only its ending: short
        // text plus the explanation.
        EXPECT_TRUE(finding.fullText.startsWith(finding.shortText)) << finding.fullText.toStdString();
        if (row.shortText) {
            EXPECT_EQ(finding.shortText, QString::fromUtf8(row.shortText));
            EXPECT_EQ(finding.place, row.place);
        }
        if (row.fullEnd) {
            EXPECT_TRUE(finding.fullText.endsWith(QString::fromUtf8(row.fullEnd))) << finding.fullText.toStdString();
        }
        EXPECT_EQ(broken.faultCount, 0);  // a finding is no fault
        const MapLevel mended = levelOf(row.mended);
        // The message after << is evaluated only when the expectation fails, and then the list has
        // an entry, so front() is not called on an empty list.
        EXPECT_TRUE(mended.play.findings.empty()) << mended.play.findings.front().fullText.toStdString();
    }
}

// A rotating sector without its pivot: only a port starts the level; a train without a
// plain neighbour: no game does, whatever else holds. The other findings leave the verdict.
TEST(PlayRules, TheVerdictFollowsTheLonelySectorAndTheTrain)
{
    const TestMap rooms = twoRooms();
    const TestMap lonely = with(rooms, [](TestMap& m) { m.sprites.push_back(effector(0, 0, 5)); });
    // The SE 14 stands in room 0, whose only neighbour is room 1. Lotag 9 there is not under 3, so
    // no plain neighbour is left.
    const TestMap train = with(rooms, [](TestMap& m) {
        m.sprites.push_back(effector(0, 14));
        m.sectors[1].lowTag = 9;
    });
    // Built on the lonely level, so the SE 0 stays sprite 1 and the SE 14 becomes sprite 2. It
    // shows that the train outweighs the lonely sector: the verdict is startet_nicht, not port.
    const TestMap both = with(lonely, [](TestMap& m) {
        m.sprites.push_back(effector(0, 14));
        m.sectors[1].lowTag = 9;
    });
    // Breaks three rules at once: the header's start lies left of the rooms at x = -5, an enemy
    // has no level end, and a teleporter has no partner. The verdict must still be original, and
    // the count of three further down proves that the findings were really there.
    const TestMap others = with(rooms, [](TestMap& m) {
        m.startX = -5;
        m.sprites.push_back(sprite(700, 300, 1, 2000));
        m.sprites.push_back(effector(1, 7, 9));
    });
    EXPECT_EQ(kindOfLevel(rooms), "original");
    EXPECT_EQ(kindOfLevel(lonely), "port");
    EXPECT_EQ(kindOfLevel(train), "startet_nicht");
    EXPECT_EQ(kindOfLevel(both), "startet_nicht");
    EXPECT_EQ(kindOfLevel(others), "original");
    EXPECT_EQ(levelOf(others).play.findings.size(), 3u);
    EXPECT_TRUE(levelOf(others).play.headerStartInNoSector);
    EXPECT_FALSE(levelOf(rooms).play.headerStartInNoSector);

    const MapLevel level = levelOf(both);
    // Both answers hold together; the stronger one does not switch off the weaker, and the tip
    // lines rely on each having its own list.
    EXPECT_TRUE(level.play.originalRefuses());
    EXPECT_TRUE(level.play.noGameStarts());
    const MapTipLines lines = mapTipLines(level);
    // Comparing the whole list also proves that the lonely sector's line does not turn up under
    // this heading, and the next check proves the reverse.
    EXPECT_EQ(lines.noGameStarts,
              QStringList{QStringLiteral("Zug ohne normalen Nachbarsektor: Sprite 2 (SE 14, Sektor 0)")});
    EXPECT_EQ(lines.portReasons, QStringList{QStringLiteral("SE 0 ohne Drehpunkt: Sprite 1 (Hitag 5)")});
    // A later version adds its reason before the lonely sector's.
    EXPECT_EQ(mapTipLines(levelOf(with(lonely, [](TestMap& m) { m.version = 8; }))).portReasons.size(), 2);
}

// The tip puts the heading of a level no game starts above the port's, each with its lines.
TEST(PlayRules, TheTipNamesNoGameAboveThePort)
{
    TestMap both = twoRooms();
    both.sprites.push_back(effector(0, 0, 5));
    both.sprites.push_back(effector(0, 14));
    both.sectors[1].lowTag = 9;
    // Runs the full way from file bytes to the finished tip, unlike the test above, which looks
    // only at the lines.
    const QString tip = mapPreviewTip(MapFileBytes{std::nullopt, both.bytes(), QString()});
    // The searches include the closing bracket of the tag before and the paragraph's end after the
    // text, so a line matches only if it is the whole content of its paragraph.
    const qsizetype noGame = tip.indexOf(QStringLiteral(">Startet in keinem Spiel:</p>"));
    const qsizetype train =
        tip.indexOf(QStringLiteral(">Zug ohne normalen Nachbarsektor: Sprite 2 (SE 14, Sektor 0)</p>"));
    const qsizetype port = tip.indexOf(QStringLiteral(">Läuft nur mit einem Port:</p>"));
    const qsizetype lonely = tip.indexOf(QStringLiteral(">SE 0 ohne Drehpunkt: Sprite 1 (Hitag 5)</p>"));
    // indexOf gives -1 for a text that is missing. As the first position must be above 0 and each
    // next one greater, the chain proves presence and order together.
    EXPECT_TRUE(noGame > 0 && noGame < train && train < port && port < lonely) << tip.toStdString();
    // The finding belongs under the port's heading alone; a second hit would mean that it is also
    // listed elsewhere in the tip.
    EXPECT_EQ(tip.count(QStringLiteral("SE 0 ohne Drehpunkt")), 1);
}

// The rules that walk a sector's walls run only on a level whose walls and sectors lie in
// range; the others run on every level that reads.
TEST(PlayRules, WallsOutOfRangeStopOnlyTheRulesThatWalkThem)
{
    // Holds two findings that need the walls (the start in the void and the train) and one that
    // needs only the sprites (the teleporter). Sprite 1 is the train and sprite 2 the teleporter.
    const TestMap broken = with(twoRooms(), [](TestMap& m) {
        m.startX = -500;                      // in the void
        m.sprites.push_back(effector(0, 6));  // no plain neighbour
        m.sectors[1].lowTag = 3;
        m.sprites.push_back(effector(1, 7, 2));  // a teleporter alone
    });
    // The undamaged level must show all three, or the single finding expected after the damage
    // would prove nothing.
    ASSERT_EQ(levelOf(broken).play.findings.size(), 3u);
    // Each damage is applied to a fresh copy of the broken map, so the cases do not add up.
    const auto damaged = [&broken](const std::function<void(TestMap&)>& damage) {
        return levelOf(with(broken, damage));
    };
    // Four ways to leave the range: a neighbour sector 7 where there are two sectors, a following
    // wall 99 where there are eight walls, a coordinate of 524288, and a sector without walls.
    // Each must be enough by itself to stop the rules that walk walls.
    for (const MapLevel& level :
         {damaged([](TestMap& m) { m.walls[2].nextSector = 7; }), damaged([](TestMap& m) { m.walls[0].point2 = 99; }),
          damaged([](TestMap& m) { m.walls[5].x = 524288; }),
          damaged([](TestMap& m) { m.sectors[0].wallCount = 0; })}) {
        ASSERT_EQ(level.play.findings.size(), 1u);
        EXPECT_EQ(level.play.findings[0].kind, PlayFindingKind::TeleporterWithoutPartner);
        // False here means the rule did not run, not that the start is inside: the start is still
        // at x = -500.
        EXPECT_FALSE(level.play.headerStartInNoSector);
    }
    // A link that does not point back is a fault, but the rules run.
    const MapLevel unanswered = damaged([](TestMap& m) { m.walls[1].nextWall = 6; });
    // Wall 6 exists, so the wrong link stays within range. That is the difference from the cases
    // above: the level has a fault, yet all three findings remain.
    EXPECT_GT(unanswered.faultCount, 0);
    EXPECT_EQ(unanswered.play.findings.size(), 3u);
    // A sprite the game does not spawn claims nothing and needs nothing.
    const MapLevel unspawned = damaged([](TestMap& m) { m.sprites[1].status = 1024; });
    // Sprite 1 is the train, so its finding goes, while the start in the void and the lone
    // teleporter stay.
    EXPECT_EQ(unspawned.play.findings.size(), 2u);
}

// The findings stand by kind, most serious first, and within a kind as the file has them:
// the header's start, then the walls, then the sprites.
TEST(PlayRules, FindingsStandByKindThenByTheirPlaceInTheFile)
{
    // The sprites are added in an order that contradicts the expected one: the teleporter, last in
    // the result, is sprite 1, and the item stands before the enemy. A list in plain file order
    // would fail.
    const TestMap map = with(twoRooms(), [](TestMap& m) {
        m.startY = -1;
        m.sprites.push_back(effector(1, 7, 2));                                    // 1: g
        m.sprites.push_back(sprite(700, 300, 1, 51, 9));                           // 2: f item
        m.sprites.push_back(sprite(700, 300, 1, 2000, 9));                         // 3: f enemy
        // Lotag 1 matters: a start with lotag 0 is a deathmatch start, and with one of those the
        // missing level end would not be reported. At y = 900 it lies below the rooms, which end
        // at 512.
        m.sprites.push_back(sprite(100, 900, 0, kTestPlayerPicture, 1));           // 4: c
        m.sprites.push_back(sprite(100, 100, 0, 130, 1, 0, 21));                   // 5: d without card
        m.walls[3].picture = 130, m.walls[3].lowTag = 1, m.walls[3].palette = 21;  // d without card
        m.sprites.push_back(effector(0, 0, 8));                                    // 6: a
        m.sprites.push_back(sprite(100, 100, 0, 60, 0, 0, 1));                     // 7: d card of no colour
        m.sprites.push_back(sprite(200, 100, 0, 1820));                            // 8: an enemy: e
    });
    QStringList shortTexts;
    // The loop refers to a member of the temporary level, which keeps the whole level alive until
    // the loop ends. Reaching the findings through a function that returns a reference would not
    // do so before C++23.
    for (const PlayFinding& finding : levelOf(map).play.findings) shortTexts.append(finding.shortText);
    // The parentheses round the list are needed: the preprocessor would otherwise take the commas
    // within the braces as separators of macro arguments.
    EXPECT_EQ(
        shortTexts,
        (QStringList{
            QStringLiteral("SE 0 ohne Drehpunkt: Sprite 6 (Hitag 8)"),
            QStringLiteral("Startpunkt in keinem Sektor: der Startpunkt im Kopf der Datei"),
            QStringLiteral("Startpunkt in keinem Sektor: Sprite 4"),
            QStringLiteral("Kartenleser ohne Schlüsselkarte: Wand 3 (rot)"),
            QStringLiteral("Kartenleser ohne Schlüsselkarte: Sprite 5 (rot)"),
            QStringLiteral("Schlüsselkarte in unbekannter Farbe: Sprite 7 (Palette 1)"),
            QStringLiteral(
                "Kein Levelende: kein Nuke-Button, kein Ausgangssektor, kein Ausgangsschalter und kein Endgegner"),
            QStringLiteral("Gegner erscheint nie: Sprite 3 (Bild 2000, Lotag 9)"),
            QStringLiteral("Gegenstand erscheint nie: Sprite 2 (Bild 51, Lotag 9)"),
            QStringLiteral("Teleporter ohne Gegenstück: Sprite 1 (Hitag 2)"),
        }));
}

// The pickups of a deathmatch per start, the header's start included, counted only for a
// level with two starts or more; a pickup of skill tag 5 never appears and is not counted.
TEST(PlayRules, DeathmatchSupplyPerStart)
{
    // The four starts of lotag 0 and the header's make five. The two of lotag 1 do not count, so
    // the figures below are fifths: 0,4 is 2 of 5, 0,6 is 3 of 5 and 0,2 is 1 of 5.
    TestMap map = twoRooms().withStarts(4, 0).withStarts(2, 1);
    for (int picture : {22, 29, 21, 37, 44, 49, 100, 54}) map.sprites.push_back(sprite(300, 300, 0, picture));
    map.sprites.push_back(sprite(300, 300, 0, 23, 5));  // never appears
    map.sprites.push_back(sprite(300, 300, 0, 54, -1, 0, 4));
    const MapLevel level = levelOf(map);
    // An assertion, because the next line dereferences the optional.
    ASSERT_TRUE(level.play.supply.has_value());
    EXPECT_EQ(deathmatchSupplyLine(*level.play.supply),
              QStringLiteral("Je Deathmatch-Start: 0,4 Waffen, 0,6 Munition, 0,2 Gesundheit, 0,4 Rüstung"));
    // Feeds the formatter directly to pin the order of the four values, the decimal comma and the
    // rounding to one place: 3.27 becomes 3,3, 1.44 becomes 1,4 and 0.18 becomes 0,2.
    EXPECT_EQ(deathmatchSupplyLine({2.6, 3.27, 1.44, 0.18}),
              QStringLiteral("Je Deathmatch-Start: 2,6 Waffen, 3,3 Munition, 1,4 Gesundheit, 0,2 Rüstung"));
    // Three starts of lotag 1 add nothing to the header's one, which is below the two required.
    // The single start of lotag 0 in the next line makes two with the header's, the smallest
    // number that gives a supply.
    EXPECT_FALSE(levelOf(twoRooms().withStarts(3, 1)).play.supply.has_value());
    EXPECT_TRUE(levelOf(twoRooms().withStarts(1, 0)).play.supply.has_value());
}
