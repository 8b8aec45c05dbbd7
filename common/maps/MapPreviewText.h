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
// facts and starts, each deathmatch start's share of the pickups and, where there are any,
// the reasons no game or only a port starts it, too many starts, the fault line, a text
// transfer's damage and the play findings (see PlayRules.h); for anything that is not a readable level,
// "Keine lesbare Karte" and the reason. Thread-safe.
QString mapPreviewTip(const MapFileBytes& file);

// The player starts of a level and whether the games start it, for the multiplayer window.
struct MapStarts {
    int deathmatch = 0;
    int coop = 0;
    bool dosGameRefuses = false;  // the original game does not start the level
    bool portRefuses = false;     // a port does not: the header's start lies in no sector
    bool noGameStarts = false;    // neither does
    friend bool operator==(const MapStarts&, const MapStarts&) = default;
};

// A multiplayer page's start line: the starts its test can use, or, in red, that the program
// the page starts does not start the level. `players` is the count the page's test passes.
struct StartLine {
    QString text;
    bool red = false;
};
StartLine virtualStartLine(const MapStarts& starts, bool portStartsIt, int players);
StartLine networkStartLine(const MapStarts& starts, bool portStartsIt, int players);

// What is kept of a file once read: its tip and, for a readable level, its starts.
struct MapPreview {
    QString tip;
    std::optional<MapStarts> starts;
};
// Reads the bytes once for both. Thread-safe.
MapPreview makeMapPreview(const MapFileBytes& file);
