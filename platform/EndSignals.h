#pragma once
// SIGTERM (the desktop at logout), SIGHUP (the terminal closed) and SIGINT (Ctrl+C) end the
// program the way its own quit command does, so that what is cleaned up at the end of a run
// (the private settings folder) is cleaned up. A signal ignored when the program started
// (nohup) stays ignored; a second signal while the program ends ends it at once, unless the
// program's ending must not be cut short (it ends processes of its own first).
#include <functional>

enum class SecondSignal { EndsAtOnce, Waits };

// Runs `end` on the event loop when one of the signals arrives. Call once the application
// object exists.
void endOnSignals(std::function<void()> end, SecondSignal second = SecondSignal::EndsAtOnce);

// Whether one of the signals has arrived: one that arrives before the event loop runs ends
// the run before it.
bool endSignalArrived();

// Call after the application object is gone: when a signal ended the run, the process now
// ends by that signal, as the one who sent it expects; otherwise this returns.
void endBySignalIfOneArrived();
