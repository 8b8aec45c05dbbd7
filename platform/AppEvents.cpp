/*
 * An application-wide event filter with two tasks. It records the last two window activations, so
 * that a window can tell where the user came from, and it keeps focused controls from claiming the
 * key sequences in m_shortcuts. Activations of program windows are also passed on to the window
 * order kept in WindowOrder.
 */
#include "platform/AppEvents.h"

#include "platform/WindowOrder.h"

#include <QApplication>
#include <QKeyEvent>

AppEvents& AppEvents::instance()
{
    static AppEvents filter;
    return filter;
}

void AppEvents::install()
{
    // Needs an existing QApplication, since qApp is used below; repeated calls do nothing.
    if (m_installed) return;
    m_installed = true;
    qApp->installEventFilter(this);
}

void AppEvents::forgetActivations()
{
    m_previous = {};
    m_current = {};
    forgetWindowOrder();
}

bool AppEvents::activatedFromAnotherProgramWindow(const QWidget* window) const
{
    // With no earlier activation on record, the window counts as entered from outside. Otherwise
    // the answer is about the activation before the latest one, so the window's own must already
    // be recorded.
    if (!m_previous.happened) return true;
    return m_previous.programWindow && m_previous.window != window;
}

bool AppEvents::isMenuShortcut(const QKeySequence& key) const
{
    for (const QKeySequence& shortcut : m_shortcuts) {
        if (shortcut.matches(key) == QKeySequence::ExactMatch) return true;
    }
    return false;
}

bool AppEvents::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow()) {
            // The old entry has to move before it is overwritten. Windows that are not program
            // windows are recorded too, so coming back from one is not taken for a change between
            // program windows.
            m_previous = m_current;
            m_current = Activation{true, isProgramWindow(widget), widget};
            if (m_current.programWindow) noteInFront(widget);
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // An editing control asks to keep a key for itself. Refuse it for the menu's keys,
        // unless a modal box or dialog is open: then the keys belong to it.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) break;
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence sequence(key->keyCombination());
        if (isMenuShortcut(sequence)) {
            // An ignored override lets Qt go on to match the key as a shortcut, and returning true
            // keeps the event from the control, which could still accept it.
            event->ignore();
            return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
