#pragma once
// A level seen from above, scaled into a square picture: its walls as line segments, the
// player's start as a point with a heading and the places of its play findings (see
// PlayRules.h) as points; a start or place beyond the picture as a mark at the picture's
// edge pointing where it lies.
#include "common/maps/MapReader.h"

#include <QLineF>
#include <QList>
#include <QPointF>

// The side of the square picture a preview is made for, in pixels.
inline constexpr int kMapPictureSide = 256;

// A place in the picture: where it is, or, when it lies beyond the picture, on the edge on
// the way from the centre towards it.
struct MapOutlinePlace {
    QPointF at;
    bool beyond = false;  // then `at` is on the edge
    QPointF towards;      // then: unit vector from the picture's centre towards the place
};

struct MapOutline {
    int side = kMapPictureSide;
    QList<QLineF> solidWalls;     // walls with nothing behind them, or with broken links
    QList<QLineF> twoSidedWalls;  // walls between two sectors, each once
    QPointF start;                // inside the picture: on its edge when the start lies beyond
    QPointF heading;              // unit vector of the start angle, in picture coordinates
    bool startBeyond = false;     // the start lies beyond the picture
    QPointF towardsStart;         // then: unit vector from the picture's centre towards it
    // Every play finding that has a place (a sprite, a start or a wall's first point), in
    // the order of the findings.
    QList<MapOutlinePlace> findings;
};

// Draws every wall whose two points exist and lie within the coordinate limit, whatever its
// links say. Scales the level so that those walls alone fill the picture, less a margin,
// keeping the proportions and centring them (neither the start nor the sprites move the
// scale); the picture's y grows downwards, as the map's does. The places of the play
// findings come from `level.play`.
MapOutline outlineOf(const MapLevel& level, int side = kMapPictureSide);
