#include "platform/FormRoles.h"

#include "platform/AppEvents.h"
#include "platform/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <vector>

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
    bool centreOnFirstShowing = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window) return false;
        if (event->type() == QEvent::Show && !event->spontaneous() && centreOnFirstShowing && !m_centred) {
            m_centred = true;
            centreOnScreen(m_window);
        }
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
    bool m_centred = false;
};

std::vector<QPointer<QWidget>>& ownerScopes()
{
    static std::vector<QPointer<QWidget>> scopes;
    return scopes;
}

bool staysOnTop(const QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

bool isShown(const QWidget* window) { return window->isVisible() && !window->isMinimized(); }

}  // namespace

void setDefaultButton(QWidget* window, QAbstractButton* button)
{
    WindowRoles::of(window)->defaultButton = button;
    // Drawn as the default button, as the original toolkit showed it.
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(true);
}

void setCancelButton(QWidget* window, QAbstractButton* button) { WindowRoles::of(window)->cancelButton = button; }

void centreOnFirstShowing(QWidget* window) { WindowRoles::of(window)->centreOnFirstShowing = true; }

void bringToFront(QWidget* window)
{
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    AppEvents::instance().noteInFront(window);
}

QWidget* uppermostWindow()
{
    QList<QWidget*> windows = AppEvents::instance().programWindowsByRecency();
    // Windows shown but never active yet lie below those that were.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (TForm::isProgramWindow(window) && !windows.contains(window)) windows.append(window);
    }
    QWidget* uppermostOnTop = nullptr;
    for (QWidget* window : windows) {
        if (!isShown(window) || !window->isEnabled()) continue;
        if (!staysOnTop(window)) return window;
        if (!uppermostOnTop) uppermostOnTop = window;
    }
    return uppermostOnTop;
}

QWidget* boxOwner()
{
    // A box opened over a box belongs to that one, or it would lie beneath it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (auto scope = ownerScopes().rbegin(); scope != ownerScopes().rend(); ++scope) {
        if (*scope && (*scope)->isVisible()) return *scope;
    }
    QWidget* active = QApplication::activeWindow();
    if (active && TForm::isProgramWindow(active)) return active;
    return uppermostWindow();
}

bool boxStaysOnTop(const QWidget* owner)
{
    if (owner && staysOnTop(owner->window())) return true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (TForm::isProgramWindow(window) && staysOnTop(window) && isShown(window)) return true;
    }
    return false;
}

BoxOwnerScope::BoxOwnerScope(QWidget* owner) { ownerScopes().emplace_back(owner); }

BoxOwnerScope::~BoxOwnerScope() { ownerScopes().pop_back(); }
