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
// "Startet in keinem Spiel:", the heading above the findings that no game starts the level
// with; it stands above the port's heading.
QString noGameStartsHeading();

// "Startpunkte: 8 Deathmatch, 2 Koop".
QString mapStartsLine(const MapLevel& level);

// A line for each kind of game whose starts are more than the game takes: "19
// Deathmatch-Startpunkte: ein Deathmatch bricht beim Laden ab (höchstens 16)".
QStringList startLimitLines(const MapLevel& level);

// Every fault of the level: those the game passes over and the kinds of game with too many
// starts.
int mapFaultTotal(const MapLevel& level);

// How many faults the game passes over and the first of them, then `closing` (by default
// that the game loads the level all the same); empty when there are none. After lines of too
// many starts they are "weitere".
QString mapFaultLine(const MapLevel& level, const QString& closing = QString());

// The lines a level's tip shows below its picture, in order: the facts and the starts; where
// no game starts it, the heading and each finding (short); where only a port loads it, the
// heading and each reason, a lonely rotating sector's finding (short) last; a line for each
// kind of game with too many starts; where it has faults, the fault line, which ends with
// `damage` when that is given (see readLevel), or else `damage` on a line of its own.
struct MapTipLines {
    QString facts;
    QString starts;
    QStringList noGameStarts;
    QStringList portReasons;
    QStringList startLimits;
    QString faults;
    QString damage;  // only when no fault line carries it
};
MapTipLines mapTipLines(const MapLevel& level, const QString& damage = QString());

// "Keine lesbare Karte": the heading of the tip for a file that is no level.
QString notAMapHeading();
