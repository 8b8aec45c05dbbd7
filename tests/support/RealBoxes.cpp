/*
 * Puts the widget dialogs in force for its lifetime and closes each modal dialog from a timer that
 * also runs inside the dialog's own event loop. poll() records the dialog in boxes, lets inspect
 * see it and then rejects it; the destructor brings the previous backend back.
 */
#include "RealBoxes.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

RealBoxes::RealBoxes() : m_previous(setDialogBackend(&widgetDialogs()))
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    connect(&m_timer, &QTimer::timeout, this, &RealBoxes::poll);
    m_timer.start(5);
}

RealBoxes::~RealBoxes() { setDialogBackend(m_previous); }

QStringList RealBoxes::texts() const
{
    QStringList result;
    for (const Box& box : boxes) result.append(box.text);
    return result;
}

void RealBoxes::poll()
{
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    if (modal != m_current) {
        // A new box starts its own count of 40 polls, about 200 ms at 5 ms each, after which it is
        // closed even if it never became active.
        m_current = modal;
        m_ticks = 0;
    }
    // Wait until the box has become the active window (or a while has passed).
    if (QApplication::activeWindow() != modal && ++m_ticks < 40) return;
    Box box;
    box.caption = modal->windowTitle();
    if (auto* message = qobject_cast<QMessageBox*>(modal)) box.text = message->text();
    box.owner = modal->parentWidget();
    box.staysOnTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    box.fileDialog = qobject_cast<QFileDialog*>(modal) != nullptr;
    boxes.append(box);
    if (inspect) inspect(modal);
    modal->reject();
}
