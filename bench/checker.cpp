// The checker's figures, side by side in one run: levrado-pruefen --tsv over a folder of
// 1,000 written levels of about 100 KB each against `cat` of the same files, and with
// --bild the time per level, pictures written. Each level carries what the play rules read:
// player starts, sector effectors of the kinds they look at, card readers.
// Usage: bench_checker [CHECKER]   (prints one table row per figure, medians; CHECKER, by
// default this build's levrado-pruefen, to time another build of it over the same levels)
#include "MapWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLevels = 1000;
constexpr int kRuns = 15;

double childCpuMilliseconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Times {
    double wall = 0;  // milliseconds, medians of kRuns
    double cpu = 0;
};

// The time `program` takes over `args`, its output thrown away.
Times medianMilliseconds(const QString& program, const QStringList& args)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int run = 0; run < kRuns; ++run) {
        const double cpuBefore = childCpuMilliseconds();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, args);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed\n", qPrintable(program));
            std::exit(1);
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(childCpuMilliseconds() - cpuBefore);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    return Times{times[times.size() / 2], cpuTimes[cpuTimes.size() / 2]};
}

void row(const char* measure, double value, double yardstick)
{
    std::printf("%-44s %12.3f %12.3f %8.2f\n", measure, value, yardstick, value / yardstick);
}

}  // namespace

// 400 rooms, 1,600 walls, 846 sprites (104 KB): 800 of no meaning, 16 player starts, 20 sector
// effectors (rotating sectors with their pivots, subways, subway cars and teleporters in
// pairs) and 10 card readers with their key card, spread over the rooms.
TestMap benchLevel()
{
    TestMap level = TestMap::grid(20, 20).withSprites(800);
    const auto inRoom = [&level](int room, int picture, int lowTag, int highTag = 0, int palette = 0) {
        const TestWall& corner = level.walls.at(std::size_t(level.sectors.at(std::size_t(room)).firstWall));
        level.sprites.push_back(
            TestSprite{corner.x + 200, corner.y + 200, 0, room, picture, lowTag, highTag, palette, 0});
    };
    for (int s = 0; s < 16; ++s) inRoom(s * 25, kTestPlayerPicture, s % 2);
    const int effectorKinds[] = {0, 1, 6, 7, 14};
    for (int s = 0; s < 20; ++s) inRoom(s * 20 + 7, 1, effectorKinds[s % 5], s / 10 + 1);
    for (int s = 0; s < 10; ++s) inRoom(s * 40 + 13, 130, 1, 0, 21);
    inRoom(399, 60, 0, 0, 21);
    return level;
}

int main(int argc, char** argv)
{
    QTemporaryDir work;
    const QString levels = work.filePath(QStringLiteral("levels"));
    const QString pictures = work.filePath(QStringLiteral("pictures"));
    QDir().mkpath(levels);
    QDir().mkpath(pictures);
    const TestMap level = benchLevel();
    QStringList files;
    for (int i = 0; i < kLevels; ++i) {
        const QString name = levels + QStringLiteral("/level%1.map").arg(i, 4, 10, QLatin1Char('0'));
        level.write(name);
        files.append(name);
    }
    const QString checker = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(LEVRADO_PRUEFEN);
    medianMilliseconds(QStringLiteral("cat"), files);  // into the page cache
    const Times cat = medianMilliseconds(QStringLiteral("cat"), files);
    const Times table = medianMilliseconds(checker, {QStringLiteral("--tsv"), levels});
    const Times withPictures =
        medianMilliseconds(checker, {QStringLiteral("--tsv"), QStringLiteral("--bild"), pictures, levels});
    row(qPrintable(QStringLiteral("checker --tsv, %1 levels of %2 KB vs cat, ms")
                       .arg(kLevels)
                       .arg(level.bytes().size() / 1024)),
        table.wall, cat.wall);
    row("  the same, CPU ms", table.cpu, cat.cpu);
    row("  with --bild, per level vs 5 ms", withPictures.wall / kLevels, 5.0);
    row("  the same, CPU ms", withPictures.cpu / kLevels, 5.0);
    return 0;
}
