#include "common/maps/MapPicture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPolygonF>

namespace {

constexpr double kStartRadius = 3.0;
constexpr double kHeadingLength = 11.0;
// The mark of a start or place beyond the picture: a wedge this long and half as wide.
constexpr double kMarkLength = 12.0;

// The mark of a place beyond the picture: a wedge `length` long and half as wide, its tip on
// the edge, pointing where the place lies.
void paintWedge(QPainter& painter, QPointF tip, QPointF along, double length, const QColor& colour)
{
    const QPointF across(-along.y(), along.x());
    const QPointF base = tip - along * length;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{tip, base + across * (length / 2), base - across * (length / 2)});
}

void paintStart(QPainter& painter, const MapOutline& outline)
{
    if (outline.startBeyond) {
        paintWedge(painter, outline.start, outline.towardsStart, kMarkLength, mapcolors::Start);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(mapcolors::Start, 2));
    painter.drawLine(outline.start, outline.start + outline.heading * kHeadingLength);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mapcolors::Start);
    painter.drawEllipse(outline.start, kStartRadius, kStartRadius);
}

// The wedges of findings beyond the picture, painted below the start: one where the start's
// own wedge lies (the start is the finding) is larger, a magenta border around it.
void paintFindingWedges(QPainter& painter, const MapOutline& outline)
{
    for (const MapOutlinePlace& place : outline.findings) {
        if (!place.beyond) continue;
        const bool underStart = outline.startBeyond && QLineF(place.at, outline.start).length() < 1.0;
        paintWedge(painter, place.at, place.towards, underStart ? kMarkLength * 1.6 : kMarkLength, mapcolors::Finding);
    }
}

// A ring of kFindingRingSide pixels across around each finding's place in the picture, above
// the start, on whole pixels and without smoothing, so that it stays in its one colour and
// the start or sprite at its centre shows through.
void paintFindingRings(QPainter& painter, const MapOutline& outline)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(mapcolors::Finding, 0));
    painter.setBrush(Qt::NoBrush);
    const int radius = kFindingRingSide / 2;
    for (const MapOutlinePlace& place : outline.findings) {
        if (place.beyond) continue;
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
    paintFindingWedges(painter, outline);
    paintStart(painter, outline);
    paintFindingRings(painter, outline);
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
