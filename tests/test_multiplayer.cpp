// The multiplayer test window: its design, what each showing loads, the linked track bars,
// the virtual test and the network test with real files and stand-in programs.
#include "FormsFixture.h"
#include "MapWriter.h"

#include "common/config/GameConfig.h"
#include "common/launch/Launcher.h"
#include "common/launch/NativePort.h"
#include "common/netplay/LocalNetCheck.h"
#include "common/maps/MapPreviewReader.h"
#include "units/MOXEL2u.h"
#include "units/multiu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Joins the items into one file's bytes, with a CR LF after each item, the last one included. An
// item is read as a C string, so it ends at its first zero byte.
QByteArray lines(std::initializer_list<const char*> items)
{
    QByteArray bytes;
    for (const char* item : items) bytes += QByteArray(item) + "\r\n";
    return bytes;
}

// The defaults describe a network game for 4 players. `kCfg` lists 2 players instead, so a test
// that sees 4 in the window knows that the count came from commit.dat.
QByteArray commitDat(const char* commType = "3", const char* players = "4")
{
    // The two joined strings are temporaries. They live until the end of this return statement, so
    // their `constData()` pointers stay valid while `lines` copies the bytes.
    return lines({"; network launcher", (QByteArray("COMMTYPE = ") + commType).constData(),
                  (QByteArray("NUMPLAYERS = ") + players).constData(), "COMPORT = 2", "PORTSPEED = 9600",
                  "LAUNCHNAME = \"DUKE3D.EXE\""});
}

// Numbers the macros from 0: line k holds the text "Macro k", which the window shows in edit k +
// 1. Tests swap a single text with `replace("Macro 2", ...)`. This does not touch the key, since
// "CommbatMacro#2" has a # where the text has a blank.
QByteArray macroLines()
{
    QByteArray bytes;
    for (int k = 0; k < kMacroCount; ++k) {
        bytes += "CommbatMacro#" + QByteArray::number(k) + " = \"Macro " + QByteArray::number(k) + "\"\r\n";
    }
    return bytes;
}

// The line with the high bytes is no setting. It is there to show that a rewrite hands on bytes
// outside ASCII as they were. The count of 2 differs from the 4 in `commitDat`, so a rewrite of
// this file can be seen.
const QByteArray kCfg = lines({"[Comm Setup]", "NumberPlayers = 2", "PlayerName = \"Duke\"", "\xE4\x80\x81 kept"}) +
                        macroLines() + lines({"[Screen Setup]", "ScreenMode = 1"});

// Types `text` into `widget` key by key, whatever its characters.
void typeText(QWidget* widget, const QString& text)
{
    // Each event carries the character as its text and no real key code, so letters such as ü, for
    // which the caller would need a key, reach the edit as typed text. The loop goes by UTF-16
    // units, so a character outside the basic plane would arrive in two halves.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// A point on the groove of `bar`, left of its knob.
QPoint leftEndOfGroove(const QSlider* bar)
{
    // The slider's own `initStyleOption` is protected, so the option is filled by hand with what
    // the style needs to lay out the groove. The range, the value and the ticks must match the
    // bar, or the rectangle would be that of another slider.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    option.tickPosition = bar->tickPosition();
    option.tickInterval = bar->tickInterval();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
    // Two pixels inside the groove's left end, at half its height. The point is left of the knob
    // as long as the bar stands well above its minimum; at the minimum the knob itself is there.
    return QPoint(groove.left() + 2, groove.center().y());
}

}  // namespace

// Drives the window through the main window's real button and its own controls, then reads the
// results from the global `MultiPlay`, from the recorded dialogs and from the files in `game`.
// Derived fixtures replace `prepareGameDir` to start from other files.
class MultiPlayer : public FormsFixture {
protected:
    // The level files hold just the word "map" and are no readable levels. That is enough for
    // tests that only pass on a name; tests about starting points write real maps over them.
    void prepareGameDir() override
    {
        for (const char* level : {"MYMAP.MAP", "NEXT.MAP", "my map.map"}) game->write(QString::fromUtf8(level), "map");
        game->write(QStringLiteral("commit.dat"), commitDat());
        game->write(QStringLiteral("duke3d.cfg"), kCfg);
    }

    // Opens the window as the main window's command does, with MYMAP current.
    void open(bool chooseLevel = true)
    {
        // Pass false when the test has chosen the level itself, or wants none; otherwise MYMAP.MAP
        // would replace that choice. A failed assertion in this helper leaves only the helper, and
        // the calling test goes on.
        if (chooseLevel) selectLevel(QStringLiteral("MYMAP.MAP"));
        QTest::mouseClick(MOXELForm->Multi, Qt::LeftButton);
        processEvents();
        ASSERT_TRUE(MultiPlay->isVisible());
    }
    void close()
    {
        // Closes through the window's own button, so the window must be open. Tests call this
        // between showings because the files are loaded when the window appears, not when the
        // command is given again while it is open.
        QTest::mouseClick(MultiPlay->Button2, Qt::LeftButton);
        processEvents();
        ASSERT_FALSE(MultiPlay->isVisible());
    }
    // The arguments the virtual test passes to the game.
    QStringList virtualTestArguments()
    {
        // Presses the virtual test once and returns what the game was given. The old log is
        // removed first, so launches from an earlier call in the same test are not counted. The
        // virtual page stays in front afterwards; a caller that works on another page has to turn
        // back to it.
        const QString game3d = game->installStandIn(QStringLiteral("duke3d.exe"));
        QFile::remove(game3d + QStringLiteral(".log"));
        MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet1);
        QTest::mouseClick(MultiPlay->Button1, Qt::LeftButton);
        const QList<Launch> launched = GameDir::launches(game3d);
        // With no launch, or more than one, the result is a sentence such as "launched 0 times".
        // It matches no expected argument list, so the caller's comparison fails and prints the
        // reason.
        if (launched.size() != 1) return {QStringLiteral("launched %1 times").arg(launched.size())};
        return launched.constFirst().args;
    }
    // The virtual page's value comes first and the network page's second, here and in `bars()`, so
    // the two lists can be compared position by position.
    static QStringList labels() { return {MultiPlay->VirSp->text(), MultiPlay->NetzSp->text()}; }
    static QList<int> bars() { return {MultiPlay->TrackBar1->value(), MultiPlay->TrackBar2->value()}; }
    static QStringList macroTexts()
    {
        // The edits are listed in the order of the macros, so index k of the result belongs to
        // "CommbatMacro#k" in duke3d.cfg.
        QStringList texts;
        for (TEdit* edit : {MultiPlay->Edit1, MultiPlay->Edit2, MultiPlay->Edit3, MultiPlay->Edit4, MultiPlay->Edit5,
                            MultiPlay->Edit6, MultiPlay->Edit7, MultiPlay->Edit8, MultiPlay->Edit9, MultiPlay->Edit10}) {
            texts.append(edit->text());
        }
        return texts;
    }
};

// Checks the window before its first showing. It must not call `open()`: that would load the files
// and turn the design's 5 players into 4 and its COM 3 into COM 2.
TEST_F(MultiPlayer, DesignAsCreated)
{
    EXPECT_EQ(MultiPlay->windowTitle(), QStringLiteral("MultiPlayer Test"));
    EXPECT_EQ(MultiPlay->size(), QSize(512, 400));
    EXPECT_EQ(MultiPlay->PageControl1->count(), 3);
    EXPECT_EQ(MultiPlay->PageControl1->tabText(0), QStringLiteral("Virtuell"));
    EXPECT_EQ(MultiPlay->PageControl1->tabText(1), QStringLiteral("Netzwerk"));
    EXPECT_EQ(MultiPlay->PageControl1->tabText(2), QStringLiteral("Seriell"));
    EXPECT_EQ(MultiPlay->PageControl1->currentWidget(), MultiPlay->TabSheet2);
    EXPECT_FALSE(MultiPlay->KI->isChecked());
    EXPECT_TRUE(MultiPlay->monsters->isChecked());
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("5"), QStringLiteral("5")}));
    EXPECT_EQ(bars(), (QList<int>{5, 5}));
    for (TTrackBar* bar : {MultiPlay->TrackBar1, MultiPlay->TrackBar2}) {
        EXPECT_EQ(bar->minimum(), 2);
        EXPECT_EQ(bar->maximum(), 8);
        EXPECT_EQ(bar->pageStep(), 1);
        EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
    }
    EXPECT_EQ(MultiPlay->ComboBox1->currentText(), QStringLiteral("COM 3"));
    EXPECT_EQ(MultiPlay->ComboBox1->count(), 4);
    // The speed box starts without a choice although it has entries; the one at index 4 is checked
    // next.
    EXPECT_EQ(MultiPlay->ComboBox2->currentText(), QString());
    EXPECT_EQ(MultiPlay->ComboBox2->itemText(4), QStringLiteral("57600"));
    EXPECT_EQ(MultiPlay->Image1->pixmap().size(), QSize(320, 200));

    // Each geometry is relative to the control's parent. Controls on different pages can therefore
    // share one, as the two "Spieler:" labels at 8, 56 do. A null text marks a row whose text is
    // not compared.
    const struct {
        QWidget* widget;
        QRect geometry;
        const char* text;
    } controls[] = {
        {MultiPlay->Lvlabel, {8, 0, 161, 25}, "Level"},
        {MultiPlay->Image1, {184, 8, 321, 201}, nullptr},
        {MultiPlay->PageControl1, {8, 24, 169, 153}, nullptr},
        {MultiPlay->Label4, {8, 184, 50, 16}, "Name :"},
        {MultiPlay->Name, {64, 184, 113, 21}, ""},
        {MultiPlay->Label5, {8, 216, 497, 17}, "Makros (Im Spiel mit Shift + F1 - F10 aufrufen)"},
        {MultiPlay->Label7, {8, 240, 17, 17}, "1."},
        {MultiPlay->Label12, {8, 336, 17, 17}, "5."},
        {MultiPlay->Label13, {264, 240, 17, 17}, "6."},
        {MultiPlay->Label17, {256, 336, 25, 17}, "10."},
        {MultiPlay->Edit1, {24, 240, 225, 21}, ""},
        {MultiPlay->Edit2, {23, 264, 226, 21}, ""},
        {MultiPlay->Edit6, {280, 240, 225, 21}, ""},
        {MultiPlay->Edit10, {279, 336, 226, 21}, ""},
        {MultiPlay->Button2, {8, 368, 497, 25},
         "Ich hab's mir anders überlegt, ich will doch nicht mit anderen spielen."},
        {MultiPlay->KI, {8, 8, 129, 17}, "Künstliche Intelligenz"},
        {MultiPlay->KIHelp, {136, 8, 17, 17}, "?"},
        {MultiPlay->monsters, {8, 32, 129, 17}, "Monster"},
        {MultiPlay->MHelp, {136, 32, 17, 17}, "?"},
        {MultiPlay->Label8, {8, 56, 57, 17}, "Spieler:"},
        {MultiPlay->TrackBar1, {64, 56, 73, 33}, nullptr},
        {MultiPlay->VirSp, {141, 59, 15, 17}, "5"},
        {MultiPlay->Button1, {16, 92, 129, 25}, "Virtuell Testen !"},
        {MultiPlay->Label6, {8, 56, 57, 17}, "Spieler:"},
        {MultiPlay->TrackBar2, {64, 56, 73, 33}, nullptr},
        {MultiPlay->NetzSp, {141, 59, 15, 17}, "5"},
        {MultiPlay->NetzTest, {16, 92, 129, 25}, "Im Netz Testen !"},
        {MultiPlay->Label2, {8, 8, 41, 17}, "Port:"},
        {MultiPlay->ComboBox1, {48, 8, 89, 21}, nullptr},
        {MultiPlay->Button3, {142, 11, 17, 17}, "?"},
        {MultiPlay->Label3, {8, 40, 145, 16}, "Portgeschwindigkeit :"},
        {MultiPlay->ComboBox2, {16, 64, 89, 21}, nullptr},
        {MultiPlay->Button4, {112, 67, 17, 17}, "?"},
        {MultiPlay->SerTest, {16, 92, 129, 25}, "Seriell Testen !"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.text ? c.text : "");
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        if (!c.text) continue;
        // The captions hold umlauts, as in "Künstliche Intelligenz", so the bytes have to be read
        // as UTF-8 before they are compared.
        const QString text = QString::fromUtf8(c.text);
        QString shown;
        // Only the cast that fits the control sets `shown`. A control of some other class leaves
        // it empty, so a row that expects a caption fails instead of passing unnoticed.
        if (auto* label = qobject_cast<QLabel*>(c.widget)) shown = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) shown = button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) shown = edit->text();
        EXPECT_EQ(shown, text);
    }
}

TEST_F(MultiPlayer, CheckMarksAreDarkOnTheirWhiteBoxesBesideWhiteCaptions)
{
    open();
    MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet1);
    // KI is unchecked by design and monsters is checked, so after this line both boxes carry a
    // mark to measure.
    MultiPlay->KI->setChecked(true);
    processEvents();
    for (QCheckBox* box : {MultiPlay->KI, MultiPlay->monsters}) {
        SCOPED_TRACE(box->text().toStdString());
        // The picture is taken from the widget itself, so its pixel 0, 0 is the widget's corner
        // and the indicator's rectangle can be used on it directly. That holds at a device pixel
        // ratio of 1.
        const QImage image = box->grab().toImage();
        QStyleOptionButton option;
        option.initFrom(box);
        // The inside of the white box, within its frame: the mark is the darkest there.
        const QRect inside = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).adjusted(3, 3, -3, -3);
        // With an empty rectangle the loops would not run and `darkest` would stay at 255, which
        // would look like a missing mark. Stopping here names the real cause.
        ASSERT_FALSE(inside.isEmpty());
        // Lightness runs from 0 for black to 255 for white, so the search starts at the lightest
        // value and each darker pixel lowers it.
        int darkest = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
            }
        }
        EXPECT_LT(darkest, 100);
        EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}

TEST_F(MultiPlayer, EachShowingLoadsTheFilesAndTheLevel)
{
    open();
    EXPECT_EQ(MultiPlay->Lvlabel->text(), QStringLiteral("MYMAP"));
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Duke"));
    EXPECT_EQ(MultiPlay->ComboBox1->currentText(), QStringLiteral("COM 2"));
    EXPECT_EQ(MultiPlay->ComboBox2->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(macroTexts().at(0), QStringLiteral("Macro 0"));
    EXPECT_EQ(macroTexts().at(9), QStringLiteral("Macro 9"));
    // The 4 is NUMPLAYERS from commit.dat. The NumberPlayers = 2 in duke3d.cfg does not reach the
    // bars.
    EXPECT_EQ(bars(), (QList<int>{4, 4}));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("4"), QStringLiteral("4")}));
    EXPECT_EQ(multiu::PlayerCountText, QStringLiteral("4"));
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // Edits not written by a network test are discarded by the next showing; the check
    // boxes keep their state.
    MultiPlay->Name->setText(QStringLiteral("changed"));
    MultiPlay->KI->setChecked(true);
    close();
    // The new file has a name but no macro lines. The next showing must therefore empty all ten
    // edits and not leave the texts of the first showing in them.
    game->write(QStringLiteral("duke3d.cfg"), lines({"PlayerName = \"Other\""}));
    open();
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Other"));
    EXPECT_EQ(macroTexts(), QStringList(10, QString()));
    EXPECT_TRUE(MultiPlay->KI->isChecked());
}

// A COMMTYPE of 1 brings the serial page to the front and 3 the network page. With 2 or an empty
// value the page that was in front stays there, which is why "2" is tried from page 0 and from
// page 2.
TEST_F(MultiPlayer, TheCommTypeChoosesThePage)
{
    const struct {
        const char* commType;
        int pageBefore;
        int pageAfter;
    } cases[] = {{"1", 0, 2}, {"3", 0, 1}, {"2", 0, 0}, {"2", 2, 2}, {"", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commType);
        game->write(QStringLiteral("commit.dat"), commitDat(c.commType));
        // Set while the window is still closed, because the showing that follows decides whether
        // this page stays. Setting it afterwards would hide that decision.
        MultiPlay->PageControl1->setCurrentIndex(c.pageBefore);
        open();
        EXPECT_EQ(MultiPlay->PageControl1->currentIndex(), c.pageAfter);
        close();
    }
}

TEST_F(MultiPlayer, OneListedPlayerMovesTheBarsTo2OrShows1WhereTheyStandAt2)
{
    // One player lies below the bars' minimum of 2. On the first showing the value 1 is bounded to
    // 2 and the bars move from 5 to 2, which carries 2 into the labels and the count.
    game->write(QStringLiteral("commit.dat"), commitDat("3", "1"));
    open();  // the bars stood at 5
    EXPECT_EQ(bars(), (QList<int>{2, 2}));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(multiu::PlayerCountText, QStringLiteral("2"));
    close();

    open();  // now they stand at 2 already: nothing moves, the labels show the file's 1
    EXPECT_EQ(bars(), (QList<int>{2, 2}));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // The game gets the count the labels show, not the position of the bars: /q1 although both
    // bars stand at 2.
    EXPECT_EQ(virtualTestArguments(), (QStringList{QStringLiteral("/q1"), QStringLiteral("-map"), QStringLiteral("MYMAP.MAP")}));
}

TEST_F(MultiPlayer, AUserOperationThatCannotMoveTheBarStillSetsTheCount)
{
    // Two showings are needed to reach the starting state. The first moves the bars from 5 to 2;
    // the second finds them at 2 already, so the labels keep the file's 1.
    game->write(QStringLiteral("commit.dat"), commitDat("3", "1"));
    open();
    close();
    open();
    ASSERT_EQ(labels(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // Left and Home both aim at or below the minimum, where the bar already stands. The slider's
    // value does not change, so it reports no new value, and the count still has to follow the
    // user's key.
    const struct {
        const char* name;
        int page;
        Qt::Key key;
    } cases[] = {{"virtual bar, Left", 0, Qt::Key_Left}, {"network bar, Home", 1, Qt::Key_Home}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing the window again loads the 1 from commit.dat, so each case starts from a count
        // of 1 and not from the 2 the case before it has set.
        close();
        open();
        ASSERT_EQ(multiu::PlayerCountText, QStringLiteral("1"));
        MultiPlay->PageControl1->setCurrentIndex(c.page);
        TTrackBar* bar = c.page == 0 ? MultiPlay->TrackBar1 : MultiPlay->TrackBar2;
        QTest::keyClick(bar, c.key);
        EXPECT_EQ(bars(), (QList<int>{2, 2}));
        // Both pages show the new count: the network test writes the other page's label.
        EXPECT_EQ(labels(), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
        EXPECT_EQ(multiu::PlayerCountText, QStringLiteral("2"));
    }
    // A key that is no operation of the bar leaves the count alone.
    close();
    // The cases above left the count at 2. This showing brings back the 1 that the letter key must
    // not change.
    open();
    QTest::keyClick(MultiPlay->TrackBar2, Qt::Key_A);
    EXPECT_EQ(multiu::PlayerCountText, QStringLiteral("1"));
    EXPECT_EQ(virtualTestArguments().value(0), QStringLiteral("/q1"));
}

// The bars are linked in both directions, so each is tried as the one the user moves. The next
// showing sets both back to the file's 4, which gives the second case the same start.
TEST_F(MultiPlayer, EitherBarMovesBothToEight)
{
    const struct {
        const char* name;
        int page;
    } cases[] = {{"virtual bar", 0}, {"network bar", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        MultiPlay->PageControl1->setCurrentIndex(c.page);
        TTrackBar* bar = c.page == 0 ? MultiPlay->TrackBar1 : MultiPlay->TrackBar2;
        // End goes straight to the maximum of 8, from the 4 that the showing loaded.
        QTest::keyClick(bar, Qt::Key_End);
        EXPECT_EQ(bars(), (QList<int>{8, 8}));
        EXPECT_EQ(labels(), (QStringList{QStringLiteral("8"), QStringLiteral("8")}));
        // This call turns to the virtual page and leaves it in front, so the case's own page has
        // to be chosen again before the click that follows.
        EXPECT_EQ(virtualTestArguments().value(0), QStringLiteral("/q8"));
        // A click on the bar left of its knob moves it one step down.
        MultiPlay->PageControl1->setCurrentIndex(c.page);
        // The knob stands at the right end, at 8, so the point near the left end is clear of it.
        // The page step is 1, so a single click gives 7; a larger step would skip values.
        QTest::mouseClick(bar, Qt::LeftButton, {}, leftEndOfGroove(bar));
        EXPECT_EQ(bars(), (QList<int>{7, 7}));
        EXPECT_EQ(labels(), (QStringList{QStringLiteral("7"), QStringLiteral("7")}));
        close();
    }
}

TEST_F(MultiPlayer, UnreadableFilesAtTheFirstShowingLeaveTheDesignValues)
{
    // Removed before the first showing, so no earlier values exist that the window could keep and
    // the design's own values must show.
    QFile::remove(game->file(QStringLiteral("commit.dat")));
    open();
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("Datei nicht gefunden.")});
    EXPECT_EQ(MultiPlay->Lvlabel->text(), QStringLiteral("MYMAP"));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("5"), QStringLiteral("5")}));
    // Nothing has set a count yet: the text is empty while the labels show the design's 5.
    EXPECT_EQ(multiu::PlayerCountText, QString());
    EXPECT_EQ(MultiPlay->ComboBox1->currentText(), QStringLiteral("COM 3"));
    // The name stays empty although duke3d.cfg is there and holds "Duke". One unreadable file is
    // enough to keep the values of both out of the window.
    EXPECT_EQ(MultiPlay->Name->text(), QString());
    // The virtual test takes the count the bars stand at, which the labels show.
    EXPECT_EQ(virtualTestArguments(),
              (QStringList{QStringLiteral("/q5"), QStringLiteral("-map"), QStringLiteral("MYMAP.MAP")}));
    // The press itself filled the empty count with the bars' 5, without moving a bar or changing a
    // label.
    EXPECT_EQ(multiu::PlayerCountText, QStringLiteral("5"));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("5"), QStringLiteral("5")}));

    // A bar moved later sets the count as always.
    MultiPlay->PageControl1->setCurrentIndex(0);
    // One step to the right of the design's 5 gives 6, and the next test passes it on as /q6.
    QTest::keyClick(MultiPlay->TrackBar1, Qt::Key_Right);
    EXPECT_EQ(virtualTestArguments().value(0), QStringLiteral("/q6"));
}

TEST_F(MultiPlayer, UnreadableFilesLaterKeepThePreviousValues)
{
    // This showing loads both files and so provides the previous values, Duke and 4 players, that
    // the failing one has to keep.
    open();
    close();
    QFile::remove(game->file(QStringLiteral("duke3d.cfg")));
    selectLevel(QStringLiteral("NEXT.MAP"));
    // The level was chosen just above; `open()` with its default would go back to MYMAP.
    open(false);
    EXPECT_EQ(dialogs->errors.size(), 1);
    // The level's name does not depend on the two files, so it changes even when reading one of
    // them fails.
    EXPECT_EQ(MultiPlay->Lvlabel->text(), QStringLiteral("NEXT"));
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Duke"));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("4"), QStringLiteral("4")}));
    EXPECT_EQ(multiu::PlayerCountText, QStringLiteral("4"));
}

TEST_F(MultiPlayer, VirtualTestParameters)
{
    // The parameters keep a strict order: /m when monsters are off, then /q with the count, then
    // /a when KI is on, then -map with the level. A level name with a blank has to arrive as one
    // argument, and with no level chosen only the ending ".MAP" is left.
    const struct {
        bool monsters;
        bool ki;
        const char* level;  // nullptr: none chosen
        QStringList args;
    } cases[] = {
        {true, false, "MYMAP.MAP", {"/q4", "-map", "MYMAP.MAP"}},
        {false, true, "MYMAP.MAP", {"/m", "/q4", "/a", "-map", "MYMAP.MAP"}},
        {false, false, "MYMAP.MAP", {"/m", "/q4", "-map", "MYMAP.MAP"}},
        {true, true, "MYMAP.MAP", {"/q4", "/a", "-map", "MYMAP.MAP"}},
        {true, false, "my map.map", {"/q4", "-map", "my map.map"}},
        {true, false, nullptr, {"/q4", "-map", ".MAP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "no level");
        if (c.level) {
            selectLevel(QString::fromUtf8(c.level));
        } else {
            // Empties the program's current level name directly. `open(false)` below then shows
            // the window without choosing one again.
            LevelName.clear();
        }
        open(false);
        // Both boxes are set in each case, because they keep their state from one showing to the
        // next and would otherwise carry over the previous case's values.
        MultiPlay->monsters->setChecked(c.monsters);
        MultiPlay->KI->setChecked(c.ki);
        EXPECT_EQ(virtualTestArguments(), c.args);
        close();
    }
}

TEST_F(MultiPlayer, NetworkTestRewritesBothFilesAndStartsTheLauncherInTheLevelDirectory)
{
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    open();
    MultiPlay->PageControl1->setCurrentIndex(1);
    // One step down from the 4 that commit.dat lists, so a 3 in the rewritten files proves that
    // they took the count from the bar.
    QTest::keyClick(MultiPlay->TrackBar2, Qt::Key_Left);
    MultiPlay->Name->clear();
    // The ü has to go through `typeText`. In the file it must become the single Latin-1 byte FC,
    // as the expected text further down spells it.
    typeText(MultiPlay->Name, QStringLiteral("Jürgen"));
    MultiPlay->Edit3->clear();
    // A semicolon and double quotes inside a macro are the hard case: the text must stand in the
    // file exactly as typed, without being cut at the semicolon or at an inner quote.
    QTest::keyClicks(MultiPlay->Edit3, QStringLiteral("hi; there \"you\""));
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);

    const QList<Launch> launched = GameDir::launches(commit);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].args, (QStringList{QStringLiteral("-map"), QStringLiteral("MYMAP.MAP")}));
    EXPECT_EQ(launched[0].cwd, game->path());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    // Compared with `commitDat()` only NUMPLAYERS differs. The comment line, the quoted program
    // name and the line order must come through a rewrite unchanged.
    EXPECT_EQ(game->read(QStringLiteral("commit.dat")),
              lines({"; network launcher", "COMMTYPE = 3", "NUMPLAYERS = 3", "COMPORT = 2", "PORTSPEED = 9600",
                     "LAUNCHNAME = \"DUKE3D.EXE\""}));
    QByteArray macros = macroLines();
    // Edit3 belongs to macro 2, since the file counts from 0 and the edits from 1.
    macros.replace("Macro 2", "hi; there \"you\"");
    EXPECT_EQ(game->read(QStringLiteral("duke3d.cfg")),
              lines({"[Comm Setup]", "NumberPlayers = 3", "PlayerName = \"J\xFCrgen\"", "\xE4\x80\x81 kept"}) + macros +
                  lines({"[Screen Setup]", "ScreenMode = 1"}));
    // Neither commit.da2 nor duke3d.cf2 may lie beside the two files once the test has started.
    EXPECT_FALSE(game->exists(QStringLiteral("commit.da2")));
    EXPECT_FALSE(game->exists(QStringLiteral("duke3d.cf2")));
}

TEST_F(MultiPlayer, FilesSavedOnLinuxAreReadAndWrittenBackWithTheirLineFeeds)
{
    // Takes its bytes by value, because `QByteArray::replace` changes the array it is called on;
    // `kCfg` and the other arguments stay as they are.
    const auto withLineFeeds = [](QByteArray bytes) { return bytes.replace("\r\n", "\n"); };
    // The 6 differs from the default 4 and from the 2 in duke3d.cfg, so the labels show that a
    // file with bare line feeds was really read.
    game->write(QStringLiteral("commit.dat"), withLineFeeds(commitDat("3", "6")));
    game->write(QStringLiteral("duke3d.cfg"), withLineFeeds(kCfg));
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    open();
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Duke"));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("6"), QStringLiteral("6")}));
    EXPECT_EQ(macroTexts().constFirst(), QStringLiteral("Macro 0"));
    EXPECT_EQ(macroTexts().constLast(), QStringLiteral("Macro 9"));

    MultiPlay->Name->setText(QStringLiteral("Nukem"));
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    EXPECT_EQ(GameDir::launches(commit).size(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    // The count was not touched, so the rewritten commit.dat must equal the one put there, byte
    // for byte. A single added carriage return would fail this.
    EXPECT_EQ(game->read(QStringLiteral("commit.dat")), withLineFeeds(commitDat("3", "6")));
    // Two lines differ: the name typed above, and the count, which goes from 2 to the 6 read from
    // commit.dat.
    EXPECT_EQ(game->read(QStringLiteral("duke3d.cfg")),
              withLineFeeds(QByteArray(kCfg).replace("NumberPlayers = 2", "NumberPlayers = 6")
                                .replace("PlayerName = \"Duke\"", "PlayerName = \"Nukem\"")));
}

TEST_F(MultiPlayer, NetworkTestRefusalsAndReadOnlyFiles)
{
    // Has the count and the name but no macro line, so there is no place to write the ten macros
    // to.
    const QByteArray incomplete = lines({"NumberPlayers = 2", "PlayerName = \"Duke\""});
    // The first two rows are refusals: a message, no launch, both files untouched. In the last row
    // duke3d.cfg cannot be written, yet the launcher still starts after the message and commit.dat
    // is rewritten. The Ō in the second row's name has no Latin-1 byte.
    const struct {
        const char* name;
        QByteArray cfg;
        bool readOnly;
        QString typedName;
        QString messagePart;
        bool launched;
        bool cfgUnchanged;
    } cases[] = {
        {"macros missing", incomplete, false, QStringLiteral("Duke"), QStringLiteral("\"CommbatMacro\""), false, true},
        {"a name the files cannot hold", kCfg, false, QStringLiteral("Ōkami"), QStringLiteral("im Namen"), false, true},
        {"read-only duke3d.cfg", kCfg, true, QStringLiteral("Duke"),
         QStringLiteral("Fehler beim schreiben in Duke3D.cfg. Datei oder Datenträger schreibgeschützt?"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
        dialogs->messages.clear();
        // Gives write permission back before the case writes its own bytes, so a row after a
        // read-only one could still replace the file.
        QFile::setPermissions(game->file(QStringLiteral("duke3d.cfg")), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(game->file(QStringLiteral("duke3d.cf2")));
        // COMMTYPE 1 is the telltale. The bars keep the 4 that the file lists, so the count would
        // look the same after a rewrite; only the change of COMMTYPE shows that the network test
        // has written the file.
        game->write(QStringLiteral("commit.dat"), commitDat("1"));
        game->write(QStringLiteral("duke3d.cfg"), c.cfg);
        if (c.readOnly) game->makeReadOnly(QStringLiteral("duke3d.cfg"));
        open();
        MultiPlay->Name->setText(c.typedName);
        // With COMMTYPE 1 the window opens on its serial page, so the network page has to be
        // brought to the front before its button can be clicked.
        MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet2);
        QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].contains(c.messagePart)) << dialogs->messages[0].toStdString();
        if (c.launched) {
            EXPECT_EQ(GameDir::launches(commit).size(), 1);
        } else {
            EXPECT_TRUE(GameDir::neverLaunched(commit));
        }
        EXPECT_EQ(game->read(QStringLiteral("duke3d.cfg")) == c.cfg, c.cfgUnchanged);
        // commit.dat is expected to change exactly when the launcher was started; in a refused
        // case it must still equal what was written above.
        EXPECT_EQ(game->read(QStringLiteral("commit.dat")) == commitDat("1"), !c.launched);
        close();
    }
}

// Covers both sides of the limits: texts that come from the file are longer than the 10 and 33
// characters allowed for typing and must survive, while typed ones stop there.
TEST_F(MultiPlayer, MaximumLengthsLimitTypingOnly)
{
    const QByteArray longName = "PlayerName = \"A name much longer than ten\"\r\n";
    const QString longMacro = QStringLiteral("A macro that is much longer than thirty-three characters");
    QByteArray cfg = lines({"NumberPlayers = 2"}) + longName + macroLines();
    cfg.replace("Macro 0", longMacro.toLatin1());
    game->write(QStringLiteral("duke3d.cfg"), cfg);
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    open();
    // `QLineEdit::setMaxLength` would also cut a text set by the program, down to 10 characters
    // here. The 27 characters must be shown whole, or the next network test would write a
    // shortened name to the file.
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("A name much longer than ten"));
    EXPECT_EQ(MultiPlay->Edit1->text(), longMacro);
    // Pressed without any edit, so the long name and the long macro must go back into the file as
    // they were read.
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    ASSERT_EQ(GameDir::launches(commit).size(), 1);
    EXPECT_TRUE(game->read(QStringLiteral("duke3d.cfg")).contains(longName));
    EXPECT_TRUE(game->read(QStringLiteral("duke3d.cfg")).contains(longMacro.toLatin1()));

    // Typing cannot make a text longer than the limit, or a longer text longer still;
    // shortening works.
    QTest::keyClick(MultiPlay->Name, Qt::Key_End);
    // The text has 27 characters, far above the limit of 10, so none of the three letters may be
    // taken. The existing characters must not be cut either.
    QTest::keyClicks(MultiPlay->Name, QStringLiteral("xyz"));
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("A name much longer than ten"));
    QTest::keyClick(MultiPlay->Name, Qt::Key_Backspace);
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("A name much longer than te"));
    MultiPlay->Name->setText(QString());
    // Twelve digits are typed; the first ten stay and the last two are dropped.
    QTest::keyClicks(MultiPlay->Name, QStringLiteral("123456789012"));
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("1234567890"));
    MultiPlay->Edit2->setText(QString());
    // Forty letters against the macro limit of 33, so the last seven are dropped.
    QTest::keyClicks(MultiPlay->Edit2, QString(40, u'm'));
    EXPECT_EQ(MultiPlay->Edit2->text(), QString(33, u'm'));
}

TEST_F(MultiPlayer, HelpMessages)
{
    open();
    // Each row names the page its button is on, because the click needs that page in front.
    const struct {
        QPushButton* button;
        int page;
        const char* message;
    } cases[] = {
        {MultiPlay->KIHelp, 0,
         "Wenn dieses Feld aktiviert ist, laufen die Virtuellen Netzwerkspieler durch die Gegend und ballern auf alles "
         "was lebt. Ist das Feld nicht angekreuzt, stehen sie nur auf ihrer Position und glotzen in der Gegend herrum "
         "(gut zum Abchecken der MultiPlayer-Positions)."},
        {MultiPlay->MHelp, 0, "Hier können Sie (zum Testen) Alle Monster ausschalten (=DNMONSTERS im Spiel)"},
        {MultiPlay->Button3, 2,
         "Na wenn das nicht eindeutig ist ! Hier soll stehen an welchem Seriellen Port der andere Rechner hängt."},
        {MultiPlay->Button4, 2,
         "Und hier kann die Portgeschwindigkeit erhöht werden. 9600 Baud sind für Duke3D völlig ausreichend, im "
         "Normalfall sollte hier auch nichts verändert werden."},
    };
    for (const auto& c : cases) {
        dialogs->messages.clear();
        MultiPlay->PageControl1->setCurrentIndex(c.page);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(dialogs->messages, QStringList{QString::fromUtf8(c.message)});
    }
    dialogs->messages.clear();
    QTest::mouseClick(MultiPlay->SerTest, Qt::LeftButton);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(MultiPlayer, TheButtonAndEscClose)
{
    open();
    close();
    open();
    // The window has to be active so that the edit can take the focus. Esc is then pressed inside
    // a text field, which must not keep the key from closing the window.
    activate(MultiPlay);
    MultiPlay->Edit4->setFocus();
    QTest::keyClick(MultiPlay->Edit4, Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(MultiPlay->isVisible());
}

TEST_F(MultiPlayer, ChoosingItAgainWhileOpenOnlyRelabelsTheLevel)
{
    open();
    // The typed name and the new file below disagree on purpose. If the command loaded the files
    // again, "new" would replace "typed".
    MultiPlay->Name->setText(QStringLiteral("typed"));
    game->write(QStringLiteral("duke3d.cfg"), lines({"PlayerName = \"new\""}));
    activate(MOXELForm);
    selectLevel(QStringLiteral("NEXT.MAP"));
    // Goes through the menu action while the window is already open. Only the level's label may
    // change, and the main window stays the active one.
    MOXELForm->AufMultiplayertesten1->trigger();
    processEvents();
    EXPECT_EQ(MultiPlay->Lvlabel->text(), QStringLiteral("NEXT"));
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("typed"));
    EXPECT_EQ(QApplication::activeWindow(), MOXELForm);
}

TEST_F(MultiPlayer, TabOrderOfTheNetworkPage)
{
    open();
    activate(MultiPlay);
    MultiPlay->PageControl1->setCurrentIndex(1);
    MultiPlay->Button2->setFocus();
    // Notes the widget with the focus before each Tab. The loop's 16 rounds match the 16 entries
    // of `expected`, so adding a control to the tab order means changing both.
    QList<QWidget*> visited;
    for (int i = 0; i < 16; ++i) {
        visited.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Only the page in front takes part: its test button, bar and check box stand between the page
    // tabs and the name, and no control of the other two pages appears.
    const QList<QWidget*> expected{MultiPlay->Button2,  MultiPlay->PageControl1->findChild<QTabBar*>(),
                                   MultiPlay->NetzTest, MultiPlay->TrackBar2,
                                   MultiPlay->AlleHier, MultiPlay->Name,
                                   MultiPlay->Edit1,    MultiPlay->Edit2,
                                   MultiPlay->Edit3,    MultiPlay->Edit4,
                                   MultiPlay->Edit5,    MultiPlay->Edit6,
                                   MultiPlay->Edit7,    MultiPlay->Edit8,
                                   MultiPlay->Edit9,    MultiPlay->Edit10};
    EXPECT_EQ(visited, expected);
}

// The keyboard's way to the network test: from the close button Tab to the page tabs, Tab to
// the test button, Space presses it; the box for every player on this computer stays as it was.
TEST_F(MultiPlayer, FromThePageTabsTabReachesTheNetworkTest)
{
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    open();
    activate(MultiPlay);
    MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet2);
    MultiPlay->Button2->setFocus();
    QTest::keyClick(MultiPlay->Button2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), MultiPlay->PageControl1->findChild<QTabBar*>());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), MultiPlay->NetzTest);
    QTest::keyClick(MultiPlay->NetzTest, Qt::Key_Space);
    // Must stay unchecked: with the box checked the same button would run the test on this
    // computer instead of starting commit.exe.
    EXPECT_FALSE(MultiPlay->AlleHier->isChecked());
    const QList<Launch> launched = GameDir::launches(commit);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].args, (QStringList{QStringLiteral("-map"), QStringLiteral("MYMAP.MAP")}));
}

TEST_F(MultiPlayer, TheMainMenuShortcutsActHereToo)
{
    open();
    activate(MultiPlay);
    MultiPlay->Edit1->setFocus();
    // With the cursor before the first letter, Delete would turn "Macro 0" into "acro 0" if the
    // edit took the key. The unchanged text below therefore shows that the menu's shortcut got it.
    MultiPlay->Edit1->setCursorPosition(0);
    QSignalSpy deleteLevel(MOXELForm->Lschen1, &QAction::triggered);
    QTest::keyClick(MultiPlay->Edit1, Qt::Key_Delete);
    processEvents();
    EXPECT_EQ(deleteLevel.count(), 1);
    EXPECT_EQ(MultiPlay->Edit1->text(), QStringLiteral("Macro 0"));
}

// ---- Every player on this computer ---------------------------------------------------------

TEST_F(MultiPlayer, TheLocalTestCheckBoxIsWhiteUncheckedAndKeepsItsStateBetweenShowings)
{
    QCheckBox* box = MultiPlay->AlleHier;
    EXPECT_EQ(box->parentWidget(), MultiPlay->TabSheet2);
    EXPECT_EQ(box->text(), QStringLiteral("Alle auf diesem Rechner"));
    EXPECT_EQ(box->geometry().topLeft(), QPoint(8, 8));
    EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Wide enough for its text beside the box, and inside the page.
    QStyleOptionButton option;
    option.initFrom(box);
    // The room the style needs before the text: the box itself plus the gap after it. Adding the
    // caption's width gives the least width at which nothing is cut.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    EXPECT_GE(box->width(), indicator + box->fontMetrics().horizontalAdvance(box->text()));
    EXPECT_LE(box->geometry().right(), MultiPlay->TabSheet2->width());
    open();
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    close();
    open();
    EXPECT_TRUE(box->isChecked());
}

namespace {

// Replaces the file's whole content and makes it executable for its owner. If the file can't be
// opened, the assertion leaves only this helper and the calling test goes on.
void writeProgramFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A DOS program, and a script carrying Levrado's file mark as its wrappers for the port do.
QByteArray dosProgram() { return QByteArray("MZ") + QByteArray(0x3e, '\0'); }
// The mark stands in the script's second line, after the interpreter line. Tests write these bytes
// as duke3d.exe or commit.exe to make that program count as the port.
QByteArray portWrapperScript()
{
    return QByteArrayLiteral("#!/bin/sh\n# Levrado-Datei 1.0: a wrapper for the port.\n");
}

// A level of two rooms with 8 deathmatch and 8 co-op starts and, in its first room, a sprite
// of `picture` with `lowTag`.
TestMap levelWith(int picture, int lowTag)
{
    // The seven added starts of each kind and the one in the map's header make 8 deathmatch and 8
    // co-op starts.
    TestMap map = TestMap::grid(2, 1).withStarts(7, 0).withStarts(7, 1);
    TestSprite sprite;
    sprite.x = 300;
    sprite.y = 300;
    sprite.picture = picture;
    sprite.lowTag = lowTag;
    // Added last, so that `sprites.back()` returns just this sprite; the train's map below fetches
    // it that way.
    map.sprites.push_back(sprite);
    return map;
}

}  // namespace

// When the program a page starts does not start the level, its line says so in red in place
// of the count: the DOS game a level with a lonely SE 0, a port one whose header's start lies
// in no sector, no game one with a train without a plain neighbour. The page's program is
// told as the test finds it: the game on "Virtuell", the network launcher on "Netzwerk".
TEST_F(MultiPlayer, TheStartLinesSayWhenThePagesProgramDoesNotStartTheLevel)
{
    MapPreviewReader::forgetAll();
    constexpr int kSectorEffector = 1;
    levelWith(kSectorEffector, 0).write(game->file(QStringLiteral("MYMAP.MAP")));  // a lonely SE 0
    // The same rooms and starts, but with an ordinary sprite in place of the effector. The moved
    // start below is then the only reason for a program not to start the level.
    TestMap away = levelWith(0, 0);
    away.startX = -5000;  // the header's start in no sector
    away.write(game->file(QStringLiteral("NEXT.MAP")));
    // Five players against 8 starts of each kind: the count alone never turns a line red here, so
    // red can only come from a program that does not start the level.
    game->write(QStringLiteral("commit.dat"), commitDat("3", "5"));
    // The game is the DOS program and the launcher the port's wrapper, so one level can fail on
    // the one page and pass on the other at the same time.
    writeProgramFile(game->file(QStringLiteral("duke3d.exe")), dosProgram());
    writeProgramFile(game->file(QStringLiteral("commit.exe")), portWrapperScript());
    const auto colour = [](const QLabel* line) { return line->palette().color(QPalette::WindowText); };
    const QColor red(255, 0, 0);
    const QColor white(Qt::white);
    // Makes a change while the main window is active and then returns to the test window, whose
    // activation makes it look at the files again. The reading happens in the background, so the
    // helper waits up to 5 seconds for both lines together; a moment when only one has changed
    // does not count.
    const auto showsAfterActivation = [&](const std::function<void()>& change, const QString& virtualLine,
                                          const QString& networkLine) {
        activate(MOXELForm);
        change();
        activate(MultiPlay);
        const bool shown = QTest::qWaitFor(
            [&] { return MultiPlay->VirStarts->text() == virtualLine && MultiPlay->NetzStarts->text() == networkLine; },
            5000);
        EXPECT_TRUE(shown) << MultiPlay->VirStarts->text().toStdString() << " | "
                           << MultiPlay->NetzStarts->text().toStdString();
    };

    open();
    // Waits for any text at all and leaves the exact comparison to the next line, so a wrong text
    // is printed and not just reported as a timeout.
    EXPECT_TRUE(QTest::qWaitFor([] { return !MultiPlay->VirStarts->text().isEmpty(); }, 5000));
    EXPECT_EQ(MultiPlay->VirStarts->text(), QStringLiteral("DOS-Spiel startet nicht"));
    EXPECT_EQ(colour(MultiPlay->VirStarts), red);
    EXPECT_EQ(MultiPlay->NetzStarts->text(), QStringLiteral("Startpunkte: 8 DM, 8 Koop"));
    EXPECT_EQ(colour(MultiPlay->NetzStarts), white);

    // The port's wrapper as the game: the count.
    showsAfterActivation([&] { writeProgramFile(game->file(QStringLiteral("duke3d.exe")), portWrapperScript()); },
                         QStringLiteral("Startpunkte: 8 DM"), QStringLiteral("Startpunkte: 8 DM, 8 Koop"));
    EXPECT_EQ(colour(MultiPlay->VirStarts), white);

    // The header's start in no sector: neither wrapper starts it.
    showsAfterActivation(
        [&] {
            // Choosing the level alone is not enough: the window keeps its own level until the
            // command is given again, so the action is triggered as part of the change.
            selectLevel(QStringLiteral("NEXT.MAP"));
            MOXELForm->AufMultiplayertesten1->trigger();
        },
        QStringLiteral("Port startet nicht"), QStringLiteral("Port startet nicht"));
    EXPECT_EQ(colour(MultiPlay->VirStarts), red);
    EXPECT_EQ(colour(MultiPlay->NetzStarts), red);

    // The DOS game starts it; a game that is not there counts as the DOS game too.
    showsAfterActivation([&] { writeProgramFile(game->file(QStringLiteral("duke3d.exe")), dosProgram()); },
                         QStringLiteral("Startpunkte: 8 DM"), QStringLiteral("Port startet nicht"));
    EXPECT_EQ(colour(MultiPlay->VirStarts), white);
    // Without commit.exe the network page is judged as the DOS game, which does start this level,
    // so the red text gives way to the count.
    showsAfterActivation([&] { QFile::remove(game->file(QStringLiteral("commit.exe"))); },
                         QStringLiteral("Startpunkte: 8 DM"), QStringLiteral("Startpunkte: 8 DM, 8 Koop"));

    // A train without a plain neighbour (a room of its own): no game starts the level.
    showsAfterActivation(
        [&] {
            // A grid of one room, so the train has no neighbour at all. The starts are the same 8
            // and 8 as before.
            TestMap train = TestMap::grid(1, 1).withStarts(7, 0).withStarts(7, 1);
            // Borrows the effector sprite with low tag 6 from a map made just for this.
            // `push_back` copies it before that temporary map is gone.
            train.sprites.push_back(levelWith(kSectorEffector, 6).sprites.back());
            train.write(game->file(QStringLiteral("NEXT.MAP")));
            // The launcher was removed in the step before. Putting the wrapper back gives one page
            // the DOS game and the other the port, and both must now say that no game starts the
            // level.
            writeProgramFile(game->file(QStringLiteral("commit.exe")), portWrapperScript());
        },
        QStringLiteral("Startet in keinem Spiel"), QStringLiteral("Startet in keinem Spiel"));
    EXPECT_EQ(colour(MultiPlay->VirStarts), red);
    EXPECT_EQ(colour(MultiPlay->NetzStarts), red);

    // Each text fits its line.
    for (const char* text :
         {"DOS-Spiel startet nicht", "Port startet nicht", "Startet in keinem Spiel", "Startpunkte: 16 DM, 16 Koop"}) {
        // Each text is measured on both lines, since either page can show any refusal. The longest
        // count tried has two digits for both kinds.
        for (QLabel* line : {MultiPlay->VirStarts, MultiPlay->NetzStarts}) {
            EXPECT_EQ(line->width(), 150);
            EXPECT_LE(line->fontMetrics().horizontalAdvance(QString::fromUtf8(text)), line->width()) << text;
        }
    }
    MapPreviewReader::forgetAll();
}

// Tests the network button with "Alle auf diesem Rechner" checked. PATH is narrowed to a directory
// inside the game directory, so a program such as dosbox is found only when the test has put it
// there, whatever is installed on the computer.
class LocalTest : public MultiPlayer {
protected:
    void SetUp() override
    {
        // The base has to run first, because it provides `game`, which the next lines use for the
        // program directory.
        MultiPlayer::SetUp();
        // Kept before PATH is replaced. The variable belongs to the whole process, so without
        // giving it back the tests that follow would search the narrowed directory.
        savedPath = qgetenv("PATH");
        programs = game->file(QStringLiteral("programme"));
        ASSERT_TRUE(QDir().mkpath(programs));
        netTest = game->installStandIn(QStringLiteral("levrado-netztest"), programs);
        setLocalNetTestProgramForTests(QFile::encodeName(netTest));
        qputenv("PATH", QFile::encodeName(programs));
    }
    void TearDown() override
    {
        // Undone before the base's own clean-up, so that neither PATH nor the test program's path
        // points into this test's directory once it is over.
        qputenv("PATH", savedPath);
        setLocalNetTestProgramForTests({});
        MultiPlayer::TearDown();
    }
    void writeProgram(const QString& path, const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void portWrapper() const
    {
        // The marker stands on the script's second line; it is what sets the port's wrapper apart
        // from another native program, which the refusals below reject.
        writeProgram(game->file(QStringLiteral("commit.exe")), "#!/bin/sh\n" + QByteArray(kPortWrapperMarker) + "\n");
    }
    void dosLauncher() const
    {
        // MZ and 0x3e zero bytes make 64 bytes, the length of a DOS header. The field at 0x3c,
        // where a Windows program keeps the offset of its PE header, is zero, so this remains a
        // plain DOS program.
        QByteArray mz("MZ");
        mz.append(0x3e, '\0');
        // Written in capitals, so tests can tell whether messages and arguments use the spelling
        // in the directory or the lower-case name the program asks for.
        game->write(QStringLiteral("COMMIT.EXE"), mz);
    }
    // An executable that does nothing is enough: it has to be found on PATH, and its path is
    // handed to the test program.
    void dosBox() const { writeProgram(programs + QStringLiteral("/dosbox"), "#!/bin/sh\n"); }
    // Checks the box and presses the test with three players.
    void pressLocalTest()
    {
        // The button, the check box and the bar are all on this page, so it comes first. Three
        // players differ from commit.dat's 4 and duke3d.cfg's 2, so a rewrite shows in both files.
        MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet2);
        MultiPlay->AlleHier->setChecked(true);
        MultiPlay->TrackBar2->setValue(3);
        QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    }

    QByteArray savedPath;
    QString programs;
    QString netTest;
};

TEST_F(LocalTest, EachRefusalWritesNothingAndStartsNothing)
{
    // Built up to be recognised as a Windows program: MZ and 0x3a zeros fill 60 bytes, so the next
    // four bytes lie at offset 0x3c. They hold 0x40 in little-endian order, which is 64, and the
    // PE signature follows at exactly that offset.
    QByteArray windowsProgram("MZ");
    windowsProgram.append(0x3a, '\0');
    // The length is given because the literal holds zero bytes; read as a C string it would end
    // after its first byte.
    windowsProgram.append(QByteArray("\x40\0\0\0", 4));
    windowsProgram.append(QByteArray("PE\0\0", 4));
    windowsProgram.append(64, '\0');
    // Each row leaves one thing missing or wrong and the rest in order, so its message can have a
    // single cause. `prepare` runs once the window is open, and the state it starts from is set up
    // anew at the top of the loop.
    const struct {
        const char* what;
        std::function<void()> prepare;
        bool chooseLevel;
        QString message;
    } cases[] = {
        {"no level chosen", [this] { portWrapper(); }, false, noLevelForLocalTestMessage()},
        {"the level's file gone",
         [this] {
             // The launcher is there, so the missing level file is the only reason left to refuse.
             // The file is removed after the window has already taken its name.
             portWrapper();
             QFile::remove(game->file(QStringLiteral("MYMAP.MAP")));
         },
         true, levelFileMissingMessage(QStringLiteral("MYMAP.MAP"))},
        {"no network launcher", [] {}, true, programNotFoundMessage(QStringLiteral("commit.exe"))},
        // The same second line as the launcher's box: how to put the port's wrappers here.
        {"no network launcher, the port there", [this] { game->installStandIn(QStringLiteral("eduke32"), programs); },
         true,
         programNotFoundMessage(QStringLiteral("commit.exe")) + u'\n' +
             readyPortLine(game->pathBytes(), installedEinrichten(QFile::encodeName(programs)))},
        {"a Windows program", [this, &windowsProgram] { game->write(QStringLiteral("commit.exe"), windowsProgram); },
         true, windowsLauncherMessage()},
        {"another native program", [this] { game->installStandIn(QStringLiteral("commit.exe")); }, true,
         foreignNativeLauncherMessage(game->file(QStringLiteral("commit.exe")))},
        // Named as the directory spells it.
        {"the DOS program without DOSBox", [this] { dosLauncher(); }, true,
         dosBoxMissingMessage(QStringLiteral("COMMIT.EXE"))},
        {"no levrado-netztest",
         [this] {
             // Removes the test program after the loop has installed it, while the level and the
             // launcher are both in order.
             portWrapper();
             QFile::remove(netTest);
         },
         true, localNetTestProgramMissingMessage(netTest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both spellings are removed, since they are two different files where names are
        // case-sensitive. A launcher left from the row before would otherwise decide this one.
        QFile::remove(game->file(QStringLiteral("commit.exe")));
        QFile::remove(game->file(QStringLiteral("COMMIT.EXE")));
        QFile::remove(programs + QStringLiteral("/eduke32"));
        game->write(QStringLiteral("MYMAP.MAP"), "map");
        // Installed again under the same name in the same directory, so the path in the last row's
        // message, taken when the table was built, still fits.
        netTest = game->installStandIn(QStringLiteral("levrado-netztest"), programs);
        // A level chosen by one row stays chosen for the following ones. The row without a level
        // therefore has to be the first.
        if (c.chooseLevel) {
            open();
        } else {
            QTest::mouseClick(MOXELForm->Multi, Qt::LeftButton);
            processEvents();
        }
        c.prepare();
        dialogs->messages.clear();
        pressLocalTest();
        EXPECT_EQ(dialogs->messages, QStringList{c.message});
        // Both files must be byte for byte as prepared, although the bar was moved to 3: a refusal
        // has to come before the first write.
        EXPECT_EQ(game->read(QStringLiteral("commit.dat")), commitDat());
        EXPECT_EQ(game->read(QStringLiteral("duke3d.cfg")), kCfg);
        EXPECT_FALSE(game->exists(QStringLiteral("commit.da2")));
        EXPECT_FALSE(game->exists(QStringLiteral("duke3d.cf2")));
        EXPECT_TRUE(GameDir::neverLaunched(netTest));
        close();
    }
}

TEST_F(LocalTest, ThePortsWrapperRewritesBothFilesAndStartsTheTestProgram)
{
    portWrapper();
    open();
    pressLocalTest();
    const QList<Launch> launched = GameDir::launches(netTest);
    ASSERT_EQ(launched.size(), 1);
    const QStringList args = launched[0].args;
    // Compares the fixed beginning: the kind of launcher, the count, the directory, the launcher's
    // path and the level. After it only the name of the next option is checked, not the value that
    // goes with it.
    EXPECT_EQ(args.mid(0, 9), (QStringList{"--port", "--spieler", "3", "--spielverzeichnis", game->path(), "--commit",
                                           game->file(QStringLiteral("commit.exe")), "--level", "MYMAP.MAP"}));
    EXPECT_EQ(args.value(9), QStringLiteral("--bildschirm"));
    EXPECT_EQ(launched[0].cwd, game->path());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    // The 3 from the bar has replaced the 4 in commit.dat and the 2 in duke3d.cfg.
    EXPECT_TRUE(game->read(QStringLiteral("commit.dat")).contains("NUMPLAYERS = 3\r\n"));
    EXPECT_TRUE(game->read(QStringLiteral("duke3d.cfg")).contains("NumberPlayers = 3\r\n"));
}

TEST_F(LocalTest, TheDosGamesLauncherGoesToDosBox)
{
    dosLauncher();
    dosBox();
    open();
    pressLocalTest();
    const QList<Launch> launched = GameDir::launches(netTest);
    ASSERT_EQ(launched.size(), 1);
    const QStringList args = launched[0].args;
    // Differs from the port's call in --dos and in the path of the DOSBox found on PATH. The
    // launcher's path keeps the capitals the directory uses.
    EXPECT_EQ(args.mid(0, 11), (QStringList{"--dos", "--spieler", "3", "--spielverzeichnis", game->path(), "--commit",
                                            game->file(QStringLiteral("COMMIT.EXE")), "--level", "MYMAP.MAP",
                                            "--dosbox", programs + QStringLiteral("/dosbox")}));
    EXPECT_TRUE(game->read(QStringLiteral("commit.dat")).contains("COMMTYPE = 3\r\nNUMPLAYERS = 3\r\n"));
}

TEST_F(LocalTest, UncheckedTheNetworkTestStaysAsItWas)
{
    dosLauncher();
    dosBox();
    // Stands beside the DOS launcher in capitals. Everything a test on this computer needs is
    // ready, so only the unchecked box can keep that test from running.
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    open();
    MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet2);
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    EXPECT_EQ(GameDir::launches(commit).size(), 1);
    EXPECT_TRUE(GameDir::neverLaunched(netTest));
}

TEST_F(MultiPlayer, OverLongLinesAreShownWholeAndWrittenBackByteForByte)
{
    // An unrelated setting, a macro and a last line without line end, each far longer than
    // any buffer a reader might use.
    const QByteArray longSetting = "Notes = " + QByteArray(300000, 'n');
    // Longer than the 33 characters that may be typed as well: the limit must not shorten what
    // comes from the file.
    const QByteArray longMacro(20000, 'm');
    QByteArray macros = macroLines();
    macros.replace("Macro 4", longMacro);
    // The last line is a comment that ends without a line end. A rewrite must neither add one nor
    // lose the line.
    const QByteArray cfg =
        lines({"[Comm Setup]", "NumberPlayers = 2", longSetting.constData(), "PlayerName = \"Duke\""}) + macros + "; " +
        QByteArray(300000, ';');
    game->write(QStringLiteral("duke3d.cfg"), cfg);
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    open();
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Duke"));
    QStringList expected;
    for (int k = 0; k < kMacroCount; ++k) expected.append(QStringLiteral("Macro %1").arg(k));
    // Only entry 4 differs from the plain "Macro k" texts, so a long line that upset the reading
    // of the macros after it would show in entries 5 to 9.
    expected[4] = QString::fromLatin1(longMacro);
    EXPECT_EQ(macroTexts(), expected);

    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    EXPECT_EQ(GameDir::launches(commit).size(), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    // In more than 600,000 bytes a single digit may change: the count goes from 2 to the 4 that
    // commit.dat lists.
    EXPECT_EQ(game->read(QStringLiteral("duke3d.cfg")),
              QByteArray(cfg).replace("NumberPlayers = 2", "NumberPlayers = 4"));
    EXPECT_FALSE(game->exists(QStringLiteral("duke3d.cf2")));
}

// The starts of the window's level, read in the background, below each page's test button:
// red where the players outnumber them; never in the way of a test; empty without a level.
TEST_F(MultiPlayer, TheLevelsStartsBelowTheTestButtons)
{
    MapPreviewReader::forgetAll();
    // Without added starts the header's start counts once for each kind, which gives "1 DM, 1
    // Koop".
    TestMap::grid(2, 1).write(game->file(QStringLiteral("MYMAP.MAP")));  // the header's start alone
    // Seven added deathmatch starts and one co-op start, each with the header's own, give 8 and 2.
    TestMap::grid(2, 1).withStarts(7, 0).withStarts(1, 1).write(game->file(QStringLiteral("NEXT.MAP")));
    game->write(QStringLiteral("commit.dat"), commitDat("3", "5"));
    const auto colour = [](const QLabel* line) { return line->palette().color(QPalette::WindowText); };
    const QColor red(255, 0, 0);

    open();
    EXPECT_TRUE(QTest::qWaitFor([] { return !MultiPlay->VirStarts->text().isEmpty(); }, 5000));
    EXPECT_EQ(MultiPlay->VirStarts->text(), QStringLiteral("Startpunkte: 1 DM"));
    // The virtual page names only deathmatch starts, the network page both kinds. Five players
    // against one start turn both lines red.
    EXPECT_EQ(MultiPlay->NetzStarts->text(), QStringLiteral("Startpunkte: 1 DM, 1 Koop"));
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("5"), QStringLiteral("5")}));
    EXPECT_EQ(colour(MultiPlay->VirStarts), red);
    EXPECT_EQ(colour(MultiPlay->NetzStarts), red);
    // It blocks nothing: the virtual test starts five players all the same.
    EXPECT_TRUE(virtualTestArguments().contains(QStringLiteral("/q5")));

    // Starts added in the editor meanwhile are counted when the window is active again.
    activate(MOXELForm);
    // Five added starts and the header's make 6 for the 5 players, so both lines turn white.
    // Writing while the main window is active leaves it to the return to the test window to notice
    // the change.
    TestMap::grid(2, 1).withStarts(5, 0).write(game->file(QStringLiteral("MYMAP.MAP")));
    activate(MultiPlay);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return MultiPlay->VirStarts->text() == QStringLiteral("Startpunkte: 6 DM"); }, 5000))
        << MultiPlay->VirStarts->text().toStdString();
    EXPECT_EQ(colour(MultiPlay->VirStarts), QColor(Qt::white));
    EXPECT_EQ(colour(MultiPlay->NetzStarts), QColor(Qt::white));  // 6 deathmatch starts, 1 co-op start

    // The level the command names next: 8 deathmatch starts, 2 co-op starts.
    activate(MOXELForm);
    selectLevel(QStringLiteral("NEXT.MAP"));
    MOXELForm->AufMultiplayertesten1->trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return MultiPlay->VirStarts->text() == QStringLiteral("Startpunkte: 8 DM"); }, 5000));
    EXPECT_EQ(MultiPlay->NetzStarts->text(), QStringLiteral("Startpunkte: 8 DM, 2 Koop"));
    EXPECT_EQ(colour(MultiPlay->VirStarts), QColor(Qt::white));
    EXPECT_EQ(colour(MultiPlay->NetzStarts), QColor(Qt::white));
    // The limit itself: 8 players for 8 deathmatch starts is still enough. The 2 co-op starts do
    // not count towards the colour.
    MultiPlay->TrackBar2->setValue(8);
    EXPECT_EQ(colour(MultiPlay->NetzStarts), QColor(Qt::white));  // not more than the deathmatch starts

    // Each line fits its page below the button, also with two-digit counts.
    for (QLabel* line : {MultiPlay->VirStarts, MultiPlay->NetzStarts}) {
        // The network page's test button has the same place on its page as Button1 on the virtual
        // one, so Button1's lower edge serves for both lines.
        EXPECT_GE(line->y(), MultiPlay->Button1->geometry().bottom());
        EXPECT_LE(line->geometry().bottom(), line->parentWidget()->height());
        EXPECT_LE(line->fontMetrics().horizontalAdvance(QStringLiteral("Startpunkte: 17 DM, 17 Koop")), line->width());
        EXPECT_LE(line->fontMetrics().height(), line->height());
    }

    // The window's level deleted: the lines are empty.
    selectLevel(QStringLiteral("NEXT.MAP"));
    // Deletes the level chosen in the main window, which here is also the one the test window
    // shows. Its label and both lines must empty without the command being given again.
    MOXELForm->Lschen1->trigger();
    processEvents();
    ASSERT_FALSE(QFile::exists(game->file(QStringLiteral("NEXT.MAP"))));
    EXPECT_EQ(MultiPlay->Lvlabel->text(), QString());
    EXPECT_EQ(MultiPlay->VirStarts->text(), QString());
    EXPECT_EQ(MultiPlay->NetzStarts->text(), QString());

    // A file that is no level gives no line either.
    selectLevel(QStringLiteral("my map.map"));
    MOXELForm->Multi->click();
    // No text is expected, so there is nothing to wait for. The 200 give the background reading
    // time to bring a line by mistake before the check.
    processEvents(200);
    EXPECT_EQ(MultiPlay->Lvlabel->text(), QStringLiteral("my map"));
    EXPECT_EQ(MultiPlay->VirStarts->text(), QString());
    MapPreviewReader::forgetAll();
}

// The demo game directory: its levels and its configuration files as scripts/run.sh copies them.
class DemoMultiPlayer : public MultiPlayer {
protected:
    // Replaces the base's files and does not add to them, so the levels and the player count come
    // from the demo alone.
    void prepareGameDir() override
    {
        const QDir demo(QStringLiteral(LEVRADO_DEMO_DIR));
        const QStringList files = demo.entryList({QStringLiteral("*.map"), QStringLiteral("*.MAP"),
                                                  QStringLiteral("commit.dat"), QStringLiteral("duke3d.cfg")},
                                                 QDir::Files);
        // `QFile::copy` does not overwrite, so a name that is already in the game directory fails
        // here. The assertion ends the copying at the first failure.
        for (const QString& name : files) ASSERT_TRUE(QFile::copy(demo.filePath(name), game->file(name)));
    }
};

// Every demo level but one has starts enough for the demo's player count: the lines stay
// white; the tower keeps its single start, to show the red line.
TEST_F(DemoMultiPlayer, TheDemoLevelsHaveStartsForItsPlayersButTheTower)
{
    MapPreviewReader::forgetAll();
    const auto colour = [](const QLabel* line) { return line->palette().color(QPalette::WindowText); };
    const QStringList levels = QDir(game->path()).entryList({QStringLiteral("*.map"), QStringLiteral("*.MAP")});
    // Without levels the loop below would check nothing and the test would pass, for instance when
    // the demo directory is not found.
    ASSERT_GE(levels.size(), 3);
    for (const QString& level : levels) {
        SCOPED_TRACE(level.toStdString());
        activate(MOXELForm);
        selectLevel(level);
        MOXELForm->AufMultiplayertesten1->trigger();
        processEvents();
        ASSERT_TRUE(MultiPlay->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([] { return !MultiPlay->NetzStarts->text().isEmpty(); }, 5000));
        EXPECT_EQ(labels(), (QStringList{QStringLiteral("4"), QStringLiteral("4")}));  // the demo's players
        // The tower is told by its exact file name, capitals included; after a renaming it would
        // be expected to be white. The flag also decides whether the network line may end in a
        // single co-op start. The blank before the 1 there keeps "11 Koop" from matching.
        const bool single = level == QStringLiteral("Tower.MAP");
        const QColor expected = single ? QColor(255, 0, 0) : QColor(Qt::white);
        EXPECT_EQ(colour(MultiPlay->VirStarts), expected) << MultiPlay->VirStarts->text().toStdString();
        EXPECT_EQ(colour(MultiPlay->NetzStarts), expected) << MultiPlay->NetzStarts->text().toStdString();
        // Co-op starts too, beyond the header's.
        EXPECT_EQ(MultiPlay->NetzStarts->text().endsWith(QStringLiteral(" 1 Koop")), single);
        // Closed after each level, so the next command is a full showing that reads the demo's
        // files again.
        close();
    }
    MapPreviewReader::forgetAll();
}
