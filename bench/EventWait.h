#pragma once
// Runs the event loop until a condition holds, for the benchmarks on a real display.
#include <QApplication>
#include <QElapsedTimer>

#include <functional>

// False when the condition still does not hold after ten seconds.
inline bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
