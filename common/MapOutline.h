#pragma once
// A level seen from above, scaled into a square picture: its walls as line segments and
// the player's start as a point with a heading. Painting it is left to the toolkit layer.
#include "common/MapReader.h"

#include <QLineF>
#include <QList>
#include <QPointF>

// The side of the square picture a preview is made for, in pixels.
inline constexpr int kMapPictureSide = 256;

struct MapOutline {
    int side = kMapPictureSide;
    QList<QLineF> solidWalls;     // walls with nothing behind them
    QList<QLineF> twoSidedWalls;  // walls between two sectors, each once
    QPointF start;
    QPointF heading;              // unit vector of the start angle, in picture coordinates
};

// `level` as readMap gives it (every index checked).
// Scales the level so that its walls and its start fill the picture, less a margin, keeping
// the proportions and centring the level; the picture's y grows downwards, as the map's does.
MapOutline outlineOf(const MapLevel& level, int side = kMapPictureSide);
