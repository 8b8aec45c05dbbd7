// A bare Qt window program, one empty main window: the yardstick for Levrado's start-up.
#include "probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(328, 406);
    watchFirstPaint();
    window.show();
    reportWhenStartedUp();
    return QApplication::exec();
}
