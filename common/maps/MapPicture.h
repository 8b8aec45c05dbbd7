#pragma once
// The picture of a level: its outline painted into a square image, and that image as PNG.
// Needs no display, so that a command-line program paints the same pictures as the tip.
#include "common/maps/MapOutline.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

// Colours of the picture: the level list's black and lime, shared walls in a quieter blue,
// the start in yellow, the places of play findings in magenta (the colour of their lines in the
// tip).
namespace mapcolors {
inline const QColor Background = QColor(0, 0, 0);
inline const QColor SolidWall = QColor(0, 255, 0);
inline const QColor TwoSidedWall = QColor(80, 150, 255);
inline const QColor Start = QColor(255, 255, 0);
inline const QColor Finding = QColor(0xc0, 0, 0xc0);
}  // namespace mapcolors

// How many pixels across a play finding's ring is.
inline constexpr int kFindingRingSide = 7;

// The outline painted into a square image of its side, a ring around each play finding's place
// (a wedge at the edge for one beyond the picture); thread-safe (no pixmaps).
QImage paintMapOutline(const MapOutline& outline);

// The level's picture as PNG bytes, of a side of kMapPictureSide, its play findings marked: what
// the tip and the checker's pictures show.
QByteArray mapPicturePng(const MapLevel& level);
