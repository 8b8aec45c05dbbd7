#pragma once
// The program's windows and the order they stand in, in one place: which windows are the
// program's own, which was last in front, the window a box or dialog belongs to, bringing a
// window to the front and handing it the focus, and centring a window on its screen. Every
// window and box goes through these functions instead of raising and activating by hand.
#include <QList>

class QWidget;

// Marks a top-level window as one of the program's own (non-modal) windows, and tells
// whether a window is one.
void markProgramWindow(QWidget* window);
bool isProgramWindow(const QWidget* window);

// The program's windows, the most recently active (or brought to the front) first.
QList<QWidget*> programWindowsByRecency();
// Notes that `window` is now in front of the others.
void noteInFront(QWidget* window);
// Forgets the order (when the windows are destroyed).
void forgetWindowOrder();

// Shows the window, restored if it was minimised, in front of the others and active.
void bringToFront(QWidget* window);
// Hands the focus back to a window that is shown (after a box of its own closed).
void handFocusBack(QWidget* window);

// The program's uppermost visible, enabled window that is neither minimised nor always on
// top; only if there is none, the uppermost always-on-top one; null when none is shown.
QWidget* uppermostWindow();

// The window a box or dialog opened now belongs to: the open modal box, if any; else the
// window of the handler running now (see BoxOwnerScope); else the program's active window;
// else its uppermost one.
QWidget* boxOwner();

// Whether a box for `owner` needs the stay-on-top hint to be seen above it: the owner has
// it, or one of the program's always-on-top windows is shown.
bool boxStaysOnTop(const QWidget* owner);

// While one lives, boxes and dialogs belong to `owner` (the innermost one wins). Each event
// handler holds one for the window active when it started, so that a box it opens later
// (say, after a copy's status strip took the focus) still belongs to that window; a window
// holds one for itself while its show handler runs.
class BoxOwnerScope {
public:
    explicit BoxOwnerScope(QWidget* owner);
    ~BoxOwnerScope();
    BoxOwnerScope(const BoxOwnerScope&) = delete;
    BoxOwnerScope& operator=(const BoxOwnerScope&) = delete;
};

// Centres a window on the screen it is on; the second form does so the first time the
// window is shown.
void centreOnScreen(QWidget* window);
void centreOnFirstShowing(QWidget* window);
