/*
 * Compares a level's version and counts with the limits in MapFormat.h and puts the results into
 * German sentences. mapTipLines gathers them for the tip and the report, adding the play findings
 * that decide what starts the level. Too many starts are not part of `faultCount`; startLimitLines
 * finds them, and both the total and the wording of the fault line depend on it.
 */
#include "common/maps/MapDescription.h"

#include "common/maps/MapNouns.h"

QString mapFactsLine(const MapLevel& level)
{
    return QStringLiteral("Kartenversion %1, %2, %3, %4")
        .arg(level.version)
        .arg(countedText(level.sectorCount, MapNoun::Sector), countedText(qint64(level.walls.size()), MapNoun::Wall),
             countedText(level.spriteCount, MapNoun::Sprite));
}

QStringList portOnlyReasons(const MapLevel& level)
{
    QStringList reasons;
    // Any version but 7 is a reason by itself, however small the level.
    if (level.version != kOriginalMapVersion) {
        reasons.append(QStringLiteral("Kartenversion %1 (das Originalspiel liest nur Version %2)")
                           .arg(level.version)
                           .arg(kOriginalMapVersion));
    }
    // The limit itself is still allowed: 1,024 sectors give no reason, 1,025 give "1.025 Sektoren
    // (im Originalspiel höchstens 1.024)".
    const auto overLimit = [&](qint64 count, int limit, MapNoun noun) {
        if (count <= limit) return;
        reasons.append(
            QStringLiteral("%1 (im Originalspiel höchstens %2)").arg(countedText(count, noun), germanNumber(limit)));
    };
    overLimit(level.sectorCount, kOriginalMaxSectors, MapNoun::Sector);
    overLimit(qint64(level.walls.size()), kOriginalMaxWalls, MapNoun::Wall);
    overLimit(level.spriteCount, kOriginalMaxSprites, MapNoun::Sprite);
    return reasons;
}

QString portOnlyHeading() { return QStringLiteral("Läuft nur mit einem Port:"); }

QString noGameStartsHeading() { return QStringLiteral("Startet in keinem Spiel:"); }

QString mapStartsLine(const MapLevel& level)
{
    return QStringLiteral("Startpunkte: %1 Deathmatch, %2 Koop")
        .arg(germanNumber(level.deathmatchStarts), germanNumber(level.coopStarts));
}

QStringList startLimitLines(const MapLevel& level)
{
    QStringList lines;
    // 16 starts pass, 17 give a line. Each kind is judged alone, so there are at most two lines.
    const auto overLimit = [&](int starts, const char* kind, const char* game) {
        if (starts <= kMaxPlayerStarts) return;
        lines.append(QStringLiteral("%1 %2-Startpunkte: %3 bricht beim Laden ab (höchstens %4)")
                         .arg(germanNumber(starts), QString::fromUtf8(kind), QString::fromUtf8(game))
                         .arg(kMaxPlayerStarts));
    };
    overLimit(level.deathmatchStarts, "Deathmatch", "ein Deathmatch");
    overLimit(level.coopStarts, "Koop", "ein Koop-Spiel");
    return lines;
}

// With 3 faults in the level and 17 starts of both kinds the total is 5.
int mapFaultTotal(const MapLevel& level) { return level.faultCount + int(startLimitLines(level).size()); }

QString mapFaultLine(const MapLevel& level, const QString& closing)
{
    // `closing` is dropped here as well, so a caller that must show it has to place it elsewhere,
    // as mapTipLines does with the damage.
    if (level.faultCount == 0) return QString();
    const bool further = !startLimitLines(level).isEmpty();
    QString count;
    if (level.faultCount == 1) {
        count = further ? QStringLiteral("1 weiterer Mangel") : QStringLiteral("1 Mangel");
    } else {
        count = germanNumber(level.faultCount) +
                (further ? QStringLiteral(" weitere Mängel, zuerst") : QStringLiteral(" Mängel, zuerst"));
    }
    const QString end = closing.isEmpty() ? QStringLiteral("Das Spiel lädt die Karte trotzdem.") : closing;
    // One arg call fills all three places, so a "%" and digit inside an inserted text is not taken
    // for a place.
    return QStringLiteral("%1: %2. %3").arg(count, level.firstFault, end);
}

MapTipLines mapTipLines(const MapLevel& level, const QString& damage)
{
    // The values follow the order of the fields in MapTipLines; a field added or moved there has
    // to be matched here.
    MapTipLines lines{mapFactsLine(level),    mapStartsLine(level),        {},       portOnlyReasons(level),
                      startLimitLines(level), mapFaultLine(level, damage), QString()};
    // Other kinds of finding are left out of the tip's lines; plainReport lists them from the
    // level itself.
    for (const PlayFinding& finding : level.play.findings) {
        if (finding.kind == PlayFindingKind::TrainWithoutNeighbour) lines.noGameStarts.append(finding.shortText);
        if (finding.kind == PlayFindingKind::LonelySectorEffector) lines.portReasons.append(finding.shortText);
    }
    if (lines.faults.isEmpty()) lines.damage = damage;
    return lines;
}

QString notAMapHeading() { return QStringLiteral("Keine lesbare Karte"); }
