// Levrado: a launcher for building levels of the game Duke Nukem 3D.
#include "common/Launcher.h"
#include "platform/Dialogs.h"
#include "units/Forms.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Levrado"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The program speaks German whatever the system locale; Qt's own dialogs too.
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtGerman);
    }

    setLaunchReporter([](const QString& message) { ShowMessage(message); });
    CreateForms();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
