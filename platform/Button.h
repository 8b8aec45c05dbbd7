#pragma once
// The push button as the original toolkit made it: at its design position, and Enter
// presses it while it has the focus (Qt leaves that to dialogs unless asked).
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

QPushButton* makeButton(QWidget* parent, const QString& caption, QRect geometry);
