#include "platform/HandlerGuard.h"

#include "common/fs/IoError.h"
#include "platform/Dialogs.h"
#include "platform/WindowOrder.h"

#include <exception>

void runGuarded(const std::function<void()>& handler)
{
    // Boxes of this handler, its error box included, belong to the window it started in.
    const BoxOwnerScope owner(boxOwner());
    try {
        handler();
    } catch (const EInOutError& error) {
        dialogs().showError(withClosingFullStop(error.message()));
    } catch (const std::exception& error) {
        dialogs().showError(withClosingFullStop(QString::fromUtf8(error.what())));
    }
}
