#include "common/maps/MapPreviewText.h"

#include "common/maps/LevelReading.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapOutline.h"
#include "common/maps/MapPicture.h"
#include "common/maps/MapReader.h"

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

QString tipOf(const LevelReading& reading)
{
    if (!reading.level) {
        QString content = paragraph(notAMapHeading(), "font-weight:bold") + paragraph(reading.problem);
        if (!reading.transferDamage.isEmpty()) content += paragraph(reading.transferDamage, "color:#805000");
        return pictureWideTable(content);
    }
    const MapLevel& level = *reading.level;
    const MapTipLines lines = mapTipLines(level, reading.transferDamage);
    QString content = embeddedPicture(mapPicturePng(level)) + paragraph(lines.facts) + paragraph(lines.starts);
    if (!lines.noGameStarts.isEmpty()) {
        content += paragraph(noGameStartsHeading(), "color:#b00000; font-weight:bold");
        for (const QString& line : lines.noGameStarts) content += paragraph(line, "color:#b00000; margin-left:10px");
    }
    if (!lines.portReasons.isEmpty()) {
        // The reasons indented under their heading, so that a wrapped one is told from the next.
        content += paragraph(portOnlyHeading(), "color:#b00000; font-weight:bold");
        for (const QString& reason : lines.portReasons) content += paragraph(reason, "color:#b00000; margin-left:10px");
    }
    for (const QString& limit : lines.startLimits) content += paragraph(limit, "color:#b00000");
    if (!lines.faults.isEmpty()) content += paragraph(lines.faults, "color:#805000");
    if (!lines.damage.isEmpty()) content += paragraph(lines.damage, "color:#805000");
    return pictureWideTable(content);
}

}  // namespace

MapPreview makeMapPreview(const MapFileBytes& file)
{
    if (!file.problem.isEmpty()) return MapPreview{notAMap(file.problem), std::nullopt};
    const LevelReading reading = readLevel(file.bytes);
    MapPreview preview{tipOf(reading), std::nullopt};
    if (reading.level) preview.starts = MapStarts{reading.level->deathmatchStarts, reading.level->coopStarts};
    return preview;
}

QString mapPreviewTip(const MapFileBytes& file) { return makeMapPreview(file).tip; }
