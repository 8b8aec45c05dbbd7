// Levrado's start-up, as the program does it, until the main window is painted.
#include "probe.h"

#include "units/Forms.h"
#include "units/MOXEL2u.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication();
    CreateForms();
    reportWhenPainted(MOXELForm);
    return QApplication::exec();
}
