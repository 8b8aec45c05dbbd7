#pragma once
// The picture of a level: its outline painted into a square image, and that image as PNG.
// Needs no display, so that a command-line program paints the same pictures as the tip.
#include "common/maps/MapOutline.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

// Colours of the picture: the level list's black and lime, shared walls in a quieter blue,
// the start in yellow.
namespace mapcolors {
inline const QColor Background = QColor(0, 0, 0);
inline const QColor SolidWall = QColor(0, 255, 0);
inline const QColor TwoSidedWall = QColor(80, 150, 255);
inline const QColor Start = QColor(255, 255, 0);
}  // namespace mapcolors

// The outline painted into a square image of its side; thread-safe (no pixmaps).
QImage paintMapOutline(const MapOutline& outline);

// The level's picture as PNG bytes, of a side of kMapPictureSide.
QByteArray mapPicturePng(const MapLevel& level);
