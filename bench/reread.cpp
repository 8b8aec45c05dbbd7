// Re-reading a level directory of 10,000 files into the level list box.
// Usage: bench_reread DIR   (prints the median milliseconds of several readings)
#include "platform/FileListBox.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    TFileListBox list;
    list.setMask(QStringLiteral("*.map"));
    list.setDirectoryWithoutReading(QByteArray(argv[1]));
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        list.Update();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f %d\n", times[times.size() / 2], list.count());
    return 0;
}
