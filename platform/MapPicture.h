#pragma once
// The preview of a level file as a tip shows it: the level painted from above, the line of
// facts and the port-only warning; or the line saying the file is no readable map.
#include "common/MapFile.h"
#include "common/MapOutline.h"

#include <QColor>
#include <QImage>
#include <QString>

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

// What the tip shows while a file is read in the background.
QString mapPreviewReadingText();

// The tip (rich text) for a file as read: its picture (embedded, so the tip needs no
// resource), its facts and, when needed, the port-only warning; for anything that is not
// a readable map, "Keine lesbare Karte" and the reason. Thread-safe.
QString mapPreviewTip(const MapFileBytes& file);
