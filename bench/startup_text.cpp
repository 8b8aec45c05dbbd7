// A bare Qt window that shows one line of text in the main window's font: the floor of any
// window that shows text, which the bare window (no text) does not pay: the system's font
// configuration, the font database and one font engine.
#include "probe.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(328, 406);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    auto* line = new QLabel(QStringLiteral("Levrado"), &window);
    line->setFont(font);
    line->setGeometry(8, 8, 200, 16);
    watchFirstPaint();
    window.show();
    reportWhenStartedUp();
    return QApplication::exec();
}
