/*
 * Maps a level's coordinates into a square picture with one scale and one offset per axis, then
 * sorts its walls into solid and two-sided lines.
 */
#include "common/MapOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMargin = 8.0;

struct Bounds {
    double left, top, right, bottom;
    void include(double x, double y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

}  // namespace

MapOutline outlineOf(const MapLevel& level, int side)
{
    MapOutline outline;
    outline.side = side;

    // Starting from the player's position keeps the bounds valid without walls: the extent is then
    // 0, the scale 1, and the start lands in the centre.
    Bounds bounds{double(level.startX), double(level.startY), double(level.startX), double(level.startY)};
    for (const MapWall& wall : level.walls) bounds.include(wall.x, wall.y);
    // The longer side sets the scale for both axes: with side 256 and extent 4800 it is 240 / 4800
    // = 0.05.
    const double extent = std::max(bounds.right - bounds.left, bounds.bottom - bounds.top);
    const double scale = extent > 0 ? (side - 2 * kMargin) / extent : 1.0;
    // Centre the level's bounds in the picture.
    const double offsetX = side / 2.0 - (bounds.left + bounds.right) / 2.0 * scale;
    const double offsetY = side / 2.0 - (bounds.top + bounds.bottom) / 2.0 * scale;
    const auto place = [&](double x, double y) { return QPointF(x * scale + offsetX, y * scale + offsetY); };

    const auto& walls = level.walls;
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const MapWall& wall = walls[w];
        const MapWall& next = walls[std::size_t(wall.point2)];
        const QLineF line(place(wall.x, wall.y), place(next.x, next.y));
        // If walls 3 and 7 name each other, 3 draws the line and 7 skips it. A wall whose partner
        // names another wall is drawn regardless.
        if (wall.nextWall < 0) {
            outline.solidWalls.append(line);
        } else if (walls[std::size_t(wall.nextWall)].nextWall != int(w) || int(w) < wall.nextWall) {
            // A wall between two sectors is there from both sides: draw it once.
            outline.twoSidedWalls.append(line);
        }
    }

    outline.start = place(level.startX, level.startY);
    // A full turn is 2048 units and the mask wraps the angle into 0 to 2047: 512 gives a quarter
    // turn, heading (0, 1), downwards in the picture.
    const double angle = (level.startAngle & 2047) * 2 * std::numbers::pi / 2048;
    outline.heading = QPointF(std::cos(angle), std::sin(angle));
    return outline;
}
