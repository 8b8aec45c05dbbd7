#include "units/Forms.h"

#include "platform/AppEvents.h"
#include "platform/Dialogs.h"
#include "platform/EarlyStart.h"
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
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace {

// Runs the event loop, user input held back, until `window` is on the screen and painted,
// for at most half a second (a display without a window manager may never say so).
void waitUntilOnScreen(QWidget* window)
{
    QElapsedTimer waited;
    waited.start();
    QTimer wakeUp;  // the wait below returns at least this often
    wakeUp.start(10);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void BeginStartUp() { beginEarlyStart(); }

void PrepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Levrado"));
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
    finishEarlyStart();
    MOXELForm = new TMOXELForm;
    MOXELForm->adjustSize();
    centreOnFirstShowing(MOXELForm);
    bringToFront(MOXELForm);
    // The main window appears before the other windows are built: the user sees it as
    // soon as it can be, and the others are built while the user looks at it.
    waitUntilOnScreen(MOXELForm);
    // Every window shows the program's icon, in whichever size the desktop asks for. It
    // follows the main window onto the screen: decoding its eight sizes and handing them to
    // the window manager (twice, for a window shown with an icon) took a tenth of the way to
    // the painted window.
    QApplication::setWindowIcon(programIcon());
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
