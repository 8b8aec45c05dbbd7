#include "platform/EarlyStart.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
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
    try {
        g_early.thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): the configuration is read with the first text.
    }
}

void finishEarlyStart()
{
    if (g_early.thread.joinable()) g_early.thread.join();
}
