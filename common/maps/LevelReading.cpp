#include "common/maps/LevelReading.h"

#include "common/maps/MapDescription.h"
#include "common/maps/MapNouns.h"
#include "common/maps/MapOutline.h"

namespace {

qsizetype drawableWalls(const MapLevel& level)
{
    const MapOutline outline = outlineOf(level);
    return outline.solidWalls.size() + outline.twoSidedWalls.size();
}

bool damagedAgainst(const std::optional<MapLevel>& asIs, const MapLevel& repaired)
{
    if (!asIs) return true;
    if (drawableWalls(*asIs) == 0 && drawableWalls(repaired) > 0) return true;
    const int faults = mapFaultTotal(*asIs);
    return faults >= 1 && faults >= 10 * mapFaultTotal(repaired);
}

QString damageSentence(const MapLevel& repaired)
{
    const qint64 walls = qint64(repaired.walls.size());
    QString what = QStringLiteral("eine Karte der Version %1 mit %2 %3")
                       .arg(repaired.version)
                       .arg(germanNumber(walls), walls == 1 ? QStringLiteral("Wand") : QStringLiteral("Wänden"));
    const int faults = mapFaultTotal(repaired);
    if (faults > 0) {
        what += QStringLiteral(" und %1 %2")
                    .arg(germanNumber(faults), faults == 1 ? QStringLiteral("Mangel") : QStringLiteral("Mängeln"));
    }
    return QStringLiteral(
               "Die Datei wurde wohl als Text übertragen: vor jedem Zeilenende steht ein zusätzliches CR. "
               "Ohne diese CR ergibt sich %1.")
        .arg(what);
}

}  // namespace

LevelReading readLevel(QByteArrayView bytes)
{
    MapReading asIs = readMap(bytes);
    LevelReading reading{std::move(asIs.level), asIs.problem, QString()};
    if (!bytes.contains(QByteArrayView("\r\n"))) return reading;
    // Each CR that stands right before an LF goes; a CR elsewhere stays.
    const QByteArray repairedBytes = bytes.toByteArray().replace("\r\n", "\n");
    const MapReading repaired = readMap(repairedBytes);
    if (!repaired.level) return reading;
    if (damagedAgainst(reading.level, *repaired.level)) reading.transferDamage = damageSentence(*repaired.level);
    return reading;
}
