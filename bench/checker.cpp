// The checker's figures, side by side in one run: levrado-pruefen --tsv over a folder of
// 1,000 written levels of about 100 KB each against `cat` of the same files, and with
// --bild the time per level, pictures written.
// Usage: bench_checker   (prints one table row per figure, medians)
#include "MapWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLevels = 1000;
constexpr int kRuns = 15;

// Milliseconds `program` takes over `args`, its output thrown away; the median of kRuns.
double medianMilliseconds(const QString& program, const QStringList& args)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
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
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void row(const char* measure, double value, double yardstick)
{
    std::printf("%-44s %12.3f %12.3f %8.2f\n", measure, value, yardstick, value / yardstick);
}

}  // namespace

int main()
{
    QTemporaryDir work;
    const QString levels = work.filePath(QStringLiteral("levels"));
    const QString pictures = work.filePath(QStringLiteral("pictures"));
    QDir().mkpath(levels);
    QDir().mkpath(pictures);
    // 400 rooms, 1,600 walls, 800 sprites: 102 KB.
    const TestMap level = TestMap::grid(20, 20).withSprites(800);
    QStringList files;
    for (int i = 0; i < kLevels; ++i) {
        const QString name = levels + QStringLiteral("/level%1.map").arg(i, 4, 10, QLatin1Char('0'));
        level.write(name);
        files.append(name);
    }
    const QString checker = QStringLiteral(LEVRADO_PRUEFEN);
    medianMilliseconds(QStringLiteral("cat"), files);  // into the page cache
    const double cat = medianMilliseconds(QStringLiteral("cat"), files);
    const double table = medianMilliseconds(checker, {QStringLiteral("--tsv"), levels});
    const double withPictures =
        medianMilliseconds(checker, {QStringLiteral("--tsv"), QStringLiteral("--bild"), pictures, levels});
    row(qPrintable(QStringLiteral("checker --tsv, %1 levels of %2 KB vs cat, ms")
                       .arg(kLevels)
                       .arg(level.bytes().size() / 1024)),
        table, cat);
    row("  with --bild, per level vs 5 ms", withPictures / kLevels, 5.0);
    return 0;
}
