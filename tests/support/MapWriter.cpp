/*
 * Builds small levels as lists of sectors, walls and sprites and turns them into the little-endian
 * bytes of a map file. A factory such as grid() fills the lists, the with functions change the
 * same object and return it for chaining, and bytes() writes the header and then the three lists,
 * each behind its 16-bit count. The offset functions repeat that layout, and bytes() checks its
 * size against them. The level functions at the end place single CR and LF bytes where one byte
 * more or less shifts what follows.
 */
#include "MapWriter.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

// Four int32 and two int16 make the 20 bytes. The record sizes must equal the sum of the puts in
// bytes(), whose zeros(size - n) calls fill each record up to them.
constexpr int kHeaderBytes = 20;
constexpr int kSectorBytes = 40;
constexpr int kWallBytes = 32;
constexpr int kSpriteBytes = 44;

class Output {
public:
    explicit Output(QByteArray& bytes) : m_bytes(bytes) {}
    void int32(int value) { put<qint32>(static_cast<qint32>(value)); }
    // The cast keeps the low 16 bits, so 65535 and -1 both become FF FF.
    void int16(int value) { put<qint16>(static_cast<qint16>(value)); }
    void int8(int value) { m_bytes.append(static_cast<char>(value)); }
    void zeros(int count) { m_bytes.append(count, '\0'); }

private:
    template <typename T>
    void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, sizeof(T));
    }
    QByteArray& m_bytes;
};

}  // namespace

TestMap TestMap::grid(int columns, int rows, int roomSize)
{
    TestMap map;
    map.startX = roomSize / 2;
    map.startY = roomSize / 2;
    map.startZ = -4096;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int sector = r * columns + c;
            const int first = 4 * sector;
            const int x0 = c * roomSize, x1 = x0 + roomSize, y0 = r * roomSize, y1 = y0 + roomSize;
            map.sectors.push_back({first, 4});
            // Clockwise as seen from above (y grows downwards): top, right, bottom, left.
            TestWall top{x0, y0, first + 1}, right{x1, y0, first + 2}, bottom{x1, y1, first + 3}, left{x0, y1, first};
            // An edge shared by two rooms is stored twice, and the two walls must name each other.
            // In grid(2, 1) wall 1, right of room 0, gets nextWall 4 * 1 + 3 = 7, and wall 7, left
            // of room 1, gets 4 * 0 + 1 = 1.
            if (r > 0) top.nextSector = sector - columns, top.nextWall = 4 * (sector - columns) + 2;
            if (c + 1 < columns) right.nextSector = sector + 1, right.nextWall = 4 * (sector + 1) + 3;
            if (r + 1 < rows) bottom.nextSector = sector + columns, bottom.nextWall = 4 * (sector + columns);
            if (c > 0) left.nextSector = sector - 1, left.nextWall = 4 * (sector - 1) + 1;
            for (const TestWall& wall : {top, right, bottom, left}) map.walls.push_back(wall);
        }
    }
    return map;
}

// The start stays at 0, 0, the middle of the circle. Four walls give the corners (65536, 0), (0,
// 65536), (-65536, 0) and (0, -65536), and the modulo leads the last wall back to wall 0.
TestMap TestMap::polygon(int wallCount)
{
    TestMap map;
    const double radius = 65536.0;
    map.sectors.push_back({0, wallCount});
    for (int w = 0; w < wallCount; ++w) {
        const double angle = 2 * std::numbers::pi * w / wallCount;
        map.walls.push_back({int(std::lround(radius * std::cos(angle))), int(std::lround(radius * std::sin(angle))),
                             (w + 1) % wallCount});
    }
    return map;
}

TestMap& TestMap::withSprites(int count)
{
    for (int s = 0; s < count; ++s) {
        const int sector = sectors.empty() ? 0 : s % int(sectors.size());
        const TestWall corner =
            sectors.empty() ? TestWall{} : walls.at(std::size_t(sectors[std::size_t(sector)].firstWall));
        sprites.push_back({corner.x + 64 + s % 7 * 8, corner.y + 64, 0, sector});
    }
    return *this;
}

TestMap& TestMap::withStarts(int count, int lowTag)
{
    for (int s = 0; s < count; ++s) {
        sprites.push_back(TestSprite{startX + s % 8 * 16, startY + s / 8 * 16, 0, 0, kTestPlayerPicture, lowTag});
    }
    return *this;
}

TestMap& TestMap::withVersion(int mapVersion)
{
    version = mapVersion;
    return *this;
}

QByteArray TestMap::bytes() const
{
    QByteArray bytes;
    bytes.reserve(kHeaderBytes + 6 + qsizetype(sectors.size()) * kSectorBytes + qsizetype(walls.size()) * kWallBytes +
                  qsizetype(sprites.size()) * kSpriteBytes);
    Output out(bytes);
    out.int32(version);
    out.int32(startX);
    out.int32(startY);
    out.int32(startZ);
    out.int16(startAngle);
    out.int16(startSector);

    out.int16(int(sectors.size()));
    for (const TestSector& sector : sectors) {
        out.int16(sector.firstWall);
        out.int16(sector.wallCount);
        out.int32(-16384);  // ceiling height
        out.int32(0);       // floor height
        out.zeros(kSectorBytes - 18);
        out.int16(sector.lowTag);
        out.int16(sector.highTag);
        out.int16(0);  // extra
    }
    out.int16(int(walls.size()));
    for (const TestWall& wall : walls) {
        out.int32(wall.x);
        out.int32(wall.y);
        out.int16(wall.point2);
        out.int16(wall.nextWall);
        out.int16(wall.nextSector);
        out.int16(0);  // flags
        out.int16(wall.picture);
        out.int16(0);  // masking picture
        out.int8(0);   // shade
        out.int8(wall.palette);
        out.int8(8);   // x repeat
        out.int8(8);   // y repeat
        out.zeros(2);  // panning
        out.int16(wall.lowTag);
        out.zeros(kWallBytes - 28);
    }
    out.int16(int(sprites.size()));
    for (const TestSprite& sprite : sprites) {
        out.int32(sprite.x);
        out.int32(sprite.y);
        out.int32(sprite.z);
        out.int16(0);  // flags
        out.int16(sprite.picture);
        out.int8(0);  // shade
        out.int8(sprite.palette);
        out.zeros(2);  // clip distance, filler
        out.int8(32);  // x repeat
        out.int8(32);  // y repeat
        out.zeros(2);  // offsets
        out.int16(sprite.sector);
        out.int16(sprite.status);
        out.zeros(10);  // angle, owner, velocities
        out.int16(sprite.lowTag);
        out.int16(sprite.highTag);
        out.zeros(kSpriteBytes - 42);
    }
    if (bytes.size() != spriteCountOffset() + 2 + qsizetype(sprites.size()) * kSpriteBytes) qFatal("map record sizes");
    return bytes;
}

void TestMap::write(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes()) < 0)
        qFatal("cannot write a test map");
}

qsizetype TestMap::sectorCountOffset() const { return kHeaderBytes; }
qsizetype TestMap::wallCountOffset() const
{
    return sectorCountOffset() + 2 + qsizetype(sectors.size()) * kSectorBytes;
}
qsizetype TestMap::spriteCountOffset() const { return wallCountOffset() + 2 + qsizetype(walls.size()) * kWallBytes; }

void patchUint16(QByteArray& bytes, qsizetype offset, int value)
{
    qToLittleEndian(static_cast<quint16>(value), bytes.data() + offset);
}

QByteArray sentAsText(const QByteArray& bytes, TextTransfer transfer)
{
    // A CR LF pair already there grows as well: to CR LF LF on this path, to CR CR LF on the next.
    if (transfer == TextTransfer::LfAfterCr) return QByteArray(bytes).replace("\r", "\r\n");
    return QByteArray(bytes).replace("\n", "\r\n");
}

namespace {

// The byte the transfer adds another one beside, and a bare LF for the second kind.
int lineEndByte(TestMap& map, TextTransfer transfer)
{
    if (transfer == TextTransfer::CrBeforeLf) return '\n';
    // The start height of grid(), -4096, has a low byte of 0, so adding 10 turns just that byte
    // into an LF.
    map.startZ += '\n';  // a bare LF in the header, before the CR
    return '\r';
}

}  // namespace

TestMap levelThatIsNoneAsText(TextTransfer transfer)
{
    TestMap map = TestMap::grid(1, 1);
    // The angle is at bytes 16 and 17, so the extra byte moves the sector count from 20 to 21. A
    // reader at 20 then finds 00 01, 256 sectors, in a file of 195 bytes.
    map.startAngle = lineEndByte(map, transfer);
    return map;
}

TestMap levelThatLosesItsWallsAsText(TextTransfer transfer)
{
    // 256 sectors are stored as 00 01. Shifted by one byte, that reads as 0 sectors and then 1
    // wall, whose y is made of the first ceiling height's bytes: 00FFFFC0, or 16777152.
    TestMap map = TestMap::grid(16, 16);
    map.startAngle = lineEndByte(map, transfer);
    map.sprites.push_back({64, 64, 0, 999});
    return map;
}

TestMap levelThatGainsFaultsAsText(TextTransfer transfer)
{
    TestMap map = TestMap::grid(3, 1);
    // With a CR here the wall reads y as 0D 0A, 2573, and point2 as 00 08, 2048, far beyond the 12
    // walls. In the LF kind the shift begins earlier, since wall 9 has a point2 of 10, itself an
    // LF byte. The counts of sectors and walls lie before both places and stay right.
    map.walls[11].y = lineEndByte(map, transfer);
    return map;
}

TestMap levelHoldingCrLf()
{
    TestMap map = TestMap::grid(2, 1);
    for (TestWall& wall : map.walls) {
        if (wall.x == 1024) wall.x = 0x0a0d;
    }
    return map;
}

QByteArray levelCutShortHoldingOneCrLf()
{
    TestMap map = TestMap::grid(2, 1).withSprites(3);
    map.walls[1].x = 0x0a0d;  // the one CR LF pair
    map.startZ += '\n';       // a bare LF
    map.startAngle = '\r';    // and a bare CR
    map.sprites[0].x = 4096;  // read one byte late, the count of sprites is 0
    const QByteArray bytes = map.bytes();
    // The cut leaves 474 of 494 bytes, so the third sprite ends after 24 of its 44.
    return bytes.left(bytes.size() - 20);
}
