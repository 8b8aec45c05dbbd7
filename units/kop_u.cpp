#include "units/kop_u.h"

#include "platform/Dialogs.h"
#include "platform/Look.h"
#include "platform/WindowOrder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

Tkop* kop = nullptr;

namespace {
// How long to wait at most for the window system to put the strip on the screen.
constexpr int kExposeWaitMs = 300;
}  // namespace

Tkop::Tkop()
    : TForm(QStringLiteral("Kopieren ..."), QSize(632, 2),
            Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setBackgroundColor(this, toolkitColor(tc::Red));
    setFont(sansFont(11));
}

void Tkop::showStatus(const QString& statusText)
{
    setWindowTitle(statusText);
    bringToFront(this);
    // The copy blocks the event loop: let the strip appear and be drawn first. Input waits
    // until the copy is over.
    QElapsedTimer waited;
    waited.start();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
        QThread::msleep(5);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tkop::hideStatus()
{
    hide();
    // The focus goes to the uppermost of the program's windows that is not always on top:
    // usually the main window, which then re-reads its list.
    if (QWidget* next = uppermostWindow()) bringToFront(next);
}

CopyReport Tkop::report()
{
    // The strip is hidden when the copy ends, also when it failed, although a failed copy
    // was designed to leave it up until the next copy: a strip left standing reads as a
    // copy still running, and the error box tells what went wrong.
    return CopyReport{[this](const QString& text) { showStatus(text); }, [this] { hideStatus(); },
                      [](const QString&) {
                          ShowMessage(QStringLiteral("Quelle und Ziel sind dieselbe Datei - es wurde nichts kopiert."));
                      }};
}

void BlockCopy(CopySource source, const CopyDestination& destination, QStringView tail)
{
    BlockCopy(std::move(source), destination, tail, kop->report());
}
