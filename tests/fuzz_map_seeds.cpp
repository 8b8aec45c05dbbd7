// Writes the map fuzzer's seed corpus into the directory given: readable levels of each
// version and a few damaged ones, all laid out by the map writer of the tests.
#include "MapWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool save(const QDir& dir, const char* name, const QByteArray& bytes)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) return 1;

    TestMap bent = TestMap::grid(2, 2).withSprites(2);
    bent.walls[2].point2 = 1;  // a loop that does not close
    TestMap outside = TestMap::grid(2, 1);
    outside.startSector = -1;
    outside.startAngle = 1536;
    QByteArray countPastEnd = TestMap::grid(1, 2).bytes();
    patchUint16(countPastEnd, TestMap::grid(1, 2).wallCountOffset(), 300);

    const struct {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"v7-rooms.map", TestMap::grid(3, 2).withSprites(4).bytes()},
        {"v7-one-room.map", TestMap::grid(1, 1).withSprites(1).bytes()},
        {"v7-polygon.map", TestMap::polygon(12).bytes()},
        {"v7-start-outside.map", outside.bytes()},
        {"v8-rooms.map", TestMap::grid(2, 3).withSprites(2).withVersion(8).bytes()},
        {"v9-rooms.map", TestMap::grid(4, 1).withSprites(3).withVersion(9).bytes()},
        {"v6-unknown.map", TestMap::grid(1, 1).withVersion(6).bytes()},
        {"damaged-loop.map", bent.bytes()},
        {"damaged-count.map", countPastEnd},
        {"damaged-cut.map", TestMap::grid(2, 2).bytes().left(200)},
    };
    for (const auto& seed : seeds) {
        if (!save(dir, seed.name, seed.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
