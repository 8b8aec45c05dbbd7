// Levrado: a launcher for building levels of the game Duke Nukem 3D.
#include "common/text/CommandLineInfo.h"
#include "platform/ApplicationStart.h"
#include "platform/EndSignals.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (const auto info = commandLineInfo(argc, argv)) {
        std::fwrite(info->constData(), 1, static_cast<size_t>(info->size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    int result = 0;
    {
        BeginStartUp();
        // No other argument is read, Qt's own options (-style, -reverse ...) included: Qt
        // sees only the program's name.
        int qtArgc = argc > 0 ? 1 : 0;
        char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        const auto app = startApplication(qtArgc, qtArgv, "Levrado");
        // A signal ends the program as its "Beenden" does, from the moment there is
        // something to clean up.
        endOnSignals([] {
            if (MOXELForm) MOXELForm->close();
        });
        PrepareApplication();
        CreateForms();
        if (!endSignalArrived()) result = QApplication::exec();
        DestroyForms();
    }
    endBySignalIfOneArrived();
    return result;
}
