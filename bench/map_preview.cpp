// The level preview's figures, each beside its yardstick:
//  - reading and checking a level file of about 1 MB against reading its bytes alone;
//  - drawing a level of 16,000 walls (outline and painting) against one frame, 16 ms;
//  - the time from resting the mouse on an entry to the finished tip, in a directory of
//    10,000 level files against one of 10, the file not yet read and once read.
// Usage: bench_map_preview   (prints one table row per figure, medians)
#include "MapWriter.h"

#include "common/maps/MapFile.h"
#include "common/maps/MapOutline.h"
#include "common/maps/MapPicture.h"
#include "common/maps/MapPreviewText.h"
#include "common/maps/MapReader.h"
#include "platform/FileListBox.h"
#include "platform/MapPreviewTip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double medianMilliseconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(millisecondsOf(work));
    return median(times);
}

void row(const QString& measure, double value, double yardstick)
{
    std::printf("%-44s %12.3f %12.3f %8.2f\n", measure.toUtf8().constData(), value, yardstick, value / yardstick);
}

// About 1 MB: 4,032 rooms (16,128 walls) and 8,000 sprites.
TestMap megabyteMap() { return TestMap::grid(64, 63).withSprites(8000); }

void readingFigures(const QString& dir)
{
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/large.map"));
    megabyteMap().write(QFile::decodeName(path));
    const qint64 size = QFile(QFile::decodeName(path)).size();
    const int runs = 51;
    readMapFileBytes(path);  // into the page cache
    const double bytesOnly = medianMilliseconds(runs, [&] { (void)readMapFileBytes(path); });
    const double checked = medianMilliseconds(runs, [&] {
        const MapFileBytes file = readMapFileBytes(path);
        if (!readMap(file.bytes).level) std::abort();
    });
    row(QStringLiteral("read+check %1 KB map vs bytes, ms").arg(size / 1024), checked, bytesOnly);
}

void drawingFigures()
{
    const TestMap map = TestMap::grid(80, 50);  // 16,000 walls
    const QByteArray bytes = map.bytes();
    const MapLevel level = *readMap(bytes).level;
    const double drawing = medianMilliseconds(31, [&] { (void)paintMapOutline(outlineOf(level)); });
    row(QStringLiteral("draw %1 walls vs one frame, ms").arg(level.walls.size()), drawing, 16.0);
    const double wholeTip =
        medianMilliseconds(31, [&] { (void)mapPreviewTip(MapFileBytes{FileStamp{}, bytes, QString()}); });
    row(QStringLiteral("  whole tip (check, draw, PNG) vs frame, ms"), wholeTip, 16.0);
}

// Milliseconds from the tip event on the entry in `row` to the finished tip.
double timeToTip(TFileListBox& list, int entry)
{
    const QRect rect = list.visualItemRect(list.item(entry));
    QHelpEvent event(QEvent::ToolTip, rect.center(), list.viewport()->mapToGlobal(rect.center()));
    // A tip lingers a moment after it is hidden; each measure starts with none showing.
    QToolTip::hideText();
    while (QToolTip::isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(list.viewport(), &event);
    while (!QToolTip::isVisible() || QToolTip::text() == mapPreviewReadingText()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (timer.elapsed() > 5000) std::abort();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// A level list of `files` level files in `dir`, shown, with the preview on its entries.
std::unique_ptr<TFileListBox> listOf(const QString& dir, int files)
{
    QDir().mkpath(dir);
    const QByteArray level = TestMap::grid(6, 4).withSprites(12).bytes();
    for (int i = 0; i < files; ++i) {
        QFile file(dir + QStringLiteral("/level%1.map").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(level) != level.size()) std::abort();
    }
    auto list = std::make_unique<TFileListBox>();
    list->setGeometry(0, 0, 155, 397);
    list->setItemHeight(13);
    list->setMask(QStringLiteral("*.map"));
    installMapPreviewTip(list.get());
    list->setDirectory(QFile::encodeName(dir));
    list->show();
    QApplication::processEvents();
    return list;
}

void tipFigures(const QString& dir)
{
    const auto few = listOf(dir + QStringLiteral("/ten"), 10);
    const auto many = listOf(dir + QStringLiteral("/many"), 10000);
    std::vector<double> fewUnread, manyUnread, fewRead, manyRead;
    // The two lists take turns, each first every other time, so that both meet the same
    // load on the machine.
    for (int run = 0; run < 31; ++run) {
        std::array turns{std::tuple(few.get(), &fewUnread, &fewRead), std::tuple(many.get(), &manyUnread, &manyRead)};
        if (run % 2) std::swap(turns[0], turns[1]);
        for (auto [list, unread, read] : turns) {
            MapPreviewTip::forgetAll();
            unread->push_back(timeToTip(*list, run % 10));
            read->push_back(timeToTip(*list, run % 10));
        }
    }
    row(QStringLiteral("tip, file unread: 10,000 vs 10 files, ms"), median(manyUnread), median(fewUnread));
    row(QStringLiteral("tip, file read: 10,000 vs 10 files, ms"), median(manyRead), median(fewRead));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir work;
    readingFigures(work.path());
    drawingFigures();
    tipFigures(work.path());
    QDir::setCurrent(QDir::rootPath());  // the list moved into the directories, which go now
    return 0;
}
