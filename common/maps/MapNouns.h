#pragma once
// The counted German nouns of a level's parts, for the map reader's reasons and the level's
// description alike.
#include <QString>

enum class MapNoun { Sector, Wall, Sprite };

// "Sektoren", "Wände", "Sprites".
QString pluralOf(MapNoun noun);
// A count with its noun, the number written the German way: "1 Sektor", "2.000 Sektoren".
QString countedText(qint64 count, MapNoun noun);
// A number written the German way: "2.000".
QString germanNumber(qint64 number);
