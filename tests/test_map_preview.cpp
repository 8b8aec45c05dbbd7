// The level preview: the picture painted from a level, the tip's text, and the tip on the
// entries of the level lists, read in the background and kept per file.
#include "FormsFixture.h"
#include "MapWriter.h"

#include "common/levels/Floppy.h"
#include "common/maps/MapOutline.h"
#include "common/maps/MapPicture.h"
#include "common/maps/MapPreviewText.h"
#include "common/maps/MapReader.h"
#include "platform/FileListBox.h"
#include "platform/MapPreviewTip.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolTip>

#include <atomic>
#include <fcntl.h>
#include <memory>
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

TestSprite spriteAt(int x, int y, int picture, int lowTag)
{
    TestSprite sprite;
    sprite.x = x;
    sprite.y = y;
    sprite.picture = picture;
    sprite.lowTag = lowTag;
    return sprite;
}

// Pictures of the game the play findings look at.
constexpr int kSectorEffector = 1;
constexpr int kAmmo = 40;
constexpr int kCardReader = 130;
constexpr int kEnemy = 1680;

// Whether the ring of a finding surrounds (x, y): its colour three pixels away on each side,
// not at the centre.
bool ringAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x - 3, y) == mapcolors::Finding && image.pixelColor(x + 3, y) == mapcolors::Finding &&
           image.pixelColor(x, y - 3) == mapcolors::Finding && image.pixelColor(x, y + 3) == mapcolors::Finding &&
           image.pixelColor(x, y) != mapcolors::Finding && image.pixelColor(x + 5, y) != mapcolors::Finding;
}

// The paragraphs of a tip in order, their style and their text.
QList<std::pair<QString, QString>> tipParagraphs(const QString& tip)
{
    QList<std::pair<QString, QString>> paragraphs;
    const QRegularExpression paragraph(QStringLiteral("<p style=\"([^\"]*)\">([^<]*)</p>"));
    for (const QRegularExpressionMatch& match : paragraph.globalMatch(tip)) {
        paragraphs.append({match.captured(1), match.captured(2)});
    }
    return paragraphs;
}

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

    // A start far below: a wedge at the bottom edge, seen from the middle where the start
    // lies, its tip on the edge; the level keeps its scale.
    TestMap far = map;
    far.startY = 900000;
    const QImage marked = paintMapOutline(outlineOfMap(far));
    EXPECT_EQ(marked.pixelColor(128, 249), mapcolors::Start);
    EXPECT_EQ(marked.pixelColor(128, 243), mapcolors::Start);
    EXPECT_EQ(marked.pixelColor(128 - 4, 243), mapcolors::Start);
    EXPECT_NE(marked.pixelColor(128 - 4, 250), mapcolors::Start);  // the wedge narrows towards its tip
    EXPECT_NE(marked.pixelColor(68, 128), mapcolors::Start);
    EXPECT_TRUE(colorNear(marked, 100, 68, mapcolors::SolidWall));

    map.startAngle = 512;  // along +y: downwards
    const QImage turned = paintMapOutline(outlineOfMap(map));
    EXPECT_EQ(turned.pixelColor(68, 128 + 9), mapcolors::Start);
    EXPECT_NE(turned.pixelColor(68 + 9, 128), mapcolors::Start);
}

// Each play finding's place ringed in magenta, also in the PNG the tip and the checker show;
// a place beyond the picture a magenta wedge at its edge; a finding without a place no mark.
TEST(MapPicture, PlayFindingsRingedAtTheirPlaces)
{
    TestMap map = TestMap::grid(2, 1, 1000);  // scaled by 0.12: x 8-248, y 68-188
    map.startX = 500;
    map.startY = 500;                                                // at (68, 128): in its sector
    map.sprites.push_back(spriteAt(1500, 500, kSectorEffector, 7));  // a teleporter without partner, at (188, 128)
    map.sprites.push_back(spriteAt(1000, 900000, kAmmo, 5));         // never appears, far below
    const MapReading reading = readMap(map.bytes());
    ASSERT_TRUE(reading.level);
    ASSERT_EQ(reading.level->play.findings.size(), 2u);
    const QImage image = paintMapOutline(outlineOf(*reading.level));
    EXPECT_TRUE(ringAt(image, 188, 128));
    EXPECT_EQ(image.pixelColor(128, 246), mapcolors::Finding);  // the wedge at the bottom edge
    EXPECT_EQ(image.pixelColor(68, 128), mapcolors::Start);
    EXPECT_FALSE(colorNear(image, 68, 128, mapcolors::Finding));
    const QImage png = QImage::fromData(mapPicturePng(*reading.level), "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(ringAt(png, 188, 128));

    // The header's start in a column of its room: ringed, and the start still shows inside.
    TestMap column = TestMap::grid(1, 1, 1000);  // x and y 8-248
    const std::vector<TestWall> pillar{{400, 400, 5}, {600, 400, 6}, {600, 600, 7}, {400, 600, 4}};
    column.walls.insert(column.walls.end(), pillar.begin(), pillar.end());
    column.sectors[0].wallCount = 8;
    column.startX = 500;
    column.startY = 500;  // at (128, 128)
    const MapReading inColumn = readMap(column.bytes());
    ASSERT_TRUE(inColumn.level);
    ASSERT_EQ(inColumn.level->play.findings.size(), 1u);
    const QImage columnImage = paintMapOutline(outlineOf(*inColumn.level));
    EXPECT_TRUE(ringAt(columnImage, 128, 128));
    EXPECT_EQ(columnImage.pixelColor(128, 128), mapcolors::Start);

    // The start far away and in no sector: a magenta border around its yellow wedge.
    TestMap far = TestMap::grid(2, 1, 1000);
    far.startY = 900000;
    const QImage farImage = paintMapOutline(outlineOf(readMap(far.bytes()).level.value_or(MapLevel{})));
    EXPECT_EQ(farImage.pixelColor(128, 243), mapcolors::Start);
    EXPECT_EQ(farImage.pixelColor(128, 236), mapcolors::Finding);

    // Without findings, nothing in their colour.
    map.sprites.clear();
    const QImage plain = paintMapOutline(outlineOfMap(map));
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) ASSERT_NE(plain.pixelColor(x, y), mapcolors::Finding) << x << "," << y;
    }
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
    EXPECT_TRUE(later.contains(QStringLiteral("Läuft nur mit einem Port:</p>")));
    EXPECT_TRUE(later.contains(QStringLiteral(">Kartenversion 8 (das Originalspiel liest nur Version 7)</p>")));

    TestMap faulty = TestMap::grid(2, 1);
    faulty.walls[1].nextSector = 0;
    const QString withFaults = mapPreviewTip(fileOf(faulty.bytes()));
    EXPECT_EQ(embeddedImage(withFaults).size(), QSize(256, 256));
    EXPECT_TRUE(
        withFaults.contains(QStringLiteral("1 Mangel: Wand 1 grenzt an eine Wand, die nicht im Sektor dahinter liegt. "
                                           "Das Spiel lädt die Karte trotzdem.")));

    const struct {
        MapFileBytes file;
        const char* reason;
    } broken[] = {
        {fileOf(TestMap::grid(2, 2).bytes().left(300)), "Datei zu kurz für 16 Wände"},
        {fileOf(TestMap::grid(1, 1).withVersion(6).bytes()), "Kartenversion 6 eines frühen Editors"},
        {fileOf(TestMap::grid(1, 1).withVersion(12).bytes()), "unbekannte Kartenversion 12"},
        {MapFileBytes{std::nullopt, QByteArray(), QStringLiteral("Datei nicht gefunden")}, "Datei nicht gefunden"},
    };
    for (const auto& b : broken) {
        const QString tip = mapPreviewTip(b.file);
        EXPECT_TRUE(tip.contains(QStringLiteral("Keine lesbare Karte"))) << b.reason;
        EXPECT_TRUE(tip.contains(QString::fromUtf8(b.reason))) << tip.toStdString();
        EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << b.reason;
    }
}

namespace {

// Counts the readings of level files and, when asked, holds each back until released.
class Readings {
public:
    explicit Readings(bool hold = false) : m_state(std::make_shared<State>())
    {
        m_state->hold = hold;
        MapPreviewTip::setReadHook([state = m_state](const QByteArray& path) {
            {
                const QMutexLocker lock(&state->mutex);
                state->paths.append(QFile::decodeName(path).section(u'/', -1));
            }
            if (state->hold) state->gate.acquire();
        });
    }
    ~Readings()
    {
        MapPreviewTip::setReadHook({});
        m_state->hold = false;
        m_state->gate.release(1000);
    }
    void release() { m_state->gate.release(); }
    QStringList files() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->paths;
    }

private:
    struct State {
        std::atomic<bool> hold = false;
        QSemaphore gate;
        QMutex mutex;
        QStringList paths;
    };
    std::shared_ptr<State> m_state;
};

QString tipText() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }

// Rests the mouse on `point` of the list: the tip event the toolkit sends after a pause.
void hoverAt(TFileListBox* list, QPoint point)
{
    QHelpEvent event(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
    QApplication::sendEvent(list->viewport(), &event);
}

void hover(TFileListBox* list, const QString& name)
{
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    hoverAt(list, list->visualItemRect(items.constFirst()).center());
}

// The tip once the reading is over (or after a few seconds).
QString settledTip()
{
    QElapsedTimer timer;
    timer.start();
    while (tipText() == mapPreviewReadingText() && timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return tipText();
}

const QString kReading = QStringLiteral("Vorschau wird gelesen …");

}  // namespace

class PreviewTip : public ::testing::Test {
protected:
    void SetUp() override
    {
        MapPreviewTip::forgetAll();
        game = std::make_unique<GameDir>();
        list = std::make_unique<TFileListBox>();
        list->setGeometry(100, 100, 155, 300);
        list->setItemHeight(13);
        list->setMask(QStringLiteral("*.map"));
        installMapPreviewTip(list.get());
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    void TearDown() override
    {
        QToolTip::hideText();
        list.reset();
        game.reset();
        MapPreviewTip::forgetAll();
    }
    void write(const QString& name, const TestMap& map) { map.write(game->file(name)); }
    void read() { list->setDirectory(QFile::encodeName(game->path())); }

    std::unique_ptr<GameDir> game;
    std::unique_ptr<TFileListBox> list;
};

TEST_F(PreviewTip, ReadsInTheBackgroundWhileTheListGoesOn)
{
    write(QStringLiteral("a.map"), TestMap::grid(3, 2).withSprites(3));
    write(QStringLiteral("b.map"), TestMap::grid(1, 1));
    read();
    Readings readings(true);

    hover(list.get(), QStringLiteral("a.map"));
    EXPECT_EQ(tipText(), kReading);
    // The list answers while the file is being read.
    list->setCurrentRow(1);
    QApplication::processEvents();
    EXPECT_EQ(list->selectedName(), QStringLiteral("b.map"));
    EXPECT_EQ(tipText(), kReading);

    readings.release();
    const QString tip = settledTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Kartenversion 7, 6 Sektoren, 24 Wände, 3 Sprites"))) << tip.toStdString();
    EXPECT_EQ(embeddedImage(tip).size(), QSize(256, 256));

    // Once read, the tip is there at once, without another reading.
    QToolTip::hideText();
    hover(list.get(), QStringLiteral("a.map"));
    EXPECT_EQ(tipText(), tip);
    EXPECT_EQ(readings.files(), QStringList{QStringLiteral("a.map")});
}

TEST_F(PreviewTip, KeptPerFileAndReadAgainOnlyWhenTheFileChanged)
{
    write(QStringLiteral("a.map"), TestMap::grid(1, 1));
    read();
    Readings readings;
    hover(list.get(), QStringLiteral("a.map"));
    EXPECT_TRUE(settledTip().contains(QStringLiteral("1 Sektor,")));

    // Unchanged, it is not read again.
    QToolTip::hideText();
    hover(list.get(), QStringLiteral("a.map"));
    EXPECT_TRUE(tipText().contains(QStringLiteral("1 Sektor,")));
    EXPECT_EQ(readings.files(), QStringList{QStringLiteral("a.map")});

    // Written again in place, it is read again: with the same size and a new modification
    // time, and with the same size and its old modification time put back (as `cp -p` and
    // `unzip -o` do), which only the change time tells.
    const QByteArray path = QFile::encodeName(game->file(QStringLiteral("a.map")));
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    const struct {
        const char* what;
        TestMap map;
        bool keepModified;
        const char* shows;
    } rewrites[] = {
        {"new modification time", TestMap::grid(1, 1).withVersion(8), false, "Kartenversion 8"},
        {"modification time kept", TestMap::grid(1, 1).withVersion(9), true, "Kartenversion 9"},
    };
    QStringList expectedReadings{QStringLiteral("a.map")};
    for (const auto& r : rewrites) {
        SCOPED_TRACE(r.what);
        QThread::msleep(20);  // the kernel's file times move in ticks of a few milliseconds
        write(QStringLiteral("a.map"), r.map);
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          r.keepModified ? before.st_mtim : timespec{1700000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec,
                  r.keepModified);
        QToolTip::hideText();
        hover(list.get(), QStringLiteral("a.map"));
        const QString tip = settledTip();
        EXPECT_TRUE(tip.contains(QString::fromLatin1(r.shows))) << tip.toStdString();
        expectedReadings.append(QStringLiteral("a.map"));
        EXPECT_EQ(readings.files(), expectedReadings);
    }
}

TEST_F(PreviewTip, WarningAndNotAMapLines)
{
    write(QStringLiteral("big.map"), TestMap::grid(50, 40));
    write(QStringLiteral("later.map"), TestMap::grid(2, 2).withVersion(9));
    game->write(QStringLiteral("broken.map"), TestMap::grid(2, 2).bytes().left(300));
    game->write(QStringLiteral("notes.map"), "Hallo Welt\n");
    TestMap faulty = TestMap::grid(2, 2).withSprites(1);
    faulty.sprites[0].sector = 4;
    write(QStringLiteral("faulty.map"), faulty);
    read();
    const struct {
        const char* file;
        const char* line;
        bool picture;
    } cases[] = {
        {"big.map", "2.000 Sektoren (im Originalspiel höchstens 1.024)", true},
        {"later.map", "Kartenversion 9 (das Originalspiel liest nur Version 7)", true},
        {"faulty.map",
         "1 Mangel: Sprite 0 steht in einem Sektor, den es nicht gibt. Das Spiel lädt die Karte trotzdem.", true},
        {"broken.map", "Datei zu kurz für 16 Wände", false},
        {"notes.map", "unbekannte Kartenversion 1819042120", false},
    };
    for (const auto& c : cases) {
        QToolTip::hideText();
        hover(list.get(), QString::fromUtf8(c.file));
        const QString tip = settledTip();
        EXPECT_TRUE(tip.contains(QString::fromUtf8(c.line))) << c.file << ": " << tip.toStdString();
        EXPECT_EQ(tip.contains(QStringLiteral("Keine lesbare Karte")), !c.picture) << c.file;
        EXPECT_EQ(embeddedImage(tip).isNull(), !c.picture) << c.file;
    }
}

// The tip is as wide as its picture, and its lines wrap within that width.
TEST_F(PreviewTip, NoWiderThanItsPicture)
{
    write(QStringLiteral("all.map"), TestMap::grid(64, 33).withSprites(5000).withVersion(9));
    game->write(QStringLiteral("short.map"), TestMap::grid(2, 2).bytes().left(300));
    read();
    for (const char* name : {"all.map", "short.map"}) {
        QToolTip::hideText();
        hover(list.get(), QString::fromLatin1(name));
        const QString tip = settledTip();
        ASSERT_FALSE(tip.isEmpty()) << name;
        QWidget* label = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) label = widget;
        }
        ASSERT_TRUE(label) << name;
        EXPECT_LE(label->width(), 256 + 12) << name;  // the tip's frame and margins
        if (QByteArray(name) == "all.map") {
            EXPECT_EQ(tip.count(QStringLiteral("(im Originalspiel höchstens")), 3);
            EXPECT_GT(label->height(), 256 + 6 * label->fontMetrics().height());  // facts, heading, 4 reasons
        }
    }
}

TEST_F(PreviewTip, AfterTheFileBeingReadOnlyTheLastEntryAskedForIsRead)
{
    for (const char* name : {"a.map", "b.map", "c.map", "d.map"}) write(QString::fromLatin1(name), TestMap::grid(1, 1));
    write(QStringLiteral("e.map"), TestMap::grid(5, 1));
    read();
    Readings readings(true);
    for (const char* name : {"a.map", "b.map", "c.map", "d.map", "e.map"}) {
        hover(list.get(), QString::fromLatin1(name));
        EXPECT_EQ(tipText(), kReading) << name;
    }
    readings.release();
    readings.release();
    EXPECT_TRUE(settledTip().contains(QStringLiteral("5 Sektoren")));
    EXPECT_EQ(readings.files(), (QStringList{QStringLiteral("a.map"), QStringLiteral("e.map")}));
}

TEST_F(PreviewTip, NoTipBesideTheEntriesAndNoneForAVanishedFile)
{
    write(QStringLiteral("a.map"), TestMap::grid(1, 1));
    read();
    hoverAt(list.get(), QPoint(20, 250));  // below the only entry
    EXPECT_FALSE(QToolTip::isVisible());

    ASSERT_TRUE(QFile::remove(game->file(QStringLiteral("a.map"))));
    hover(list.get(), QStringLiteral("a.map"));
    const QString tip = settledTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Keine lesbare Karte"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Datei nicht gefunden")));
}

class PreviewInWindows : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        MapPreviewTip::forgetAll();
        TestMap::grid(2, 2).withSprites(1).write(game->file(QStringLiteral("MYMAP.MAP")));
        ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("floppy")));
        TestMap::grid(3, 1).withVersion(8).write(elsewhere.filePath(QStringLiteral("floppy/TOWER2.MAP")));
        setFloppyRootForTests(QFile::encodeName(elsewhere.filePath(QStringLiteral("floppy"))));
    }
    void TearDown() override
    {
        QToolTip::hideText();
        FormsFixture::TearDown();
        setFloppyRootForTests(QByteArray());
        MapPreviewTip::forgetAll();
    }
    QTemporaryDir elsewhere;
};

TEST_F(PreviewInWindows, MainListAndImportList)
{
    hover(MOXELForm->FileListBox1, QStringLiteral("MYMAP.MAP"));
    EXPECT_TRUE(settledTip().contains(QStringLiteral("Kartenversion 7, 4 Sektoren, 16 Wände, 1 Sprite")));

    MOXELForm->mportClick();
    processEvents(50);
    ASSERT_TRUE(imfroma->isVisible());
    hover(imfroma->FileListBox1, QStringLiteral("TOWER2.MAP"));
    const QString tip = settledTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Kartenversion 8, 3 Sektoren, 12 Wände, 0 Sprites"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Läuft nur mit einem Port")));
}

// The import window's tip is the level list's: the play findings below, their places ringed.
TEST_F(PreviewInWindows, TheImportListsTipShowsThePlayFindings)
{
    TestMap map = TestMap::grid(2, 1, 1000);                         // scaled by 0.12: x 8-248, y 68-188
    map.sprites.push_back(spriteAt(1500, 500, kSectorEffector, 7));  // at (188, 128)
    map.write(elsewhere.filePath(QStringLiteral("floppy/TELE.MAP")));
    MOXELForm->mportClick();
    processEvents(50);
    ASSERT_TRUE(imfroma->isVisible());
    hover(imfroma->FileListBox1, QStringLiteral("TELE.MAP"));
    const QString tip = settledTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("color:#c000c0\">Teleporter ohne Gegenstück: Sprite 0 (Hitag 0)</p>")))
        << tip.toStdString();
    EXPECT_TRUE(ringAt(embeddedImage(tip).convertToFormat(QImage::Format_RGB32), 188, 128));
}

// F5 reads the list again: the row under the mouse may now be another file, so the tip goes,
// and resting the mouse there again shows that file's.
TEST_F(PreviewInWindows, NoStaleTipAfterTheListIsReadAgain)
{
    const QListWidgetItem* item = MOXELForm->FileListBox1->findItems(QStringLiteral("MYMAP.MAP"), Qt::MatchExactly)
                                      .value(0);
    ASSERT_TRUE(item);
    const QPoint point = MOXELForm->FileListBox1->visualItemRect(item).center();
    hoverAt(MOXELForm->FileListBox1, point);
    EXPECT_TRUE(settledTip().contains(QStringLiteral("4 Sektoren")));

    TestMap::grid(5, 1).write(game->file(QStringLiteral("AAA.MAP")));  // now the first row
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    ASSERT_EQ(MOXELForm->FileListBox1->nameAt(0), QByteArray("AAA.MAP"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000)) << tipText().toStdString();

    hoverAt(MOXELForm->FileListBox1, point);
    const QString tip = settledTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("5 Sektoren"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("4 Sektoren")));
}

// Every reading of the list starts it at its top and takes a showing tip away, whether the
// files stayed the same (the rows are kept) or one was added (the rows are filled anew): the
// row under the resting mouse is then another file, and no tip comes until the mouse moves.
TEST_F(PreviewInWindows, EveryReadingStartsAtTheTopWithoutATip)
{
    TFileListBox* list = MOXELForm->FileListBox1;
    for (int n = 1; n <= 60; ++n) {
        TestMap::grid(n, 1).write(game->file(QStringLiteral("L%1.MAP").arg(n, 2, 10, QLatin1Char('0'))));
    }
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_EQ(list->count(), 61);
    QScrollBar* scroll = list->verticalScrollBar();
    for (const bool addFile : {false, true}) {
        SCOPED_TRACE(addFile ? "a file added" : "the same files");
        processEvents(50);
        scroll->setValue(scroll->maximum());
        processEvents(50);
        ASSERT_GT(scroll->value(), 0);
        const QPoint point = list->viewport()->rect().center();
        ASSERT_TRUE(list->itemAt(point));
        const QString below = list->itemAt(point)->text();
        hoverAt(list, point);
        const QString shown = settledTip();
        ASSERT_TRUE(shown.contains(QStringLiteral("Kartenversion 7"))) << shown.toStdString();

        if (addFile) TestMap::grid(1, 2).write(game->file(QStringLiteral("A.MAP")));  // the new first row
        QTest::keyClick(list, Qt::Key_F5);
        EXPECT_EQ(list->count(), addFile ? 62 : 61);
        processEvents(50);
        EXPECT_EQ(scroll->value(), 0);
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000)) << tipText().toStdString();
        processEvents(1000);  // the mouse rests: no tip comes back
        EXPECT_FALSE(QToolTip::isVisible()) << tipText().toStdString();
        const QListWidgetItem* now = list->itemAt(point);
        ASSERT_TRUE(now);
        EXPECT_NE(now->text(), below);

        // The mouse moves: the tip is the row's now under it.
        hoverAt(list, point);
        const QString tip = settledTip();
        const int sectors = now->text().mid(1, 2).toInt();
        EXPECT_TRUE(tip.contains(QStringLiteral(" %1 Sektoren,").arg(sectors))) << tip.toStdString();
        QToolTip::hideText();
        processEvents(400);
    }
}

TEST(MapPreviewText, StartsTooManyStartsAndATextTransfersDamage)
{
    const QString tip = mapPreviewTip(fileOf(TestMap::grid(2, 1).withStarts(7, 0).withStarts(1, 1).bytes()));
    EXPECT_TRUE(tip.contains(QStringLiteral(">Startpunkte: 8 Deathmatch, 2 Koop</p>"))) << tip.toStdString();

    const QString crowded = mapPreviewTip(fileOf(TestMap::grid(2, 1).withStarts(18, 0).bytes()));
    EXPECT_TRUE(crowded.contains(
        QStringLiteral(">19 Deathmatch-Startpunkte: ein Deathmatch bricht beim Laden ab (höchstens 16)</p>")))
        << crowded.toStdString();
    EXPECT_FALSE(crowded.contains(QStringLiteral("trotzdem")));

    const QString damaged = QStringLiteral("Die Datei wurde wohl als Text übertragen: vor jedem Zeilenende steht ein "
                                           "zusätzliches CR. Ohne diese CR ergibt sich eine Karte der Version 7 mit ");
    const struct {
        const char* kind;
        TestMap level;
        bool picture;
    } sentAsTextCases[] = {
        {"no level", levelThatIsNoneAsText(), false},
        {"no wall", levelThatLosesItsWallsAsText(), true},
        {"ten times the faults", levelThatGainsFaultsAsText(), true},
    };
    for (const auto& c : sentAsTextCases) {
        const QString text = mapPreviewTip(fileOf(sentAsText(c.level.bytes())));
        EXPECT_TRUE(text.contains(damaged)) << c.kind << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("trotzdem"))) << c.kind;
        EXPECT_EQ(embeddedImage(text).isNull(), !c.picture) << c.kind;
    }
    const QString sound = mapPreviewTip(fileOf(levelHoldingCrLf().bytes()));
    EXPECT_FALSE(sound.contains(QStringLiteral("übertragen"))) << sound.toStdString();
}

// The play findings below the faults, in magenta, the most serious kinds first: at most three
// lines of a kind and five in all, the rest counted; a lonely SE 0 under the port heading, a
// train without a neighbour under its own heading above it; the deathmatch supply after the
// starts.
TEST(MapPreviewText, PlayFindingsBelowTheFaultsCutToFiveLines)
{
    TestMap map = TestMap::grid(2, 1);
    map.walls[1].nextSector = 0;  // one fault of structure
    for (int s = 0; s < 4; ++s) map.sprites.push_back(spriteAt(-5000 - s, 0, kTestPlayerPicture, 1));  // co-op, outside
    map.sprites.push_back(spriteAt(900, 100, kAmmo, 5));
    map.sprites.push_back(spriteAt(100, 100, kCardReader, 1));  // blue, and no blue card
    map.sprites.push_back(spriteAt(200, 200, kEnemy, 0));       // and no way to end the level
    map.sprites.push_back(spriteAt(300, 300, kSectorEffector, 7));
    map.sprites.push_back(spriteAt(900, 300, kAmmo, 5));
    map.sprites.push_back(spriteAt(400, 400, kSectorEffector, 0));  // lonely
    const QString tip = mapPreviewTip(fileOf(map.bytes()));
    const QList<std::pair<QString, QString>> paragraphs = tipParagraphs(tip);
    const QString magenta = QStringLiteral("margin:0; color:#c000c0");
    QStringList section;
    qsizetype first = -1;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (paragraphs[i].first != magenta) continue;
        if (first < 0) first = i;
        section.append(paragraphs[i].second);
    }
    EXPECT_EQ(section,
              (QStringList{QStringLiteral("Startpunkt in keinem Sektor: Sprite 0"),
                           QStringLiteral("Startpunkt in keinem Sektor: Sprite 1"),
                           QStringLiteral("Startpunkt in keinem Sektor: Sprite 2"), QStringLiteral("… und 1 weitere"),
                           QStringLiteral("Kartenleser ohne Schlüsselkarte: "
                                          "Sprite 5 (blau)"),
                           QStringLiteral("Kein Levelende: kein Nuke-Button, kein Ausgangssektor, kein "
                                          "Ausgangsschalter und kein Endgegner"),
                           QStringLiteral("… und 3 weitere Befunde")}))
        << tip.toStdString();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(paragraphs[first - 1].second.startsWith(QStringLiteral("1 Mangel:")));  // below the faults
    EXPECT_EQ(first + section.size(), paragraphs.size());
    EXPECT_TRUE(tip.contains(QStringLiteral("font-weight:bold\">Läuft nur mit einem Port:</p>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("margin-left:10px\">SE 0 ohne Drehpunkt: Sprite 9 (Hitag 0)</p>")));
    EXPECT_FALSE(tip.contains(QStringLiteral("Startet in keinem Spiel")));
    EXPECT_FALSE(tip.contains(QStringLiteral("Je Deathmatch-Start")));  // the header's start alone
    // Every finding ringed, also those the section leaves out: the last teleporter's, at (300, 300).
    const QImage picture = embeddedImage(tip).convertToFormat(QImage::Format_RGB32);
    const MapOutline outline = outlineOfMap(map);
    ASSERT_EQ(outline.findings.size(), 9);  // all but the level's end
    for (const MapOutlinePlace& place : outline.findings) {
        if (place.beyond) continue;
        EXPECT_TRUE(ringAt(picture, place.at.toPoint().x(), place.at.toPoint().y())) << place.at.x();
    }

    // One left over: in the singular.
    map.sprites[7].picture = 0;
    map.sprites[8].picture = 0;
    const QList<std::pair<QString, QString>> oneLeft = tipParagraphs(mapPreviewTip(fileOf(map.bytes())));
    EXPECT_EQ(oneLeft.constLast().second, QStringLiteral("… und 1 weiterer Befund"));

    TestMap train = TestMap::grid(1, 1).withStarts(1, 0);
    train.sprites.push_back(spriteAt(100, 100, kSectorEffector, 6));
    train.sprites.push_back(spriteAt(300, 300, 22, 0));  // a weapon
    train.sprites.push_back(spriteAt(310, 300, 54, 0));  // armour
    const QList<std::pair<QString, QString>> trainLines = tipParagraphs(mapPreviewTip(fileOf(train.bytes())));
    QStringList texts;
    for (const auto& line : trainLines) texts.append(line.second);
    const qsizetype starts = texts.indexOf(QStringLiteral("Startpunkte: 2 Deathmatch, 1 Koop"));
    ASSERT_GE(starts, 0) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.mid(starts + 1, 3),
              (QStringList{QStringLiteral("Je Deathmatch-Start: 0,5 Waffen, 0,0 Munition, 0,0 Gesundheit, 0,5 Rüstung"),
                           QStringLiteral("Startet in keinem Spiel:"),
                           QStringLiteral("Zug ohne normalen Nachbarsektor: Sprite 1 (SE 6, Sektor 0)")}));
    EXPECT_EQ(trainLines[starts + 2].first, QStringLiteral("margin:0; color:#b00000; font-weight:bold"));
    EXPECT_FALSE(texts.contains(QStringLiteral("Läuft nur mit einem Port:")));
}
