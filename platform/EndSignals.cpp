#include "platform/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};                  // the handler writes the signal's number, the loop reads it
volatile std::sig_atomic_t g_arrived = 0;  // the signal that ended the run

void onSignal(int signal)
{
    const int savedErrno = errno;
    g_arrived = signal;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

void endOnSignals(std::function<void()> end, SecondSignal second)
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, end = std::move(end)] {
        unsigned char number = 0;
        while (::read(g_pipe[0], &number, 1) == 1) {}
        notifier->setEnabled(false);
        end();
    });
    for (const int signal : kEndSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // The handler runs once; a second signal finds the default action, or the handler
        // again, which has nothing more to ask.
        action.sa_flags = SA_RESTART | (second == SecondSignal::EndsAtOnce ? SA_RESETHAND : 0);
        ::sigaction(signal, &action, nullptr);
    }
}

bool endSignalArrived() { return g_arrived != 0; }

void endBySignalIfOneArrived()
{
    const int signal = g_arrived;
    if (signal == 0) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
