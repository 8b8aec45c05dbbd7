/*
 * Turns a map file's bytes into an HTML tip, together with the starts for deathmatch and
 * cooperative play. makeMapPreview stops at a problem the file already came with; otherwise it has
 * the level read once and takes both the tip and the starts from that one reading. A file that
 * gives no level still gets a tip, which says why. Texts pass through line(), which escapes them,
 * and column() wraps the finished lines in one table.
 */
#include "common/MapPreviewText.h"

#include "common/maps/LevelReading.h"
#include "common/MapDescription.h"
#include "common/MapOutline.h"
#include "common/MapPicture.h"
#include "common/MapReader.h"

namespace {

QString line(const QString& text, const char* style = nullptr)
{
    const QString escaped = text.toHtmlEscaped();
    // Style and text go in with one arg call, so a "%1" within the text stays as it is.
    return style ? QStringLiteral("<p style=\"margin:0; %1\">%2</p>").arg(QString::fromLatin1(style), escaped)
                 : QStringLiteral("<p style=\"margin:0\">%1</p>").arg(escaped);
}

// A table of the picture's width holds everything: the tip takes the table's width, and the
// lines wrap within it.
QString column(const QString& content)
{
    // The content goes in last, so that a place marker such as "%1" within it is not filled with
    // the width.
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>%2</td></tr></table>")
        .arg(kMapPictureSide)
        .arg(content);
}

QString notAMap(const QString& reason) { return column(line(notAMapHeading(), "font-weight:bold") + line(reason)); }

QString embeddedPicture(const QByteArray& png)
{
    // "%2" stands here twice and one arg fills both, which makes the picture square. The image
    // data lies in the tag itself, so no file is needed.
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
        QString content = line(notAMapHeading(), "font-weight:bold") + line(reading.problem);
        if (!reading.transferDamage.isEmpty()) content += line(reading.transferDamage, "color:#805000");
        return column(content);
    }
    const MapLevel& level = *reading.level;
    const MapTipLines lines = mapTipLines(level, reading.transferDamage);
    QString content = embeddedPicture(mapPicturePng(level)) + line(lines.facts) + line(lines.starts);
    if (!lines.portReasons.isEmpty()) {
        // The reasons indented under their heading, so that a wrapped one is told from the next.
        content += line(portOnlyHeading(), "color:#b00000; font-weight:bold");
        for (const QString& reason : lines.portReasons) content += line(reason, "color:#b00000; margin-left:10px");
    }
    for (const QString& limit : lines.startLimits) content += line(limit, "color:#b00000");
    if (!lines.faults.isEmpty()) content += line(lines.faults, "color:#805000");
    if (!lines.damage.isEmpty()) content += line(lines.damage, "color:#805000");
    return column(content);
}

}  // namespace

MapPreview makeMapPreview(const MapFileBytes& file)
{
    if (!file.problem.isEmpty()) return MapPreview{notAMap(file.problem), std::nullopt};
    const LevelReading reading = readLevel(file.bytes);
    MapPreview preview{tipOf(reading), std::nullopt};
    // Without a level the starts stay unset, which differs from a level that was read and has
    // none.
    if (reading.level) preview.starts = MapStarts{reading.level->deathmatchStarts, reading.level->coopStarts};
    return preview;
}

QString mapPreviewTip(const MapFileBytes& file) { return makeMapPreview(file).tip; }
