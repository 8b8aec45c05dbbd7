#include "platform/Form.h"

#include "platform/FormRoles.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace {
const char* const kProgramWindow = "levradoProgramWindow";
}

TForm::TForm(const QString& caption, QSize clientSize, Qt::WindowFlags flags) : QWidget(nullptr, flags)
{
    setWindowTitle(caption);
    setFixedSize(clientSize);
    markProgramWindow(this);
    centreOnFirstShowing(this);
}

bool TForm::isProgramWindow(const QWidget* window)
{
    return window && window->property(kProgramWindow).toBool();
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // restored from minimised: not a new showing
    const BoxOwnerScope owner(this);
    formShown();
}

Qt::WindowFlags FormBorder::dialogWithClose()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags FormBorder::dialogWithoutButtons()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    window->move(available.center() - QPoint(window->width() / 2, window->height() / 2));
}

void markProgramWindow(QWidget* window) { window->setProperty(kProgramWindow, true); }
