#pragma once
// The level tip's text (rich text): the level's picture, embedded, and its lines below it,
// or why the file is no readable level. The tip is as wide as the picture, and every line
// wraps within that width.
#include "common/maps/MapFile.h"

#include <QString>

// What the tip shows while a file is read in the background.
QString mapPreviewReadingText();

// The tip for a file as read: its picture (embedded, so the tip needs no resource), its
// facts and, where there are any, the port-only reasons and the fault line; for anything
// that is not a readable level, "Keine lesbare Karte" and the reason. Thread-safe.
QString mapPreviewTip(const MapFileBytes& file);
