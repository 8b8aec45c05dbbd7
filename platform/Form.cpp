/*
 * Builds a secondary window as fixed in size, marked and centred once, and runs formShown on each
 * showing that the program itself asks for.
 */
#include "platform/Form.h"

#include "platform/WindowOrder.h"

#include <QShowEvent>

TForm::TForm(const QString& caption, QSize clientSize, Qt::WindowFlags flags) : QWidget(nullptr, flags)
{
    setWindowTitle(caption);
    setFixedSize(clientSize);
    markProgramWindow(this);
    centreOnFirstShowing(this);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // restored from minimised: not a new showing
    // Has to live until formShown returns, since boxOwner looks among the living scopes.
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
