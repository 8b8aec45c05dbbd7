/*
 * Reports every value change through Change, and compares value and notification count around each
 * key, mouse or wheel event to report also those operations that left the value alone.
 */
#include "platform/TrackBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, &TTrackBar::Change);
    // Only counted, not reported here: one event can raise several of these signals but should
    // give a single Change.
    const auto count = [this] { ++m_notifications; };
    connect(this, &QAbstractSlider::actionTriggered, this, count);
    connect(this, &QAbstractSlider::sliderPressed, this, count);
    connect(this, &QAbstractSlider::sliderReleased, this, count);
}

template <class Operation>
void TTrackBar::userOperation(Operation&& operation)
{
    // At the maximum, a key for one step up raises the count but not the value, so Change is
    // emitted below. A step from 4 to 5 differs from `before` and is not reported twice.
    const int before = value();
    const int notifications = m_notifications;
    operation();
    // A move has reported itself through valueChanged already.
    if (m_notifications != notifications && value() == before) emit Change();
}

void TTrackBar::keyPressEvent(QKeyEvent* event)
{
    userOperation([&] { QSlider::keyPressEvent(event); });
}

void TTrackBar::mousePressEvent(QMouseEvent* event)
{
    userOperation([&] { QSlider::mousePressEvent(event); });
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    userOperation([&] { QSlider::mouseReleaseEvent(event); });
}

void TTrackBar::wheelEvent(QWheelEvent* event)
{
    userOperation([&] { QSlider::wheelEvent(event); });
}
