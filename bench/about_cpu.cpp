// What the about window's animation costs: the CPU time of Levrado's process while the
// credits scroll, pause and slide and the panel pulses, beside the same window standing
// still, each as a share of one core over the same span, on a real display (X11 with a
// window manager); and, as the floor of any animation at that pace, two timers of 55 and
// 50 ms that do nothing. Also the timers' mean interval, against the 55 ms and 50 ms
// designed.
// Usage: bench_about_cpu DIR SECONDS
// Prints "<animating %> <idle %> <bare timers %> <scroll interval ms> <pulse interval ms>".
#include "CpuTime.h"
#include "EventWait.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"
#include "units/info_u.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// Runs the event loop for `milliseconds` and gives the process's CPU time in that span as
// a share of one core, in percent.
double cpuShareOver(int milliseconds)
{
    QElapsedTimer wall;
    const double cpuStart = cpuMilliseconds();
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuMilliseconds() - cpuStart) / double(wall.elapsed());
}

// The mean time between a timer's ticks while it runs (a stop and a later start begin a
// new run).
class TickCounter {
public:
    explicit TickCounter(QTimer* timer)
    {
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0 && now - m_last < 4 * qint64(timer->interval()) * 1000000) {
                m_sum += now - m_last;
                ++m_intervals;
            }
            m_last = now;
        });
        m_clock.start();
    }
    double meanIntervalMs() const { return m_intervals == 0 ? 0 : double(m_sum) / 1e6 / double(m_intervals); }

private:
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_sum = 0;
    int m_intervals = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || ::chdir(argv[1]) != 0) return 2;
    const int milliseconds = std::atoi(argv[2]) * 1000;
    PrepareApplication();
    CreateForms();
    if (!waitFor([] { return MOXELForm->isActiveWindow(); })) return 3;

    TickCounter scroll(Info->Timer1);
    TickCounter pulse(Info->Timer4);
    MOXELForm->Image1DblClick();
    if (!waitFor([] { return Info->isVisible() && Info->Timer1->isActive(); })) return 4;
    // The first scroll runs 91 ticks of 55 ms, about five seconds: the span covers scrolling,
    // the pause and sliding.
    const double animating = cpuShareOver(milliseconds);

    for (QTimer* timer : {Info->Timer1, Info->Timer2, Info->Timer3, Info->Timer4}) timer->stop();
    QApplication::processEvents();
    const double idle = cpuShareOver(milliseconds);

    QTimer bare55;
    QTimer bare50;
    for (auto [timer, interval] : {std::pair{&bare55, 55}, std::pair{&bare50, 50}}) {
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [] {});
        timer->start(interval);
    }
    const double bareTimers = cpuShareOver(milliseconds);

    std::printf("%.2f %.2f %.2f %.2f %.2f\n", animating, idle, bareTimers, scroll.meanIntervalMs(),
                pulse.meanIntervalMs());
    return 0;
}
