// A bare Qt window program: the yardstick for Levrado's start-up.
#include "probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(328, 406);
    watchFirstPaint();
    window.show();
    reportWhenStartedUp();
    return QApplication::exec();
}
