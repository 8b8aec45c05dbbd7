#pragma once
// Every event handler runs through this guard: no exception unwinds through Qt. A failing
// file operation ends the handler at that step and the standard error box reports it;
// what the handler had done before stays done.
#include <functional>
#include <utility>

void runGuarded(const std::function<void()>& handler);

// Wraps a handler that takes no arguments for QObject::connect; the signal's arguments,
// if any, are not needed by the handlers.
template <class Handler>
auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&...) { runGuarded(handler); };
}
