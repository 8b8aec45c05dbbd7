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

// The mark of a place beyond the picture: a wedge, its tip on the edge, pointing where it lies.
void paintWedge(QPainter& painter, QPointF tip, QPointF along, const QColor& colour)
{
    const QPointF across(-along.y(), along.x());
    const QPointF base = tip - along * kMarkLength;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{tip, base + across * (kMarkLength / 2), base - across * (kMarkLength / 2)});
}

void paintStart(QPainter& painter, const MapOutline& outline)
{
    if (outline.startBeyond) {
        paintWedge(painter, outline.start, outline.towardsStart, mapcolors::Start);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mapcolors::Start, 2));
    painter.drawLine(outline.start, outline.start + outline.heading * kHeadingLength);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mapcolors::Start);
    painter.drawEllipse(outline.start, kStartRadius, kStartRadius);
}

// A ring of kFindingRingSide pixels across, on whole pixels and without smoothing, so that
// it stays in its one colour and the start or sprite at its centre shows through.
void paintFindings(QPainter& painter, const MapOutline& outline)
{
    for (const MapOutlinePlace& place : outline.findings) {
        if (place.beyond) {
            paintWedge(painter, place.at, place.towards, mapcolors::Finding);
            continue;
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(mapcolors::Finding, 0));
        painter.setBrush(Qt::NoBrush);
        const int radius = kFindingRingSide / 2;
        const QPoint centre = place.at.toPoint();
        painter.drawEllipse(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
    }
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
    paintFindings(painter, outline);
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
