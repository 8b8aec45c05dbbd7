/*
 * Builds the rich text of a level's tip. The file's bytes are read into a level, its outline is
 * painted into an image, and the image goes into the text as an inline PNG, followed by the lines
 * of facts and warning. A failure at either of the first two checks ends in a short text with the
 * reason instead.
 */
#include "platform/MapPicture.h"

#include "common/MapDescription.h"
#include "common/MapReader.h"

#include <QBuffer>
#include <QPainter>

namespace {

constexpr double kStartRadius = 3.0;
constexpr double kHeadingLength = 11.0;

QString line(const QString& text, const char* style = nullptr)
{
    const QString escaped = text.toHtmlEscaped();
    // Both values go in with one arg call, so a "%1" inside the text is not taken for a place to
    // fill.
    return style ? QStringLiteral("<div style=\"white-space:nowrap; %1\">%2</div>").arg(QString::fromLatin1(style), escaped)
                 : QStringLiteral("<div style=\"white-space:nowrap\">%1</div>").arg(escaped);
}

QString notAMap(const QString& reason)
{
    return line(QStringLiteral("Keine lesbare Karte"), "font-weight:bold") + line(reason);
}

QString embeddedPicture(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture has a handful of colours: as a palette image it is encoded several times
    // faster than as true colour, and smaller.
    image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save(&buffer, "PNG");
    // Base64 has no percent sign, so the later arg calls find only the template's own places.
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(image.width())
        .arg(image.height());
}

}  // namespace

QImage paintMapOutline(const MapOutline& outline)
{
    QImage image(outline.side, outline.side, QImage::Format_RGB32);
    image.fill(mapcolors::Background);
    QPainter painter(&image);
    // Shared walls first, so that the solid ones, which make the level's shape, stay on top.
    painter.setPen(QPen(mapcolors::TwoSidedWall, 0));
    // The outline's coordinates are used as pixels, without scaling; pen width 0 draws lines one
    // pixel wide.
    painter.drawLines(outline.twoSidedWalls);
    painter.setPen(QPen(mapcolors::SolidWall, 0));
    painter.drawLines(outline.solidWalls);

    // Switched on only now: the walls keep their pure colours, and blended shades arise only
    // around the start mark.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mapcolors::Start, 2));
    // A heading of (1, 0) from a start at (50, 50) draws to (61, 50).
    painter.drawLine(outline.start, outline.start + outline.heading * kHeadingLength);
    // Without this the two-pixel pen would widen the dot beyond its radius.
    painter.setPen(Qt::NoPen);
    painter.setBrush(mapcolors::Start);
    painter.drawEllipse(outline.start, kStartRadius, kStartRadius);
    return image;
}

QString mapPreviewReadingText() { return QStringLiteral("Vorschau wird gelesen …"); }

QString mapPreviewTip(const MapFileBytes& file)
{
    if (!file.problem.isEmpty()) return notAMap(file.problem);
    const MapReading reading = readMap(file.bytes);
    if (!reading.level) return notAMap(reading.problem);
    // Refers into `reading`, which must stay alive as long as the level is used.
    const MapLevel& level = *reading.level;
    QString tip = embeddedPicture(paintMapOutline(outlineOf(level))) + line(mapFactsLine(level));
    const QString warning = portWarningLine(level);
    if (!warning.isEmpty()) tip += line(warning, "color:#b00000; font-weight:bold");
    return tip;
}
