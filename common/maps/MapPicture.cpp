#include "common/maps/MapPicture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPolygonF>

namespace {

constexpr double kStartRadius = 3.0;
constexpr double kHeadingLength = 11.0;
// The mark of a start beyond the picture: a wedge this long and half as wide, its tip on the edge.
constexpr double kMarkLength = 12.0;

void paintStart(QPainter& painter, const MapOutline& outline)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (outline.startBeyond) {
        const QPointF along = outline.towardsStart;
        const QPointF across(-along.y(), along.x());
        const QPointF base = outline.start - along * kMarkLength;
        painter.setPen(Qt::NoPen);
        painter.setBrush(mapcolors::Start);
        painter.drawPolygon(
            QPolygonF{outline.start, base + across * (kMarkLength / 2), base - across * (kMarkLength / 2)});
        return;
    }
    painter.setPen(QPen(mapcolors::Start, 2));
    painter.drawLine(outline.start, outline.start + outline.heading * kHeadingLength);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mapcolors::Start);
    painter.drawEllipse(outline.start, kStartRadius, kStartRadius);
}

}  // namespace

QImage paintMapOutline(const MapOutline& outline)
{
    QImage image(outline.side, outline.side, QImage::Format_RGB32);
    image.fill(mapcolors::Background);
    QPainter painter(&image);
    // Shared walls first, so that the solid ones, which make the level's shape, stay on top.
    painter.setPen(QPen(mapcolors::TwoSidedWall, 0));
    painter.drawLines(outline.twoSidedWalls);
    painter.setPen(QPen(mapcolors::SolidWall, 0));
    painter.drawLines(outline.solidWalls);
    paintStart(painter, outline);
    return image;
}

QByteArray mapPicturePng(const MapLevel& level)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture has a handful of colours: as a palette image it is encoded several times
    // faster than as true colour, and smaller.
    QImageWriter writer(&buffer, "png");
    // A quick setting of the compression: half the time of the default, hardly larger.
    writer.setQuality(70);
    writer.write(paintMapOutline(outlineOf(level))
                     .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither));
    return png;
}
