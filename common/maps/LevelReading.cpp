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

// The two ways a transfer in text mode changes line ends, each undone by taking one byte of
// every CR LF pair out.
enum class AddedByte { CrBeforeLf, LfAfterCr };

// Whether every LF of `bytes` has a CR before it (CrBeforeLf) or every CR an LF after it.
bool everyPairAdded(QByteArrayView bytes, AddedByte added)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size; ++at) {
        if (added == AddedByte::CrBeforeLf && data[at] == '\n' && (at == 0 || data[at - 1] != '\r')) return false;
        if (added == AddedByte::LfAfterCr && data[at] == '\r' && (at + 1 == size || data[at + 1] != '\n')) return false;
    }
    return true;
}

QByteArray repairedBytes(QByteArrayView bytes, AddedByte added)
{
    return bytes.toByteArray().replace("\r\n", added == AddedByte::CrBeforeLf ? "\n" : "\r");
}

QString damageSentence(const MapLevel& repaired, AddedByte added)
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
    if (added == AddedByte::LfAfterCr) {
        return QStringLiteral(
                   "Die Datei wurde wohl als Text übertragen: hinter jedem CR steht ein zusätzliches LF. "
                   "Ohne diese LF ergibt sich %1.")
            .arg(what);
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
    // The bytes decide which transfer it can have been; where both fit, the repair that gives
    // fewer faults is kept (on a tie, the CR before every LF).
    std::optional<MapLevel> best;
    AddedByte bestAdded = AddedByte::CrBeforeLf;
    for (const AddedByte added : {AddedByte::CrBeforeLf, AddedByte::LfAfterCr}) {
        if (!everyPairAdded(bytes, added)) continue;
        MapReading repaired = readMap(repairedBytes(bytes, added));
        if (!repaired.level) continue;
        if (best && mapFaultTotal(*repaired.level) >= mapFaultTotal(*best)) continue;
        best = std::move(repaired.level);
        bestAdded = added;
    }
    if (best && damagedAgainst(reading.level, *best)) reading.transferDamage = damageSentence(*best, bestAdded);
    return reading;
}
