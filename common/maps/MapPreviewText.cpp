#include "common/maps/MapPreviewText.h"

#include "common/maps/LevelReading.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapNouns.h"
#include "common/maps/MapOutline.h"
#include "common/maps/MapPicture.h"
#include "common/maps/MapReader.h"

#include <algorithm>
#include <vector>

namespace {

QString paragraph(const QString& text, const char* style = nullptr)
{
    const QString escaped = text.toHtmlEscaped();
    return style ? QStringLiteral("<p style=\"margin:0; %1\">%2</p>").arg(QString::fromLatin1(style), escaped)
                 : QStringLiteral("<p style=\"margin:0\">%1</p>").arg(escaped);
}

// A table of the picture's width holds everything: the tip takes the table's width, and the
// lines wrap within it.
QString pictureWideTable(const QString& content)
{
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2</td></tr></table>")
        .arg(kMapPictureSide)
        .arg(content);
}

QString notAMap(const QString& reason)
{
    return pictureWideTable(paragraph(notAMapHeading(), "font-weight:bold") + paragraph(reason));
}

QString embeddedPicture(const QByteArray& png)
{
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%2\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(kMapPictureSide);
}

}  // namespace

QString mapPreviewReadingText() { return QStringLiteral("Vorschau wird gelesen …"); }

namespace {

// The lines of warnings the level cannot be played with and of play findings.
const char kWarningStyle[] = "color:#b00000";
const char kFindingStyle[] = "color:#c000c0";
constexpr int kLinesPerKind = 3;
constexpr int kFindingLines = 5;

// The findings of one kind, in the reading's order.
std::vector<const PlayFinding*> findingsOf(const PlayReading& play, PlayFindingKind kind)
{
    std::vector<const PlayFinding*> found;
    for (const PlayFinding& finding : play.findings) {
        if (finding.kind == kind) found.push_back(&finding);
    }
    return found;
}

// The short forms of `findings`, at most `room` of them, then how many more there are.
QStringList cutLines(const std::vector<const PlayFinding*>& findings, int room)
{
    QStringList lines;
    const int shown = std::min(int(findings.size()), room);
    for (int i = 0; i < shown; ++i) lines.append(findings[std::size_t(i)]->shortText);
    if (int(findings.size()) > shown) {
        lines.append(QStringLiteral("… und %1 weitere").arg(germanNumber(qint64(findings.size()) - shown)));
    }
    return lines;
}

// The tip's section of play findings, the most serious kinds first: at most three lines of
// one kind and five in all, each cut kind and what is left over told by its number. The
// two kinds that stop a game from starting stand under their own headings instead.
QStringList findingSection(const PlayReading& play)
{
    const PlayFindingKind kinds[] = {
        PlayFindingKind::StartInNoSector,     PlayFindingKind::ReaderWithoutCard,
        PlayFindingKind::ReaderUnknownColour, PlayFindingKind::CardUnknownColour,
        PlayFindingKind::NoLevelEnd,          PlayFindingKind::EnemyNeverAppears,
        PlayFindingKind::ItemNeverAppears,    PlayFindingKind::TeleporterWithoutPartner,
    };
    QStringList lines;
    int room = kFindingLines;
    qint64 leftOver = 0;
    for (const PlayFindingKind kind : kinds) {
        const std::vector<const PlayFinding*> found = findingsOf(play, kind);
        if (found.empty()) continue;
        if (room == 0) {
            leftOver += qint64(found.size());
            continue;
        }
        lines += cutLines(found, std::min(room, kLinesPerKind));
        room -= std::min({room, kLinesPerKind, int(found.size())});
    }
    if (leftOver == 1) lines.append(QStringLiteral("… und 1 weiterer Befund"));
    if (leftOver > 1) lines.append(QStringLiteral("… und %1 weitere Befunde").arg(germanNumber(leftOver)));
    return lines;
}

// A red bold heading and its reasons indented under it, so that a wrapped one is told from
// the next.
QString warningBlock(const QString& heading, const QStringList& reasons)
{
    QString block = paragraph(heading, "color:#b00000; font-weight:bold");
    for (const QString& reason : reasons) block += paragraph(reason, "color:#b00000; margin-left:10px");
    return block;
}

QString tipOf(const LevelReading& reading)
{
    if (!reading.level) {
        QString content = paragraph(notAMapHeading(), "font-weight:bold") + paragraph(reading.problem);
        if (!reading.transferDamage.isEmpty()) content += paragraph(reading.transferDamage, "color:#805000");
        return pictureWideTable(content);
    }
    const MapLevel& level = *reading.level;
    const MapTipLines lines = mapTipLines(level, reading.transferDamage);
    const PlayReading& play = level.play;
    QString content = embeddedPicture(mapPicturePng(level)) + paragraph(lines.facts) + paragraph(lines.starts);
    if (play.supply) content += paragraph(deathmatchSupplyLine(*play.supply));
    const QStringList noGame = cutLines(findingsOf(play, PlayFindingKind::TrainWithoutNeighbour), kLinesPerKind);
    if (!noGame.isEmpty()) content += warningBlock(noGameStartsHeading(), noGame);
    // The findings under the two headings are cut as the section's are; mapTipLines lists
    // them all.
    const QStringList portOnly =
        portOnlyReasons(level) + cutLines(findingsOf(play, PlayFindingKind::LonelySectorEffector), kLinesPerKind);
    if (!portOnly.isEmpty()) content += warningBlock(portOnlyHeading(), portOnly);
    for (const QString& limit : lines.startLimits) content += paragraph(limit, kWarningStyle);
    if (!lines.faults.isEmpty()) content += paragraph(lines.faults, "color:#805000");
    if (!lines.damage.isEmpty()) content += paragraph(lines.damage, "color:#805000");
    for (const QString& finding : findingSection(play)) content += paragraph(finding, kFindingStyle);
    return pictureWideTable(content);
}

}  // namespace

MapPreview makeMapPreview(const MapFileBytes& file)
{
    if (!file.problem.isEmpty()) return MapPreview{notAMap(file.problem), std::nullopt};
    const LevelReading reading = readLevel(file.bytes);
    MapPreview preview{tipOf(reading), std::nullopt};
    if (reading.level) {
        const MapLevel& level = *reading.level;
        preview.starts = MapStarts{level.deathmatchStarts, level.coopStarts,
                                   level.play.originalRefuses() || level.play.noGameStarts(),
                                   level.play.headerStartInNoSector, level.play.noGameStarts()};
    }
    return preview;
}

QString mapPreviewTip(const MapFileBytes& file) { return makeMapPreview(file).tip; }

namespace {
QString refusalOf(const MapStarts& starts, bool portStartsIt)
{
    if (starts.noGameStarts) return QStringLiteral("Startet in keinem Spiel");
    if (!portStartsIt && starts.dosGameRefuses) return QStringLiteral("DOS-Spiel startet nicht");
    if (portStartsIt && starts.portRefuses) return QStringLiteral("Port startet nicht");
    return {};
}

StartLine startLineOr(const MapStarts& starts, bool portStartsIt, const QString& count, bool tooFew)
{
    const QString refused = refusalOf(starts, portStartsIt);
    return refused.isEmpty() ? StartLine{count, tooFew} : StartLine{refused, true};
}
}  // namespace

StartLine virtualStartLine(const MapStarts& starts, bool portStartsIt, int players)
{
    return startLineOr(starts, portStartsIt, QStringLiteral("Startpunkte: %1 DM").arg(germanNumber(starts.deathmatch)),
                       players > starts.deathmatch);
}

StartLine networkStartLine(const MapStarts& starts, bool portStartsIt, int players)
{
    return startLineOr(
        starts, portStartsIt,
        QStringLiteral("Startpunkte: %1 DM, %2 Koop").arg(germanNumber(starts.deathmatch), germanNumber(starts.coop)),
        players > std::max(starts.deathmatch, starts.coop));
}
