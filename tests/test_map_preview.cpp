// The level preview: the picture painted from a level, the tip's text, and the tip on the
// entries of the level lists, read in the background and kept per file.
#include "FormsFixture.h"
#include "MapWriter.h"

#include "common/Floppy.h"
#include "common/MapOutline.h"
#include "common/MapReader.h"
#include "platform/FileListBox.h"
#include "platform/MapPicture.h"
#include "platform/MapPreviewTip.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <atomic>
#include <sys/stat.h>

namespace {

MapOutline outlineOfMap(const TestMap& map)
{
    const MapReading reading = readMap(map.bytes());
    EXPECT_TRUE(reading.level) << reading.problem.toStdString();
    return outlineOf(reading.level.value_or(MapLevel{}));
}

// Whether `color` is at (x, y) or right beside it (where a line's pixels fall depends on
// the rasteriser's rounding).
bool colorNear(const QImage& image, int x, int y, const QColor& color)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(x + dx, y + dy) == color) return true;
        }
    }
    return false;
}

QImage embeddedImage(const QString& tip)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("base64,([^\"]+)\"")).match(tip);
    return match.hasMatch() ? QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG") : QImage();
}

MapFileBytes fileOf(const QByteArray& bytes) { return MapFileBytes{FileStamp{}, bytes, QString()}; }

}  // namespace

TEST(MapPicture, SolidAndSharedWallsInTheirColoursAndTheStartWithItsHeading)
{
    TestMap map = TestMap::grid(2, 1, 1000);  // scaled by 0.12: x 8-248, y 68-188, shared wall at x 128
    map.startX = 500;
    map.startY = 500;  // at (68, 128) in the picture
    const QImage image = paintMapOutline(outlineOfMap(map));
    ASSERT_EQ(image.size(), QSize(256, 256));
    EXPECT_TRUE(colorNear(image, 100, 68, mapcolors::SolidWall));   // top
    EXPECT_TRUE(colorNear(image, 200, 188, mapcolors::SolidWall));  // bottom
    EXPECT_TRUE(colorNear(image, 248, 100, mapcolors::SolidWall));  // right
    EXPECT_TRUE(colorNear(image, 128, 100, mapcolors::TwoSidedWall));
    EXPECT_FALSE(colorNear(image, 128, 100, mapcolors::SolidWall));
    EXPECT_EQ(image.pixelColor(68, 128), mapcolors::Start);
    EXPECT_EQ(image.pixelColor(68 + 9, 128), mapcolors::Start);  // heading along +x
    EXPECT_NE(image.pixelColor(68, 128 + 9), mapcolors::Start);
    EXPECT_EQ(image.pixelColor(30, 30), mapcolors::Background);

    map.startAngle = 512;  // along +y: downwards
    const QImage turned = paintMapOutline(outlineOfMap(map));
    EXPECT_EQ(turned.pixelColor(68, 128 + 9), mapcolors::Start);
    EXPECT_NE(turned.pixelColor(68 + 9, 128), mapcolors::Start);
}

TEST(MapPreviewText, PictureFactsAndWarningOrWhyItIsNoMap)
{
    const QString plain = mapPreviewTip(fileOf(TestMap::grid(3, 2).withSprites(3).bytes()));
    EXPECT_EQ(embeddedImage(plain).size(), QSize(256, 256));
    EXPECT_TRUE(plain.contains(QStringLiteral("Kartenversion 7, 6 Sektoren, 24 Wände, 3 Sprites")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Port")));

    const QString later = mapPreviewTip(fileOf(TestMap::grid(2, 2).withVersion(8).bytes()));
    EXPECT_EQ(embeddedImage(later).size(), QSize(256, 256));
    EXPECT_TRUE(later.contains(QStringLiteral("Kartenversion 8, 4 Sektoren, 16 Wände, 0 Sprites")));
    EXPECT_TRUE(later.contains(
        QStringLiteral("Läuft nur mit einem Port: Kartenversion 8 (das Originalspiel liest nur Version 7)")));

    const struct {
        MapFileBytes file;
        const char* reason;
    } broken[] = {
        {fileOf(TestMap::grid(2, 2).bytes().left(300)), "Datei zu kurz für 16 Wände"},
        {fileOf(TestMap::grid(1, 1).withVersion(6).bytes()), "unbekannte Kartenversion 6"},
        {MapFileBytes{std::nullopt, QByteArray(), QStringLiteral("Datei nicht gefunden")}, "Datei nicht gefunden"},
    };
    for (const auto& b : broken) {
        const QString tip = mapPreviewTip(b.file);
        EXPECT_TRUE(tip.contains(QStringLiteral("Keine lesbare Karte"))) << b.reason;
        EXPECT_TRUE(tip.contains(QString::fromUtf8(b.reason))) << tip.toStdString();
        EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << b.reason;
    }
}
