#include "platform/FormRoles.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// The roles of one window, kept in a child object that watches the window's events.
class WindowRoles : public QObject {
public:
    explicit WindowRoles(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("levradoWindowRoles"));
        window->installEventFilter(this);
    }

    static WindowRoles* of(QWidget* window)
    {
        auto* roles = window->findChild<WindowRoles*>(QStringLiteral("levradoWindowRoles"), Qt::FindDirectChildrenOnly);
        return roles ? roles : new WindowRoles(window);
    }

    QPointer<QAbstractButton> defaultButton;
    QPointer<QAbstractButton> cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window) return false;
        // Key presses arrive here when the control that had the focus left them unhandled.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QAbstractButton* button = buttonFor(*key);
            if (button && button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    QAbstractButton* buttonFor(const QKeyEvent& key) const
    {
        // The keypad's Enter carries the keypad modifier; it counts as Enter all the same.
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier) return nullptr;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return defaultButton;
        if (key.key() == Qt::Key_Escape) return cancelButton;
        return nullptr;
    }

    QWidget* m_window;
};

}  // namespace

void setDefaultButton(QWidget* window, QAbstractButton* button)
{
    WindowRoles::of(window)->defaultButton = button;
    // Drawn as the default button, as the original toolkit showed it.
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(true);
}

void setCancelButton(QWidget* window, QAbstractButton* button) { WindowRoles::of(window)->cancelButton = button; }
