#pragma once
// Whether the game starts a level, whether a player can finish it and whether what was
// placed appears: the game's own rules, read from the level's tags, pictures and palettes
// (and, for a train's neighbours and a start's sector, from its walls). A game modification
// can change what a level needs; these are the rules of the game as it ships.
//
// Each finding has a short form (its kind's words, then the place), shown in the level's
// tip, and a full form (the short form, then what it does in the game), written by the
// checker. Findings are no faults of the level's structure and are counted apart from them.
#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The kinds of finding, most serious first: the order of the tips and the report.
enum class PlayFindingKind {
    LonelySectorEffector,      // "SE 0 ohne Drehpunkt:" -- the original game refuses the level
    TrainWithoutNeighbour,     // "Zug ohne normalen Nachbarsektor:" -- no game starts it
    StartInNoSector,           // "Startpunkt in keinem Sektor:"
    ReaderWithoutCard,         // "Kartenleser ohne Schlüsselkarte:"
    ReaderUnknownColour,       // "Kartenleser in unbekannter Farbe:"
    CardUnknownColour,         // "Schlüsselkarte in unbekannter Farbe:"
    NoLevelEnd,                // "Kein Levelende:"
    EnemyNeverAppears,         // "Gegner erscheint nie:"
    ItemNeverAppears,          // "Gegenstand erscheint nie:"
    TeleporterWithoutPartner,  // "Teleporter ohne Gegenstück:"
};

struct PlayFinding {
    PlayFindingKind kind = PlayFindingKind::NoLevelEnd;
    QString shortText;            // its kind's words, then the place
    QString fullText;             // the short form, then what it does in the game
    std::optional<QPoint> place;  // map x, y of the sprite, the start or the wall's first point
};

// What each deathmatch start finds on average: the pickups of a deathmatch divided by its
// starts.
struct DeathmatchSupply {
    double weapons = 0;
    double ammo = 0;
    double health = 0;
    double armour = 0;
};

struct PlayReading {
    std::vector<PlayFinding> findings;       // by kind as above, then by place in the file
    bool headerStartInNoSector = false;      // the header's start lies in no sector: a port refuses the level
    std::optional<DeathmatchSupply> supply;  // only with at least two deathmatch starts

    // A lonely sector effector: the original game refuses the level, a port loads it.
    bool originalRefuses() const;
    // A train without a neighbour to stop at: no game starts the level.
    bool noGameStarts() const;
};

// "Je Deathmatch-Start: 2,6 Waffen, 3,3 Munition, 1,4 Gesundheit, 0,2 Rüstung".
QString deathmatchSupplyLine(const DeathmatchSupply& supply);

struct MapWall;

// A level's records as its file has them, each count checked against the bytes, for the
// rules to read: the sectors', walls' and sprites' records, the walls as the reader decoded
// them (points and links, `wallCount` of them), the header's start and the number of
// deathmatch starts (the header's included).
struct PlayRecords {
    const char* sectors = nullptr;
    int sectorCount = 0;
    const char* walls = nullptr;
    const MapWall* decodedWalls = nullptr;
    int wallCount = 0;
    const char* sprites = nullptr;
    int spriteCount = 0;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    int startSector = -1;
    int deathmatchStarts = 1;
};

// The findings of every rule and the deathmatch supply. The rules that need a sector's walls
// (a train's neighbours, a start's sector) run only on a level whose sectors and walls all
// lie in range; the others read only tags, pictures and palettes.
PlayReading readPlay(const PlayRecords& records);
