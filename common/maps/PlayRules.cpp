#include "common/maps/PlayRules.h"

#include <algorithm>

namespace {

bool hasKind(const std::vector<PlayFinding>& findings, PlayFindingKind kind)
{
    return std::any_of(findings.begin(), findings.end(), [kind](const PlayFinding& f) { return f.kind == kind; });
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

bool PlayReading::originalRefuses() const { return hasKind(findings, PlayFindingKind::LonelySectorEffector); }

bool PlayReading::noGameStarts() const { return hasKind(findings, PlayFindingKind::TrainWithoutNeighbour); }

QString deathmatchSupplyLine(const DeathmatchSupply& supply)
{
    return QStringLiteral("Je Deathmatch-Start: %1 Waffen, %2 Munition, %3 Gesundheit, %4 Rüstung")
        .arg(oneDecimal(supply.weapons), oneDecimal(supply.ammo), oneDecimal(supply.health), oneDecimal(supply.armour));
}
