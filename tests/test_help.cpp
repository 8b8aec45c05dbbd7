// The help window: its design, the four pages' labels and texts, which page a showing
// opens on, and closing.
#include "FormsFixture.h"

#include "units/MOXEL2u.h"
#include "units/help_u.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// These tests drive the real help form through the global pointers MOXELForm and Hilfe, so what
// they check is the state of the live widgets. Two kinds of test share the fixture: some read
// sizes, palettes, fonts and texts straight from the form, others first open it through the menu
// action and then act on it as a user would. Since choosePage clicks at a tab's position on
// screen, a test calls show before it.
class HelpWindow : public FormsFixture {
protected:
    // Triggers the main form's action instead of calling Hilfe->show(), so whatever is connected
    // to the menu entry, including the choice of page, is part of the test.
    static void show() { MOXELForm->Hilfe2->trigger(); }
    // The index counts from 0, so 1 picks TabSheet2. The click goes to the centre of the tab's
    // rectangle and takes the same path as a user's click, where setCurrentIndex would bypass the
    // tab bar's mouse handling.
    static void choosePage(int index)
    {
        QTabBar* tabs = Hilfe->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
};

// Reads the form without showing it, so these values must already hold once the form has been
// built.
TEST_F(HelpWindow, IsDesignedAsAFixedAlwaysOnTopWindowWithACloseBox)
{
    EXPECT_EQ(Hilfe->windowTitle(), QStringLiteral("Hilfe"));
    EXPECT_EQ(Hilfe->size(), QSize(431, 473));
    EXPECT_TRUE(Hilfe->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Hilfe->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Hilfe->palette().color(QPalette::Window), QColor(0, 0, 128));

    // The vertical layout follows from these numbers: the page control ends at 8 + 401 = 409, the
    // button runs from 416 to 441, and the line below it starts at 448 in a window 473 high.
    // Changing one height means moving what lies beneath it.
    EXPECT_EQ(Hilfe->PageControl1->geometry(), QRect(8, 8, 417, 401));
    const QStringList captions = {QStringLiteral("Allgemein"), QStringLiteral("Was kann Levrado"),
                                  QStringLiteral("Was brauch ich für Levrado"), QStringLiteral("Ach ja ...")};
    // The captions, sheets and panels are parallel lists: the same index must mean the same page
    // in all three.
    const QWidget* sheets[] = {Hilfe->TabSheet1, Hilfe->TabSheet2, Hilfe->TabSheet3, Hilfe->TabSheet4};
    const QFrame* panels[] = {Hilfe->Panel1, Hilfe->Panel2, Hilfe->Panel3, Hilfe->Panel4};
    // An assertion, because the loop below indexes four pages; with another count its checks would
    // only add misleading failures.
    ASSERT_EQ(Hilfe->PageControl1->count(), 4);
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(Hilfe->PageControl1->tabText(page), captions[page]);
        // Compares pointers, so two swapped sheets fail even when their captions are in the right
        // order.
        EXPECT_EQ(Hilfe->PageControl1->widget(page), sheets[page]);
        EXPECT_EQ(panels[page]->parentWidget(), sheets[page]);
        EXPECT_EQ(panels[page]->palette().color(QPalette::Window), QColor(Qt::black));
    }

    EXPECT_EQ(Hilfe->Button1->geometry(), QRect(8, 416, 417, 25));
    EXPECT_EQ(Hilfe->Button1->text(), QStringLiteral("Alle Klarheiten restlos beseitigt (Fenster weg !)"));
    EXPECT_TRUE(Hilfe->Button1->font().bold());
}

TEST_F(HelpWindow, EachPanelFillsItsWholePageLeavingNoStripOfThePage)
{
    show();
    const QWidget* sheets[] = {Hilfe->TabSheet1, Hilfe->TabSheet2, Hilfe->TabSheet3, Hilfe->TabSheet4};
    const QFrame* panels[] = {Hilfe->Panel1, Hilfe->Panel2, Hilfe->Panel3, Hilfe->Panel4};
    for (int page = 0; page < 4; ++page) {
        // A tab widget lays out its current page, while hidden ones may keep an old size. Each
        // page is therefore brought to the front and pending events are handled before anything is
        // measured.
        Hilfe->PageControl1->setCurrentIndex(page);
        processEvents();
        SCOPED_TRACE(page);
        // Minimum sizes, since the tab bar and frame take a share that depends on the style. The
        // widest labels end at 8 + 393 = 401, leaving 8 pixels of margin within 409; the lowest
        // end at 328 + 33 = 361, within 373.
        EXPECT_GE(sheets[page]->width(), 409);
        EXPECT_GE(sheets[page]->height(), 373);
        // The panel's geometry is relative to the sheet, so equality with rect() means it starts
        // at (0, 0) and covers the sheet exactly.
        EXPECT_EQ(panels[page]->geometry(), sheets[page]->rect());
    }
}

TEST_F(HelpWindow, FeedbackLineIsOneYellowBoldLineSizedToItsTextPointingToTheReadme)
{
    QLabel* line = Hilfe->Label30;
    EXPECT_EQ(line->pos(), QPoint(48, 448));
    // The label has to be resized whenever its text changes. Its width depends on the installed
    // path, so the test compares with the size hint and not with a fixed number.
    EXPECT_EQ(line->size(), line->sizeHint());
    EXPECT_FALSE(line->wordWrap());
    // Starting at x = 48 in a window 431 wide, the line has at most 383 pixels, which is why a
    // long path must be shortened.
    EXPECT_LE(line->x() + line->width(), Hilfe->width());
    EXPECT_TRUE(line->font().bold());
    EXPECT_EQ(line->font().pixelSize(), 13);
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // It names the README where it is installed, by its full path (shortened in the middle
    // when long, whole in the tooltip).
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Fragen? Siehe /")));
    // Only the two ends of the visible text are checked, so a path shortened in the middle still
    // passes.
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("/README.md")));
    // The tooltip must be an absolute path with at least one directory and no white space:
    // "/opt/README.md" matches, "/README.md" alone does not. A failure prints the tooltip found.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/\\S+/README\\.md$")).match(line->toolTip()).hasMatch())
        << line->toolTip().toStdString();
}

TEST_F(HelpWindow, EveryPageLabelHasItsPlaceStyleAndText)
{
    // One row per label, with the geometry relative to its panel. Some sentences run across two
    // labels, as from Label7 into Label8 and from Label10 into Label11, so rewording one half
    // means checking the other. Label1, Label3, Label4 and Label30 are covered by tests of their
    // own.
    const struct {
        QLabel* label;
        QFrame* panel;
        QRect geometry;
        bool bold;
        const char* text;
    } designed[] = {
        {Hilfe->Label2, Hilfe->Panel1, {8, 48, 393, 57}, false, ""},
        {Hilfe->Label5, Hilfe->Panel2, {8, 8, 393, 49}, false,
         "Levrado vereinfacht die Aufrufe von Build und Duke3D, so daß man muß nicht mehr Tippen muß. Das steigert "
         "die Bedienfreundlichkeit von Build/Duke enorm:"},
        {Hilfe->Label6, Hilfe->Panel2, {8, 56, 393, 65}, false,
         "Jeder Levelbauer kennt das Desaster: man hat mit \"C:\\Duke3d\\>build\" den Editor gestartet. Gut. Jetzt "
         "muß man per \"ESC, L\" die Datei Laden, die man bearbeiten möchte (oder man hat sie vorher auf der "
         "Kommandozeile angegeben)."},
        {Hilfe->Label7, Hilfe->Panel2, {8, 120, 393, 65}, false,
         "Jetzt bastelt man ein bisschen mit SE's und ST's, speichert und muß Build beenden, um die neuen Effekte zu "
         "testen. Also : \"C:\\Duke3D>duke3d -map test.map\". Wenn einem das Level nun noch nicht zusagt oder "
         "funktioniert wie es soll (das ist IMMER so)"},
        {Hilfe->Label8, Hilfe->Panel2, {8, 184, 329, 17}, false, "beginnt das Spielchen von vorne."},
        {Hilfe->Label9, Hilfe->Panel2, {8, 208, 393, 65}, false,
         "Mit Levrado wählt man sich einfach das zu bearbeitende Level aus der Liste und drückt E oder mit der Maus "
         "auf \"Editieren\". Nach dem man nun Build verlassen hat, kann man einfach Enter auf dem gewählten Level "
         "drücken und es im Spiel Testen."},
        {Hilfe->Label10, Hilfe->Panel2, {8, 280, 393, 65}, false,
         "Ausserdem bietet Levrado Funktionen zum kopieren von Levels von/auf Diskette und sonstwo hin, zum "
         "Extrahieren/Spielen der mitgelieferten Levels sowie die Möglichkeit Multiplayer-Levels ohne Netzwerk (mit "
         "virtuellen Netzwerkspielern) auf ihre"},
        {Hilfe->Label11, Hilfe->Panel2, {8, 344, 393, 17}, false, "Netzwerktauglichkeit hin testen kann."},
        {Hilfe->Label12, Hilfe->Panel3, {8, 8, 393, 65}, false,
         "Um zu Funktionieren muß Levrado im Duke Nukem 3D-Verzeichniss stehen; das sollte kein Problem darstellen, "
         "da sich das Programm nirgends einträgt und nur aus einer einzigen Datei besteht (Levrado.EXE)."},
        {Hilfe->Label14, Hilfe->Panel3, {8, 80, 393, 65}, false,
         "Des Weiteren benötigt Levrado noch folgende Dateien (ebenfalls im Duke3D - Verzeichniss),welche jedoch "
         "alle auf der Original-CD von Duke Nukem 3D vorhanden sind (so man denn eine hat) :"},
        {Hilfe->Label15, Hilfe->Panel3, {8, 152, 393, 17}, true, "o DUKE3D.EXE (sowieso)"},
        {Hilfe->Label13, Hilfe->Panel3, {8, 176, 393, 17}, true, "o BUILD.EXE (der LevelEditor)"},
        {Hilfe->Label16, Hilfe->Panel3, {8, 200, 393, 17}, true, "o SETUP.EXE und"},
        {Hilfe->Label17, Hilfe->Panel3, {8, 224, 393, 17}, true, "o BSETUP.EXE (Konfigurationstools für Duke und Build)"},
        {Hilfe->Label18, Hilfe->Panel3, {8, 248, 393, 17}, true, "o KEXTRACT.EXE (zum Entpacken der Levels)"},
        {Hilfe->Label19, Hilfe->Panel3, {8, 272, 393, 65}, false,
         "o evtl PELKA.EXE (der (alte) LevelExtractor (für DOS); den gibt's nicht dazu; der ist von mir und bei mir "
         "ebenfalls kostenlos zu erhalten, ist auch nicht wirklich nötig, aber ohne ihn zeigt der Menüpunkt "
         "\"Extractor für DOS\" keine Wirkung)"},
        {Hilfe->Label22, Hilfe->Panel4, {8, 8, 393, 33}, false,
         "Wenn irgendetwas an dem Programm scheiße ist nicht funktioniert oder komisch aussieht überprüfe folgendes:"},
        {Hilfe->Label20, Hilfe->Panel4, {8, 48, 297, 17}, true, "1. Auflösung mind. 640x480 mit 256 Farben"},
        {Hilfe->Label24, Hilfe->Panel4, {24, 64, 377, 33}, false,
         "(eigendlich reichen auch 16, aber erst mit 16 bit (high color) siehts richtig gut aus)"},
        {Hilfe->Label25, Hilfe->Panel4, {8, 104, 257, 17}, true, "2. Schriften auf \"kleine Schriftarten\""},
        {Hilfe->Label26, Hilfe->Panel4, {24, 120, 377, 33}, false,
         "(sonst ist alles verschoben und man kann die Hälfte nicht lesen)"},
        {Hilfe->Label27, Hilfe->Panel4, {8, 144, 337, 17}, true, "3. Die Duke- und Build- Dateien sind vorhanden"},
        {Hilfe->Label28, Hilfe->Panel4, {24, 160, 233, 25}, false, "(siehe \"Was brauch ich für Levrado\")"},
        {Hilfe->Label21, Hilfe->Panel4, {24, 176, 377, 89}, false,
         "Wenn die Dateien da sind und es trotzdem nicht geht, mal probehalber die PIF-Datein löschen, die Windows "
         "von MS-DOS-Anwendungen erstellt. Im Windows-Explorer sind die an dem MS-DOS-Symbol zu erkennen und daran "
         "das KEINE Erweiterung dransteht."},
        {Hilfe->Label29, Hilfe->Panel4, {8, 272, 377, 49}, false,
         "Wenn alles nicht hilft, schick mir 'ne Fehlerbeschreibung und ich werd mich drum kümmern und dir helfen "
         "(evtl. die neueste Version schicken)"},
        {Hilfe->Label23, Hilfe->Panel4, {8, 328, 393, 33}, false,
         "Und noch was : sämtliche Rächtschreibfehler wurden ABSICHTLICH platziert... (deswegen also NICHT "
         "Mailen)"},
    };
    for (const auto& d : designed) {
        SCOPED_TRACE(d.text);
        // Stops the test before a null label is dereferenced below.
        ASSERT_NE(d.label, nullptr);
        // The literals hold umlauts as plain char data, so they are decoded as UTF-8 and this
        // source must stay in that encoding.
        EXPECT_EQ(d.label->text(), QString::fromUtf8(d.text));
        EXPECT_EQ(d.label->parentWidget(), d.panel);
        EXPECT_EQ(d.label->geometry(), d.geometry);
        EXPECT_EQ(d.label->font().bold(), d.bold);
        // pixelSize() gives -1 for a font set in points, so this also demands that the size be
        // given in pixels.
        EXPECT_EQ(d.label->font().pixelSize(), 13);
        EXPECT_TRUE(d.label->wordWrap());
        EXPECT_EQ(d.label->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}

TEST_F(HelpWindow, FirstPageTellsWhatLevradoIsWithThanksAndWhereToAsk)
{
    // Unlike the table in the previous test, this one has a colour column, as the heading is
    // yellow and bold, and no text column: the wording is checked by key phrases and may otherwise
    // change.
    const struct {
        QLabel* label;
        QRect geometry;
        bool bold;
        QColor colour;
    } open[] = {
        {Hilfe->Label1, {8, 8, 393, 33}, true, QColor(255, 255, 0)},
        {Hilfe->Label3, {8, 104, 393, 65}, false, QColor(Qt::white)},
        {Hilfe->Label4, {8, 176, 393, 89}, false, QColor(Qt::white)},
    };
    for (const auto& o : open) {
        SCOPED_TRACE(o.label->text().toStdString());
        EXPECT_EQ(o.label->parentWidget(), Hilfe->Panel1);
        EXPECT_EQ(o.label->geometry(), o.geometry);
        EXPECT_EQ(o.label->font().bold(), o.bold);
        EXPECT_EQ(o.label->palette().color(QPalette::WindowText), o.colour);
        EXPECT_TRUE(o.label->text().contains(QStringLiteral("Levrado")));
        EXPECT_FALSE(o.label->text().contains(u'@'));  // no mail address
    }
    EXPECT_TRUE(Hilfe->Label4->text().contains(QStringLiteral("README")));
    // The phrase must appear unbroken in the label, so a line break put inside it would fail the
    // test.
    EXPECT_TRUE(
        Hilfe->Label3->text().contains(QStringLiteral("freie Software unter der GNU GPL, Version 3 oder neuer")));
}

TEST_F(HelpWindow, EveryFixedSizeLabelHoldsItsText)
{
    // The search is recursive, so it reaches labels nested in the panels of all pages, and a label
    // added later is checked without being listed here.
    for (QLabel* label : Hilfe->findChildren<QLabel*>()) {
        if (label == Hilfe->Label30) continue;  // sized to its text
        SCOPED_TRACE(label->text().toStdString());
        // Asks how high the text becomes when wrapped at the label's width. Label8, 329 by 17,
        // passes only if its text fits on one line, as two lines of a 13-pixel font need more than
        // 17. A longer text or a wider font shows up here as clipped.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
    }
}

TEST_F(HelpWindow, OpensOnTheLastPageFirstAndKeepsThePageLastChosen)
{
    // No page is chosen before this first showing, so the fourth page comes from the form's own
    // starting state. The steps that follow build on each other and cannot be reordered.
    show();
    ASSERT_TRUE(Hilfe->isVisible());
    EXPECT_EQ(Hilfe->PageControl1->currentWidget(), Hilfe->TabSheet4);

    // Pages 1 and 2 are used because neither is the opening page, index 3; a form that fell back
    // to its opening page at each showing would be caught.
    choosePage(1);
    EXPECT_EQ(Hilfe->PageControl1->currentWidget(), Hilfe->TabSheet2);
    // The first of two ways to close: the button has to hide the window, and the next showing must
    // return to TabSheet2.
    QTest::mouseClick(Hilfe->Button1, Qt::LeftButton);
    EXPECT_FALSE(Hilfe->isVisible());

    show();
    ASSERT_TRUE(Hilfe->isVisible());
    EXPECT_EQ(Hilfe->PageControl1->currentWidget(), Hilfe->TabSheet2);

    // Closed by its close box: the page stays as well.
    choosePage(2);
    // close() sends the widget a close event, as the window's close box does, so this route does
    // not pass through Button1.
    Hilfe->close();
    EXPECT_FALSE(Hilfe->isVisible());
    show();
    EXPECT_EQ(Hilfe->PageControl1->currentWidget(), Hilfe->TabSheet3);
}
