#pragma once
// The German lines that describe a level in its preview: what it holds, and why only a
// port of the game can load it.
#include "common/MapReader.h"

#include <QString>
#include <QStringList>

enum class MapNoun { Sector, Wall, Sprite };

// "Sektoren", "Wände", "Sprites".
QString pluralOf(MapNoun noun);
// A count with its noun, the number written the German way: "1 Sektor", "2.000 Sektoren".
QString countedText(qint64 count, MapNoun noun);

// "Kartenversion 7, 12 Sektoren, 48 Wände, 3 Sprites".
QString mapFactsLine(const MapLevel& level);

// What goes beyond the original game (a later version, more sectors, walls or sprites than
// it allows), one text each; empty when the original game loads the level.
QStringList portOnlyReasons(const MapLevel& level);
// "Läuft nur mit einem Port: " and the reasons; empty when there are none.
QString portWarningLine(const MapLevel& level);
