#pragma once
// What the original toolkit did for every window alike, in one place: the default button
// (Enter) and the cancel button (Esc), centring a window the first time it is shown,
// bringing a window to the front, and the window that a box or dialog belongs to.
class QAbstractButton;
class QWidget;

// Enter that no control takes for itself (the keypad's Enter too) clicks the window's
// default button; Esc clicks its cancel button. A focused push button takes Enter itself.
void setDefaultButton(QWidget* window, QAbstractButton* button);
void setCancelButton(QWidget* window, QAbstractButton* button);

// Centres the window on its screen the first time it is shown.
void centreOnFirstShowing(QWidget* window);

// Shows the window, restored if it was minimised, in front of the others and active.
void bringToFront(QWidget* window);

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
