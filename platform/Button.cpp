/*
 * Builds a push button owned by its parent, placed in the parent's coordinates.
 */
#include "platform/Button.h"

#include <QPushButton>

QPushButton* makeButton(QWidget* parent, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(true);
    return button;
}
