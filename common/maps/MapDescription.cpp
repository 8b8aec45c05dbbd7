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
    if (level.version != kOriginalMapVersion) {
        reasons.append(QStringLiteral("Kartenversion %1 (das Originalspiel liest nur Version %2)")
                           .arg(level.version)
                           .arg(kOriginalMapVersion));
    }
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

QString mapFaultLine(const MapLevel& level)
{
    if (level.faultCount == 0) return QString();
    const QString count = level.faultCount == 1 ? QStringLiteral("1 Mangel")
                                                : germanNumber(level.faultCount) + QStringLiteral(" Mängel, zuerst");
    return QStringLiteral("%1: %2. Das Spiel lädt die Karte trotzdem.").arg(count, level.firstFault);
}

MapTipLines mapTipLines(const MapLevel& level)
{
    return MapTipLines{mapFactsLine(level), portOnlyReasons(level), mapFaultLine(level)};
}

QString notAMapHeading() { return QStringLiteral("Keine lesbare Karte"); }
