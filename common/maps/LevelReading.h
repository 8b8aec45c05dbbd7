#pragma once
// A level file's bytes as the tip and the checker read them: the level or why the bytes are
// none, and whether the file looks damaged by a transfer in text mode (an FTP client in its
// text mode puts a CR before every LF byte, and a level's records hold many such bytes).
#include "common/maps/MapReader.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

struct LevelReading {
    std::optional<MapLevel> level;  // of the bytes as they are
    QString problem;                // why the bytes as they are are no level (German)
    // When the file holds a CR before an LF and the bytes without every such CR read as a
    // level while the bytes as they are do not, or have no wall to draw while those have
    // walls, or have at least ten times as many faults (and at least one): a German
    // sentence that says so and what the bytes without them give. Otherwise empty.
    QString transferDamage;
};

LevelReading readLevel(QByteArrayView bytes);
