/*
 * Turns design colour numbers and font names into Qt values and changes single palette roles of a
 * widget, leaving its other roles alone.
 */
#include "platform/Look.h"

#include <QPalette>
#include <QWidget>

QColor toolkitColor(quint32 value)
{
    // Navy, 0x800000, comes out as red 0, green 0, blue 128.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QFont designFont(const QString& family, int pixelHeight, bool bold)
{
    // The designed Windows fonts are not on Linux; Liberation has the closest metrics.
    const bool serif = family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0;
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A plain child widget does not paint its Window colour by itself; without this the parent's
    // background would show through.
    widget->setAutoFillBackground(true);
}

void setBaseColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Labels, entry fields and buttons draw their text with different roles, so all three are set.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}
