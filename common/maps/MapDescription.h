#pragma once
// The German lines that describe a level in its preview and in the checker's report: what
// it holds, why only a port of the game can load it, and its faults.
#include "common/maps/MapReader.h"

#include <QString>
#include <QStringList>

// "Kartenversion 7, 12 Sektoren, 48 Wände, 3 Sprites".
QString mapFactsLine(const MapLevel& level);

// What goes beyond the original game (a later version, more sectors, walls or sprites than
// it allows), one text each; empty when the original game loads the level.
QStringList portOnlyReasons(const MapLevel& level);
// "Läuft nur mit einem Port:", the heading above those reasons.
QString portOnlyHeading();

// How many faults the level has and the first of them, saying that the game loads it all
// the same; empty when it has none.
QString mapFaultLine(const MapLevel& level);

// The lines a level's tip shows below its picture, in order: the facts; where only a port
// loads it, the heading and each reason; where it has faults, the fault line.
struct MapTipLines {
    QString facts;
    QStringList portReasons;
    QString faults;
};
MapTipLines mapTipLines(const MapLevel& level);

// "Keine lesbare Karte": the heading of the tip for a file that is no level.
QString notAMapHeading();
