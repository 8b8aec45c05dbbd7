// Re-reading the level directory as the user sees it, on a real display: the time from the
// main window's activation (coming back from another of the program's windows) to the
// painted list, and from F5 to the painted list. Usage: bench_activation DIR RUNS
// Prints "<activation: median wall ms> <median CPU ms> <F5: median wall ms> <median CPU ms>
// <entries listed>".
#include "CpuTime.h"
#include "EventWait.h"
#include "platform/FileListBox.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"
#include "units/info_u.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QAction>
#include <QEvent>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Notes the activation of the main window and the first paint of its list after it.
class Watcher : public QObject {
public:
    bool armed = false;
    bool painted = false;
    QElapsedTimer wall;
    double cpuStart = 0;
    double wallMs = 0;
    double cpuMs = 0;

    void start()
    {
        wall.start();
        cpuStart = cpuMilliseconds();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && watched == MOXELForm && event->type() == QEvent::WindowActivate) {
            start();
        } else if (armed && wall.isValid() && watched == MOXELForm->FileListBox1->viewport() &&
                   event->type() == QEvent::Paint) {
            // Measured after the paint itself has run.
            const bool result = QObject::eventFilter(watched, event);
            painted = true;
            armed = false;
            return result;
        }
        return QObject::eventFilter(watched, event);
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || ::chdir(argv[1]) != 0) return 2;
    const int runs = std::atoi(argv[2]);
    PrepareApplication();
    CreateForms();
    if (!waitFor([] { return MOXELForm->isActiveWindow(); })) return 3;
    Watcher watcher;
    app.installEventFilter(&watcher);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        Info->show();
        Info->activateWindow();
        if (!waitFor([] { return Info->isActiveWindow(); })) return 4;
        watcher.armed = true;
        watcher.painted = false;
        watcher.wall.invalidate();
        MOXELForm->activateWindow();
        if (!waitFor([&] { return watcher.painted; })) return 5;
        wall.push_back(double(watcher.wall.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMilliseconds() - watcher.cpuStart);
        Info->hide();
    }
    // F5 in the main window while it is active: its menu entry's action, which the key triggers.
    std::vector<double> f5Wall;
    std::vector<double> f5Cpu;
    if (!waitFor([] { return MOXELForm->isActiveWindow(); })) return 6;
    for (int run = 0; run < runs; ++run) {
        QApplication::processEvents();
        watcher.painted = false;
        watcher.wall.invalidate();
        watcher.armed = true;
        watcher.start();
        MOXELForm->Aktualisieren1->trigger();
        if (!waitFor([&] { return watcher.painted; })) return 7;
        f5Wall.push_back(double(watcher.wall.nsecsElapsed()) / 1e6);
        f5Cpu.push_back(cpuMilliseconds() - watcher.cpuStart);
    }
    std::printf("%.2f %.2f %.2f %.2f %d\n", median(wall), median(cpu), median(f5Wall), median(f5Cpu),
                MOXELForm->FileListBox1->count());
    return 0;
}
