/*
 * Keeps track of which program window was in front last and derives from it which window a new box
 * should belong to. Two lists are shared by the functions here: the windows by recency, newest
 * first, and a stack of owner scopes, innermost last. Windows are recognised by a property set on
 * them, and both lists hold guarded pointers, so a destroyed window turns into null instead of
 * dangling.
 */
#include "platform/WindowOrder.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

const char* const kProgramWindow = "levradoProgramWindow";

QList<QPointer<QWidget>>& recency()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

std::vector<QPointer<QWidget>>& ownerScopes()
{
    static std::vector<QPointer<QWidget>> scopes;
    return scopes;
}

bool staysOnTop(const QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

bool isShown(const QWidget* window) { return window->isVisible() && !window->isMinimized(); }

// Centres its window the first time it is shown.
class CentreOnFirstShowing : public QObject {
public:
    explicit CentreOnFirstShowing(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous show comes from the window system, such as a return from being minimised,
        // and must not use up the one centring.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            centreOnScreen(m_window);
            // deleteLater acts only once control is back in the event loop; until then another
            // showing would centre the window again.
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

void markProgramWindow(QWidget* window) { window->setProperty(kProgramWindow, true); }

bool isProgramWindow(const QWidget* window) { return window && window->property(kProgramWindow).toBool(); }

QList<QWidget*> programWindowsByRecency()
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : recency()) {
        if (window) windows.append(window);
    }
    return windows;
}

void noteInFront(QWidget* window)
{
    // Removing before prepending keeps each window in the list once: with A, B, C noted, C coming
    // to the front gives C, A, B.
    recency().removeAll(window);
    recency().removeAll(nullptr);
    recency().prepend(window);
}

void forgetWindowOrder() { recency().clear(); }

void bringToFront(QWidget* window)
{
    // Clears only the minimised bit, so a maximised window comes back maximised.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    noteInFront(window);
}

void handFocusBack(QWidget* window)
{
    if (window && isShown(window)) window->activateWindow();
}

QWidget* uppermostWindow()
{
    QList<QWidget*> windows = programWindowsByRecency();
    // Windows shown but never active yet lie below those that were.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isProgramWindow(window) && !windows.contains(window)) windows.append(window);
    }
    QWidget* uppermostOnTop = nullptr;
    for (QWidget* window : windows) {
        if (!isShown(window) || !window->isEnabled()) continue;
        // An ordinary window wins over one that stays on top, even a more recent one: for T (on
        // top), A, B the answer is A. T is returned only when no ordinary window is shown and
        // enabled.
        if (!staysOnTop(window)) return window;
        if (!uppermostOnTop) uppermostOnTop = window;
    }
    return uppermostOnTop;
}

QWidget* boxOwner()
{
    // A box opened over a box belongs to that one, or it would lie beneath it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // Innermost scope first; owners that are null, destroyed or hidden are passed over in favour
    // of the next one out.
    for (auto scope = ownerScopes().rbegin(); scope != ownerScopes().rend(); ++scope) {
        if (*scope && (*scope)->isVisible()) return *scope;
    }
    QWidget* active = QApplication::activeWindow();
    if (active && isProgramWindow(active)) return active;
    return uppermostWindow();
}

bool boxStaysOnTop(const QWidget* owner)
{
    // The owner may be a control inside a window, so the flag is read from its top-level window.
    if (owner && staysOnTop(owner->window())) return true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isProgramWindow(window) && staysOnTop(window) && isShown(window)) return true;
    }
    return false;
}

BoxOwnerScope::BoxOwnerScope(QWidget* owner) { ownerScopes().emplace_back(owner); }

// Pops whichever scope is last, so scopes must end in the reverse order of their creation, as
// local variables do.
BoxOwnerScope::~BoxOwnerScope() { ownerScopes().pop_back(); }

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // For a centre at x = 960 and a window 400 wide, the left edge lands at 760.
    window->move(available.center() - QPoint(window->width() / 2, window->height() / 2));
}

void centreOnFirstShowing(QWidget* window) { new CentreOnFirstShowing(window); }
