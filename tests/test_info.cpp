// The about window: its design, the credits' scroll, pause and slide, the colour pulse,
// closing (button and close request) and showing again. The timers' handlers are driven
// step by step; no event loop runs in between, so the real timers never interfere.
#include "FormsFixture.h"

#include "platform/Look.h"
#include "units/MOXEL2u.h"
#include "units/info_u.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

QColor windowColour(const QWidget* widget) { return widget->palette().color(QPalette::Window); }
QColor textColour(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

// The credits' top-left corner.
QPoint credits() { return Info->Memo1->pos(); }

void repeat(int times, void (TInfo::*handler)())
{
    for (int i = 0; i < times; ++i) (Info->*handler)();
}

// The pulse as it should look after `tick` ticks of a pulse started from the design
// colours: blue up from 8 to 224 in 28 ticks, down to 8 in the next 27, then again;
// the text's red the other way; the notice gold while rising, red while falling.
struct PulseLook {
    int blue;
    bool rising;
};
PulseLook expectedPulse(int tick)
{
    const int inCycle = (tick - 1) % 55 + 1;  // 1 .. 55
    if (inCycle <= 28) return {8 * inCycle, true};
    return {224 - 8 * (inCycle - 29), false};
}

void expectPulse(int blue, bool rising, const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(windowColour(Info->Panel2), QColor(0, 0, blue));
    EXPECT_EQ(textColour(Info->Panel2), QColor(239 - blue, 0, 0));
    EXPECT_EQ(textColour(Info->Label1), rising ? QColor(255, 232, 0) : QColor(255, 0, 0));
    EXPECT_EQ(Info->PulseRising, rising);
}

}  // namespace

class InfoWindow : public FormsFixture {
protected:
    static void show() { MOXELForm->Image1DblClick(); }
};

TEST_F(InfoWindow, IsDesignedAsAFixedAlwaysOnTopWindowWithoutTitleButtons)
{
    EXPECT_EQ(Info->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Info->size(), QSize(510, 401));
    const Qt::WindowFlags flags = Info->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(windowColour(Info), QColor(Qt::black));

    const struct {
        QWidget* control;
        QRect geometry;
    } controls[] = {
        {Info->Image1, {8, 8, 497, 81}},   {Info->Image2, {224, 88, 273, 281}}, {Info->Label1, {224, 88, 281, 25}},
        {Info->Panel2, {8, 88, 209, 25}},  {Info->Memo1, {16, 122, 193, 279}},  {Info->Button1, {248, 370, 225, 25}},
    };
    for (const auto& c : controls) EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->metaObject()->className();

    EXPECT_EQ(Info->Image1->pixmap().size(), QSize(500, 80));
    EXPECT_EQ(Info->Image2->pixmap().size(), QSize(270, 278));
    EXPECT_EQ(Info->Label1->text(), QString());
    EXPECT_TRUE(Info->Label1->wordWrap());
    EXPECT_TRUE(Info->Label1->font().bold());
    EXPECT_EQ(Info->Panel2->text(), QStringLiteral("C r e d i t s"));
    EXPECT_EQ(Info->Panel2->font().pixelSize(), 13);
    EXPECT_EQ(Info->Button1->text(), QStringLiteral("&OK, es reicht! Fenster schließen !"));
    EXPECT_TRUE(Info->Button1->font().bold());

    // The notice lies over the picture, not under it.
    EXPECT_GT(Info->children().indexOf(Info->Label1), Info->children().indexOf(Info->Image2));

    const struct {
        QTimer* timer;
        int interval;
    } timers[] = {{Info->Timer1, 55}, {Info->Timer2, 50}, {Info->Timer3, 2000}, {Info->Timer4, 50}};
    for (const auto& t : timers) {
        EXPECT_EQ(t.timer->interval(), t.interval);
        // Coarse timers may fire up to 5 % early: 52 ms instead of 55.
        EXPECT_EQ(t.timer->timerType(), Qt::PreciseTimer) << t.interval;
        EXPECT_FALSE(t.timer->isActive());
    }
}

TEST_F(InfoWindow, CreditsAreSixteenCentredReadOnlyLinesWithRolesAndNoAddresses)
{
    QTextEdit* memo = Info->Memo1;
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->font().pixelSize(), 13);
    EXPECT_TRUE(memo->font().bold());
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0, 255, 255));
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

    const QStringList lines = memo->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 16);
    const struct {
        int line;
        const char* text;
    } fixed[] = {{0, ""},           {1, "Programmiert von :"},  {3, ""},     {4, "---"},
                 {5, "Design : "},  {7, "---"},                 {8, "Special thanks to :"},
                 {10, "---"},       {11, "Beta Testing :"},     {15, "---"}};
    for (const auto& f : fixed) EXPECT_EQ(lines[f.line], QString::fromUtf8(f.text)) << "line " << f.line;
    for (int nameLine : {2, 6, 9, 12, 13, 14}) {
        EXPECT_FALSE(lines[nameLine].trimmed().isEmpty()) << "line " << nameLine;
        EXPECT_FALSE(lines[nameLine].contains(u'@')) << "line " << nameLine;
    }
}

TEST_F(InfoWindow, ShowingPutsTheCreditsBelowTheWindowAndStartsScrollAndPulse)
{
    show();
    ASSERT_TRUE(Info->isVisible());
    EXPECT_EQ(credits(), QPoint(16, 400));
    EXPECT_TRUE(Info->Timer1->isActive());
    EXPECT_TRUE(Info->Timer4->isActive());
    EXPECT_FALSE(Info->Timer2->isActive());
    EXPECT_FALSE(Info->Timer3->isActive());
    EXPECT_TRUE(Info->PulseRising);
    // Nothing of the credits shows yet: the window ends at 401 and their first line is empty.
    EXPECT_GE(credits().y() + 1, Info->height());
}

TEST_F(InfoWindow, CreditsScrollUpPauseSlideLeftAndStartAgain)
{
    show();
    for (int step = 1; step <= 91; ++step) {
        Info->Timer1Timer();
        ASSERT_EQ(credits(), QPoint(16, 400 - 3 * step)) << "step " << step;
    }
    EXPECT_EQ(credits().y(), 127);
    EXPECT_TRUE(Info->Timer1->isActive());
    EXPECT_FALSE(Info->Timer3->isActive());

    // The next tick ends the scroll and starts the pause.
    Info->Timer1Timer();
    EXPECT_EQ(credits(), QPoint(16, 127));
    EXPECT_FALSE(Info->Timer1->isActive());
    EXPECT_TRUE(Info->Timer3->isActive());
    EXPECT_FALSE(Info->Timer2->isActive());

    // The pause ends once: the slide starts.
    Info->Timer3Timer();
    EXPECT_FALSE(Info->Timer3->isActive());
    EXPECT_TRUE(Info->Timer2->isActive());
    EXPECT_FALSE(Info->Timer1->isActive());

    for (int step = 1; step <= 56; ++step) {
        Info->Timer2Timer();
        ASSERT_EQ(credits(), QPoint(16 - 3 * step, 127)) << "step " << step;
    }
    EXPECT_EQ(credits().x(), -152);
    EXPECT_TRUE(Info->Timer2->isActive());

    // Out of sight: back to the start, scrolling up again.
    Info->Timer2Timer();
    EXPECT_EQ(credits(), QPoint(16, 400));
    EXPECT_FALSE(Info->Timer2->isActive());
    EXPECT_TRUE(Info->Timer1->isActive());
    EXPECT_FALSE(Info->Timer3->isActive());
    EXPECT_TRUE(Info->Timer4->isActive());  // the pulse runs beside the whole cycle
}

TEST_F(InfoWindow, PulseRisesAndFallsInStepsOfEightOverFiftyFiveTicksWithTheNoticeInStep)
{
    // Design colours before the first tick.
    expectPulse(0, false, "design");
    show();
    EXPECT_EQ(textColour(Info->Label1), QColor(255, 0, 0));
    for (int tick = 1; tick <= 2 * 55 + 1; ++tick) {
        Info->Timer4Timer();
        const PulseLook look = expectedPulse(tick);
        expectPulse(look.blue, look.rising, "tick " + std::to_string(tick));
    }
}

TEST_F(InfoWindow, ShowingAgainAfterClosingDuringAFallingPulseRisesWithAGoldNotice)
{
    show();
    repeat(35, &TInfo::Timer4Timer);  // falling since tick 29: blue 176
    expectPulse(176, false, "before closing");
    QTest::mouseClick(Info->Button1, Qt::LeftButton);
    ASSERT_FALSE(Info->isVisible());
    expectPulse(176, false, "closed: colours are kept");

    show();
    EXPECT_TRUE(Info->PulseRising);
    Info->Timer4Timer();
    expectPulse(184, true, "first tick after showing again");

    // Through the top turn and the bottom turn: the notice follows the direction and
    // never leaves the colour range.
    for (int tick = 1; tick <= 55; ++tick) {
        Info->Timer4Timer();
        const quint32 notice = Info->pulseColours().notice;
        ASSERT_TRUE(notice == CreditsAnimation::NoticeRising || notice == CreditsAnimation::NoticeFalling)
            << "tick " << tick << ": " << notice;
        EXPECT_EQ(notice == CreditsAnimation::NoticeRising, Info->PulseRising) << "tick " << tick;
        const int blue = windowColour(Info->Panel2).blue();
        EXPECT_TRUE(blue >= 8 && blue <= 224) << "tick " << tick;
    }
    // A full cycle later the pulse is where it was.
    expectPulse(184, true, "a full cycle later");
}

// Closing from every point of the cycle stops all four timers and puts the credits back.
struct CloseWay {
    const char* name;
    std::function<void()> close;
};
void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

class InfoClosing : public InfoWindow, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(InfoClosing, StopsEverythingAndTheNextShowingStartsFromTheBeginning)
{
    const struct {
        const char* phase;
        std::function<void()> reach;
    } phases[] = {
        {"scrolling", [] { repeat(40, &TInfo::Timer1Timer); }},
        {"pausing", [] { repeat(92, &TInfo::Timer1Timer); }},
        {"sliding", [] {
             repeat(92, &TInfo::Timer1Timer);
             Info->Timer3Timer();
             repeat(20, &TInfo::Timer2Timer);
         }},
    };
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.phase);
        show();
        phase.reach();
        repeat(3, &TInfo::Timer4Timer);
        ASSERT_NE(credits(), QPoint(16, 400));

        GetParam().close();
        EXPECT_FALSE(Info->isVisible());
        EXPECT_EQ(credits(), QPoint(16, 400));
        for (QTimer* timer : {Info->Timer1, Info->Timer2, Info->Timer3, Info->Timer4}) EXPECT_FALSE(timer->isActive());

        show();
        EXPECT_TRUE(Info->isVisible());
        EXPECT_EQ(credits(), QPoint(16, 400));
        EXPECT_TRUE(Info->Timer1->isActive());
        EXPECT_TRUE(Info->Timer4->isActive());
        EXPECT_FALSE(Info->Timer2->isActive());
        EXPECT_FALSE(Info->Timer3->isActive());
        GetParam().close();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByButtonAndCloseRequest, InfoClosing,
    ::testing::Values(CloseWay{"Button1", [] { QTest::mouseClick(Info->Button1, Qt::LeftButton); }},
                      CloseWay{"Enter on Button1", [] { QTest::keyClick(Info->Button1, Qt::Key_Return); }},
                      // What the window manager's close keystroke delivers to the window.
                      CloseWay{"close request", [] {
                                   QCloseEvent request;
                                   QCoreApplication::sendEvent(Info->windowHandle(), &request);
                               }}),
    [](const ::testing::TestParamInfo<CloseWay>& param) {
        QString name = QString::fromUtf8(param.param.name);
        name.remove(u' ');
        return name.toStdString();
    });

// Asking for the window while it is shown only brings it to the front.
struct ShowWay {
    const char* name;
    std::function<void()> show;
};
void PrintTo(const ShowWay& way, std::ostream* out) { *out << way.name; }

class InfoShowing : public InfoWindow, public ::testing::WithParamInterface<ShowWay> {};

TEST_P(InfoShowing, ShowsTheWindowAndASecondRequestLeavesTheAnimationUndisturbed)
{
    GetParam().show();
    ASSERT_TRUE(Info->isVisible());
    EXPECT_EQ(credits(), QPoint(16, 400));
    repeat(10, &TInfo::Timer1Timer);
    repeat(30, &TInfo::Timer4Timer);  // falling

    GetParam().show();
    EXPECT_TRUE(Info->isVisible());
    EXPECT_EQ(credits(), QPoint(16, 370));
    EXPECT_FALSE(Info->PulseRising);
    EXPECT_TRUE(Info->Timer1->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    ByPictureAndMenu, InfoShowing,
    ::testing::Values(ShowWay{"DoubleClickOnThePicture",
                              [] { QTest::mouseDClick(MOXELForm->Image1, Qt::LeftButton); }},
                      ShowWay{"MenuEntryInfo", [] { MOXELForm->Info1->trigger(); }}),
    [](const ::testing::TestParamInfo<ShowWay>& param) { return std::string(param.param.name); });

TEST_F(InfoWindow, RunsOnItsRealTimers)
{
    show();
    QTRY_VERIFY_WITH_TIMEOUT(credits().y() < 400, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(windowColour(Info->Panel2).blue() > 0, 2000);
    QTest::mouseClick(Info->Button1, Qt::LeftButton);
    EXPECT_FALSE(Info->isVisible());
}

TEST_F(InfoWindow, MinimisedItPausesAndRestoredByItsCommandItGoesOnWhereItStopped)
{
    show();
    repeat(95, &TInfo::Timer1Timer);  // the pause between scrolling up and sliding left
    ASSERT_TRUE(Info->Timer3->isActive());
    repeat(5, &TInfo::Timer4Timer);
    const QPoint stopped = credits();
    const QColor panel = windowColour(Info->Panel2);

    Info->setWindowState(Qt::WindowMinimized);
    processEvents(20);
    for (QTimer* timer : {Info->Timer1, Info->Timer2, Info->Timer3, Info->Timer4}) EXPECT_FALSE(timer->isActive());
    processEvents(150);
    EXPECT_EQ(credits(), stopped);
    EXPECT_EQ(windowColour(Info->Panel2), panel);

    MOXELForm->Info1->trigger();
    processEvents(20);
    EXPECT_FALSE(Info->isMinimized());
    EXPECT_EQ(credits(), stopped) << "the showing's start did not run again";
    EXPECT_TRUE(Info->Timer3->isActive());
    EXPECT_TRUE(Info->Timer4->isActive());
    EXPECT_FALSE(Info->Timer1->isActive());
    EXPECT_FALSE(Info->Timer2->isActive());
}

TEST_F(InfoWindow, EveryFixedSizeLabelHoldsItsText)
{
    for (QLabel* label : {Info->Label1, Info->Panel2}) {
        const int needed = label->wordWrap() ? label->heightForWidth(label->contentsRect().width())
                                             : label->sizeHint().height();
        EXPECT_LE(needed, label->height()) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width() - 4);
    }
    // The credits' widest line fits the memo's width.
    const QFontMetrics metrics(Info->Memo1->font());
    for (const QString& line : Info->Memo1->toPlainText().split(u'\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), Info->Memo1->width() - 8) << line.toStdString();
}

TEST_F(InfoWindow, PicturesAreDecodedWhenTheWindowFirstAppears)
{
    // QLabel's own view of the pictures, which does not decode them.
    const QLabel* banner = Info->Image1;
    const QLabel* picture = Info->Image2;
    EXPECT_TRUE(banner->pixmap().isNull());
    EXPECT_TRUE(picture->pixmap().isNull());
    show();
    processEvents();
    EXPECT_EQ(banner->pixmap().size(), QSize(500, 80));
    EXPECT_EQ(picture->pixmap().size(), QSize(270, 278));
}

TEST_F(InfoWindow, TheCreditsShowTheirTextWhileTheyScroll)
{
    show();
    processEvents();
    repeat(60, &TInfo::Timer1Timer);
    processEvents();
    // Some of the credits' aqua text is on screen, in the window as in the credits' box.
    const auto aquaPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() < 80 && pixel.green() > 160 && pixel.blue() > 160) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(aquaPixels(Info->Memo1->grab().toImage()), 50);
    EXPECT_GT(aquaPixels(Info->grab(QRect(16, 122, 193, 279)).toImage()), 50);
}
