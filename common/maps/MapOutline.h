#pragma once
// A level seen from above, scaled into a square picture: its walls as line segments and
// the player's start as a point with a heading, or, when the start lies beyond the
// picture, as a mark at the picture's edge pointing where it lies.
#include "common/maps/MapReader.h"

#include <QLineF>
#include <QList>
#include <QPointF>

// The side of the square picture a preview is made for, in pixels.
inline constexpr int kMapPictureSide = 256;

struct MapOutline {
    int side = kMapPictureSide;
    QList<QLineF> solidWalls;     // walls with nothing behind them, or with broken links
    QList<QLineF> twoSidedWalls;  // walls between two sectors, each once
    QPointF start;                // inside the picture: on its edge when the start lies beyond
    QPointF heading;              // unit vector of the start angle, in picture coordinates
    bool startBeyond = false;     // the start lies beyond the picture
    QPointF towardsStart;         // then: unit vector from the picture's centre towards it
};

// Draws every wall whose two points exist and lie within the coordinate limit, whatever its
// links say. Scales the level so that those walls alone fill the picture, less a margin,
// keeping the proportions and centring them (neither the start nor the sprites move the
// scale); the picture's y grows downwards, as the map's does.
MapOutline outlineOf(const MapLevel& level, int side = kMapPictureSide);
