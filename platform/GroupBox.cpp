/*
 * Paints a group box by hand: the two-line etched frame first, then the caption on a patch of
 * window background that interrupts the frame's top line.
 */
#include "platform/GroupBox.h"

#include <QPainter>

namespace {
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 2;
}  // namespace

TGroupBox::TGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int TGroupBox::frameTop() const { return fontMetrics().height() / 2; }

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With a font height of 16 the frame starts at y = 8. A one-pixel pen makes drawRect cover one
    // pixel more than the rectangle's width and height, hence the -1s.
    const QRect frame = rect().adjusted(0, frameTop(), -1, -1);
    // Etched: a shadow line with a light line just inside and below it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    const QString caption = title();
    if (caption.isEmpty()) return;
    const QFontMetrics metrics = fontMetrics();
    const QRect captionRect(kCaptionLeft, 0, metrics.horizontalAdvance(caption) + 2 * kCaptionPadding,
                            metrics.height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignCenter, caption);
}
