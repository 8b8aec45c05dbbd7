#pragma once
// What the original toolkit did for every window alike: the default button (Enter) and the
// cancel button (Esc). The windows' order, bringing to the front and centring are
// WindowOrder's.
class QAbstractButton;
class QWidget;

// Enter that no control takes for itself (the keypad's Enter too) clicks the window's
// default button; Esc clicks its cancel button. A focused push button takes Enter itself.
void setDefaultButton(QWidget* window, QAbstractButton* button);
void setCancelButton(QWidget* window, QAbstractButton* button);
