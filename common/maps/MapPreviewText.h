#pragma once
// The level tip's text (rich text): the level's picture, embedded, and its lines below it,
// or why the file is no readable level. The tip is as wide as the picture, and every line
// wraps within that width.
#include "common/maps/MapFile.h"

#include <QString>

#include <optional>

// What the tip shows while a file is read in the background.
QString mapPreviewReadingText();

// The tip for a file as read: its picture (embedded, so the tip needs no resource), its
// facts and starts and, where there are any, the port-only reasons, too many starts, the
// fault line and a text transfer's damage; for anything that is not a readable level,
// "Keine lesbare Karte" and the reason. Thread-safe.
QString mapPreviewTip(const MapFileBytes& file);

// The player starts of a level, for the multiplayer window.
struct MapStarts {
    int deathmatch = 0;
    int coop = 0;
    friend bool operator==(const MapStarts&, const MapStarts&) = default;
};

// What is kept of a file once read: its tip and, for a readable level, its starts.
struct MapPreview {
    QString tip;
    std::optional<MapStarts> starts;
};
// Reads the bytes once for both. Thread-safe.
MapPreview makeMapPreview(const MapFileBytes& file);
