#include "units/Forms.h"

#include "platform/AppEvents.h"
#include "platform/Dialogs.h"
#include "platform/PrivateQtSettings.h"
#include "platform/ProgramIcon.h"
#include "platform/WindowOrder.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include "common/launch/Launcher.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

void PrepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Levrado"));
    // Every window shows the program's icon, in whichever size the desktop asks for.
    QApplication::setWindowIcon(programIcon());
    keepQtSettingsPrivate();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program speaks German whatever the system locale; Qt's own dialogs too.
    static QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtGerman);
    }
    setLaunchReporter([](const QString& message) { ShowMessage(message); });
}

void CreateForms()
{
    Q_INIT_RESOURCE(levrado);
    AppEvents::instance().install();
    MOXELForm = new TMOXELForm;
    MOXELForm->adjustSize();
    centreOnFirstShowing(MOXELForm);
    bringToFront(MOXELForm);
    // Let the main window appear before the other windows are built.
    QApplication::processEvents();
    MultiPlay = new TMultiPlay;
    kop = new Tkop;
    imfroma = new Timfroma;
    Info = new TInfo;
    Hilfe = new THilfe;
}

void DestroyForms()
{
    delete Hilfe;
    Hilfe = nullptr;
    delete Info;
    Info = nullptr;
    delete imfroma;
    imfroma = nullptr;
    delete kop;
    kop = nullptr;
    delete MultiPlay;
    MultiPlay = nullptr;
    delete MOXELForm;
    MOXELForm = nullptr;
    AppEvents::instance().forgetActivations();
}
