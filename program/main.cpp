// Levrado: a launcher for building levels of the game Duke Nukem 3D.
#include "units/Forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication();
    CreateForms();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
