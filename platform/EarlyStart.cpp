#include "platform/EarlyStart.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

// Joined at the latest when the program ends.
struct EarlyThread {
    std::thread thread;

    ~EarlyThread()
    {
        if (thread.joinable()) thread.join();
    }
};

EarlyThread g_early;

}  // namespace

void beginEarlyStart()
{
    if (g_early.thread.joinable()) return;
    // Later calls (Qt's font database among them) find the configuration made. Should one
    // come while this runs, fontconfig keeps one of the two and drops the other.
    g_early.thread = std::thread([] { FcInit(); });
}

void finishEarlyStart()
{
    if (g_early.thread.joinable()) g_early.thread.join();
}
