#include "probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Milliseconds since this process was started, from the kernel's own record.
double millisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: start time in clock ticks
    const double startSeconds = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startSeconds) * 1000.0;
}

double g_paintedAt = -1;

void report()
{
    if (g_paintedAt < 0) {  // not painted yet: look again once more events have run
        QTimer::singleShot(1, report);
        return;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f %ld\n", g_paintedAt, usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0);
}

// The window is painted when the first paint event and the painting of every child that
// goes with it are over: a window paints its children in the same turn of the event loop,
// so the time is taken at the next turn.
class PaintProbe : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] { g_paintedAt = millisecondsSinceProcessStart(); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

}  // namespace

void watchFirstPaint() { qApp->installEventFilter(new PaintProbe); }

void reportWhenStartedUp() { QTimer::singleShot(0, report); }
