#pragma once
// Writes levels in the game's map format for the tests, the fuzzer's seeds and the
// benchmark: rooms laid out in code, so that no level file of the game or of anyone else is
// needed. Fields are written as given, also where they make no sense, so that tests can
// damage a level on purpose.
#include <QByteArray>
#include <QString>

#include <vector>

struct TestSector {
    int firstWall = 0;
    int wallCount = 0;
    int lowTag = 0;
    int highTag = 0;
};

struct TestWall {
    int x = 0;
    int y = 0;
    int point2 = 0;
    int nextWall = -1;
    int nextSector = -1;
    int picture = 0;
    int palette = 0;
    int lowTag = 0;
};

struct TestSprite {
    int x = 0;
    int y = 0;
    int z = 0;
    int sector = 0;
    int picture = 0;
    int lowTag = 0;
    int highTag = 0;
    int palette = 0;
    int status = 0;
};

// The player's picture: with low tag 0 a deathmatch start, with 1 a co-op start.
inline constexpr int kTestPlayerPicture = 1405;

struct TestMap {
    int version = 7;
    int startX = 0;
    int startY = 0;
    int startZ = 0;
    int startAngle = 0;
    int startSector = 0;
    std::vector<TestSector> sectors;
    std::vector<TestWall> walls;
    std::vector<TestSprite> sprites;

    // Square rooms of `roomSize` units, `columns` by `rows`, each joined to its neighbours
    // by the walls between them; the player starts in the middle of the first room.
    static TestMap grid(int columns, int rows, int roomSize = 512);
    // One sector whose `wallCount` walls go round a circle.
    static TestMap polygon(int wallCount);
    // Adds `count` sprites, spread over the sectors.
    TestMap& withSprites(int count);
    // Adds `count` sprites of the player's picture with `lowTag`, in the first sector.
    TestMap& withStarts(int count, int lowTag);
    TestMap& withVersion(int mapVersion);

    QByteArray bytes() const;
    void write(const QString& path) const;

    // Where the three counts are in bytes(), to damage them.
    qsizetype sectorCountOffset() const;
    qsizetype wallCountOffset() const;
    qsizetype spriteCountOffset() const;
};

// The two ways a transfer in text mode changes a file: a CR put before every LF byte (a
// client sending to DOS or Windows), or an LF put after every CR byte (one sending from a
// system whose lines end in CR).
enum class TextTransfer { CrBeforeLf, LfAfterCr };

// The bytes as such a transfer leaves them.
QByteArray sentAsText(const QByteArray& bytes, TextTransfer transfer = TextTransfer::CrBeforeLf);

// Levels that such a transfer damages, each in one of the ways the tip and the checker name:
// the copy is no level (its header holds the line end, so the counts are read one byte late),
// has no wall left to draw (the same with 256 rooms: no sector, one wall far out; the level
// itself has a sprite in no sector, one fault), or has faults where the level has none
// (one wall's line-end byte shifts its links). For an LF after every CR the line-end byte is
// a CR, and the level also holds a bare LF elsewhere, as levels do: the bytes then show which
// transfer it was.
TestMap levelThatIsNoneAsText(TextTransfer transfer = TextTransfer::CrBeforeLf);
TestMap levelThatLosesItsWallsAsText(TextTransfer transfer = TextTransfer::CrBeforeLf);
TestMap levelThatGainsFaultsAsText(TextTransfer transfer = TextTransfer::CrBeforeLf);
// A sound level whose bytes hold a CR LF pair (a wall's x of 2573): taking the CR out is
// what would damage it.
TestMap levelHoldingCrLf();
// A level cut short whose bytes hold one CR LF pair among bare LFs and bare CRs, as any
// level's bytes may: taking out the CR before its one LF would give a level, but the bytes
// show no transfer.
QByteArray levelCutShortHoldingOneCrLf();

// Puts a little-endian 16-bit number into written bytes.
void patchUint16(QByteArray& bytes, qsizetype offset, int value);
