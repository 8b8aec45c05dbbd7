// Levrado: a launcher for building levels of the game Duke Nukem 3D.
#include "units/Forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The command line is not read, Qt's own options (-style, -reverse ...) included: Qt
    // sees only the program's name.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(qtArgc, qtArgv);
    PrepareApplication();
    CreateForms();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
