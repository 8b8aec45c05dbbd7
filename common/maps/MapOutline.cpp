#include "common/maps/MapOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMargin = 8.0;
// How far from the picture's edge a start must lie to be shown where it is, and where the
// mark of a start beyond the picture sits.
constexpr double kStartInset = 4.0;

struct Bounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void include(double x, double y)
    {
        if (empty) {
            left = right = x;
            top = bottom = y;
            empty = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

bool withinLimit(const MapWall& wall)
{
    return std::abs(qint64(wall.x)) <= kMaxMapCoordinate && std::abs(qint64(wall.y)) <= kMaxMapCoordinate;
}

// The wall's second point, when it exists and lies within the limit as the first does.
const MapWall* drawableEnd(const std::vector<MapWall>& walls, std::size_t w)
{
    const MapWall& wall = walls[w];
    if (wall.point2 < 0 || std::size_t(wall.point2) >= walls.size() || !withinLimit(wall)) return nullptr;
    const MapWall& next = walls[std::size_t(wall.point2)];
    return withinLimit(next) ? &next : nullptr;
}

}  // namespace

MapOutline outlineOf(const MapLevel& level, int side)
{
    MapOutline outline;
    outline.side = side;

    const auto& walls = level.walls;
    Bounds bounds;
    for (std::size_t w = 0; w < walls.size(); ++w) {
        if (const MapWall* next = drawableEnd(walls, w)) {
            bounds.include(walls[w].x, walls[w].y);
            bounds.include(next->x, next->y);
        }
    }
    if (bounds.empty) bounds.include(level.startX, level.startY);  // nothing to draw: the start in the middle
    const double extent = std::max(bounds.right - bounds.left, bounds.bottom - bounds.top);
    const double scale = extent > 0 ? (side - 2 * kMargin) / extent : 1.0;
    // Centre the walls' bounds in the picture.
    const double offsetX = side / 2.0 - (bounds.left + bounds.right) / 2.0 * scale;
    const double offsetY = side / 2.0 - (bounds.top + bounds.bottom) / 2.0 * scale;
    const auto place = [&](double x, double y) { return QPointF(x * scale + offsetX, y * scale + offsetY); };

    for (std::size_t w = 0; w < walls.size(); ++w) {
        const MapWall* next = drawableEnd(walls, w);
        if (!next) continue;
        const MapWall& wall = walls[w];
        const QLineF line(place(wall.x, wall.y), place(next->x, next->y));
        if (!wall.shared) {
            outline.solidWalls.append(line);
        } else if (int(w) < wall.nextWall) {
            // A wall between two sectors is there from both sides: draw it once.
            outline.twoSidedWalls.append(line);
        }
    }

    const auto inPicture = [&](double x, double y) {
        MapOutlinePlace shown;
        const QPointF point = place(x, y);
        const double low = kStartInset;
        const double high = side - kStartInset;
        if (point.x() >= low && point.x() <= high && point.y() >= low && point.y() <= high) {
            shown.at = point;
            return shown;
        }
        // On the edge, on the way from the centre towards the place.
        const QPointF centre(side / 2.0, side / 2.0);
        const QPointF away = point - centre;
        const double length = std::hypot(away.x(), away.y());
        shown.towards = away / length;
        const double reach = side / 2.0 - kStartInset;
        const double t = std::min(std::abs(away.x()) > 0 ? reach / std::abs(away.x()) : HUGE_VAL,
                                  std::abs(away.y()) > 0 ? reach / std::abs(away.y()) : HUGE_VAL);
        shown.at = centre + away * t;
        shown.beyond = true;
        return shown;
    };

    const MapOutlinePlace start = inPicture(level.startX, level.startY);
    outline.start = start.at;
    outline.startBeyond = start.beyond;
    outline.towardsStart = start.towards;
    const double angle = (level.startAngle & 2047) * 2 * std::numbers::pi / 2048;
    outline.heading = QPointF(std::cos(angle), std::sin(angle));

    for (const PlayFinding& finding : level.play.findings) {
        if (finding.place) outline.findings.append(inPicture(finding.place->x(), finding.place->y()));
    }
    return outline;
}
