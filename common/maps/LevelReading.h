#pragma once
// A level file's bytes as the tip and the checker read them: the level or why the bytes are
// none, and whether the file looks damaged by a transfer in text mode. Such a transfer turns
// every line end into the other system's: it puts a CR before every LF byte, or an LF after
// every CR byte, and a level's records hold many such bytes.
#include "common/maps/MapReader.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

struct LevelReading {
    std::optional<MapLevel> level;  // of the bytes as they are
    QString problem;                // why the bytes as they are are no level (German)
    // When the bytes show one of the two transfers (they hold a CR LF pair, and either every
    // LF has a CR before it or every CR an LF after it), the bytes with the added byte of
    // each pair taken out read as a level, and the bytes as they are read as no level, or
    // have no wall to draw while those have walls, or have at least ten times as many faults
    // (and at least one): a German sentence that names the transfer and what the repaired
    // bytes give. Where both transfers fit, the repair with fewer faults is the one named.
    // Otherwise empty.
    QString transferDamage;
};

LevelReading readLevel(QByteArrayView bytes);
