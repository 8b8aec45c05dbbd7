// Levrado's start-up, as the program does it: the time until the main window is painted,
// and the memory once all windows are created.
#include "probe.h"

#include "units/Forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    BeginStartUp();
    QApplication app(argc, argv);
    watchFirstPaint();
    PrepareApplication();
    CreateForms();
    reportWhenStartedUp();
    return QApplication::exec();
}
