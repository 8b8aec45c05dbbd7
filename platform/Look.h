#pragma once
// Colours and fonts of the window designs, mapped onto Qt in one place.
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// Toolkit colour numbers carry blue in bits 16-23, green in 8-15 and red in 0-7.
QColor toolkitColor(quint32 value);

namespace tc {
inline constexpr quint32 Black = 0x000000;
inline constexpr quint32 Navy = 0x800000;
inline constexpr quint32 Green = 0x008000;
inline constexpr quint32 Lime = 0x00FF00;
inline constexpr quint32 Red = 0x0000FF;
inline constexpr quint32 Yellow = 0x00FFFF;
inline constexpr quint32 Aqua = 0xFFFF00;
inline constexpr quint32 White = 0xFFFFFF;
}  // namespace tc

// A design font: family as designed ("MS Sans Serif", "System", "Times New Roman"),
// height in pixels as the design's negative height gives it.
QFont designFont(const QString& family, int pixelHeight, bool bold = false);
inline QFont sansFont(int pixelHeight, bool bold = false)
{
    return designFont(QStringLiteral("MS Sans Serif"), pixelHeight, bold);
}

// The window's own background (labels and panels inherit it).
void setBackgroundColor(QWidget* widget, const QColor& color);
// The background of list and edit controls.
void setBaseColor(QWidget* widget, const QColor& color);
void setTextColor(QWidget* widget, const QColor& color);
