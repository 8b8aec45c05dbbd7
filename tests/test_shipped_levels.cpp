// The shipped levels: the episode tree, its number rules, extracting through the game's
// extractor, playing through the game, and the panel that the main window widens to show.
#include "FormsFixture.h"

#include "common/levels/ShippedLevels.h"
#include "platform/FileListBox.h"
#include "platform/Look.h"
#include "units/MOXEL2u.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each row holds an episode's text first and its levels after it, so index 0 is the top node and
// index n the n-th level. The texts are written out here instead of being taken from
// ShippedLevelTree(), so a changed text fails both the data test and the widget test until this
// list is changed too.
const QList<QStringList> kTree{
    {"Episode 1 : L.A. Meltdown", "1. Hollywood holocaust", "2. Redlight district", "3. Death Row", "4. Toxic dump",
     "5. The abyss", "6. Launch facility", "7. Faces of Death", "8. -User Map-"},
    {"Episode 2 : Lunar Apocalypse", "1. Spaceport", "2. Incubator", "3. Warp factor", "4. Fusion station",
     "5. Occupied territory", "6. Tiberius station", "7. Lunar reactor", "8. Dark side", "9. Overlord",
     "10. Spin cycle", "11. Lunatic fringe"},
    {"Episode 3 : Shrapnel City", "1. Raw meat", "2. Bank roll", "3. Flood zone", "4. L.A. Rumble", "5. Movie set",
     "6. Rabit transit", "7. Fahrenheit", "8. Hotel Hell", "9. Stadium", "10. Tier drops [*]", "11. Freeway [*]"},
    {"Episode 4 : The birth", "1. It's impossible", "2. Duke-Burger", "3. Shop-n-bag", "4. Babe land", "5. Pigsty",
     "6. Going postal", "7. XXX-Stacy", "8. Critical Mass", "9. Deleric", "10. The Queen", "11. Area 51"},
};

}  // namespace

TEST(ShippedLevelTree, HoldsTheFourEpisodesWithTheirLevelsInOrder)
{
    const QList<ShippedEpisode>& tree = ShippedLevelTree();
    // A fatal check, because the loop indexes kTree by the tree's size and a longer tree would
    // read past the end.
    ASSERT_EQ(tree.size(), kTree.size());
    for (qsizetype e = 0; e < tree.size(); ++e) {
        // Putting the episode text in front gives the row shape of kTree, so one comparison covers
        // text, level count and order.
        EXPECT_EQ(QStringList{tree[e].text} + tree[e].levels, kTree[e]) << e;
    }
}

TEST(ShippedLevelTree, EveryNodeGivesItsNumbersFileNameAndPattern)
{
    for (const ShippedEpisode& episode : ShippedLevelTree()) {
        EXPECT_TRUE(isEpisodeNode(episode.text)) << episode.text.toStdString();
        const QString e = episodeNumber(episode.text);
        // Number and pattern are strings: for "1" the expected text is E1L*.MAP.
        EXPECT_EQ(shippedEpisodePattern(e), u'E' + e + QStringLiteral("L*.MAP"));
        for (qsizetype l = 0; l < episode.levels.size(); ++l) {
            const QString& text = episode.levels[l];
            EXPECT_FALSE(isEpisodeNode(text)) << text.toStdString();
            // A level's number must equal its position counted from one, so the text at index 9
            // has to give "10".
            EXPECT_EQ(levelNumber(text), QString::number(l + 1)) << text.toStdString();
        }
    }
    // The texts are ones a loose rule would misread: "4. L.A. Rumble" has further full stops, "11.
    // Area 51" ends in digits that are not its number, and the tenth and eleventh levels need two
    // digits without a leading zero.
    const struct {
        const char* episode;
        const char* level;
        const char* fileName;
    } cases[] = {
        {"Episode 1 : L.A. Meltdown", "8. -User Map-", "E1L8.MAP"},
        {"Episode 2 : Lunar Apocalypse", "10. Spin cycle", "E2L10.MAP"},
        {"Episode 3 : Shrapnel City", "10. Tier drops [*]", "E3L10.MAP"},
        {"Episode 3 : Shrapnel City", "4. L.A. Rumble", "E3L4.MAP"},
        {"Episode 4 : The birth", "11. Area 51", "E4L11.MAP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shippedLevelFileName(episodeNumber(QString::fromLatin1(c.episode)),
                                       levelNumber(QString::fromLatin1(c.level))),
                  QString::fromLatin1(c.fileName))
            << c.level;
    }
    // The loop above builds its expectation from episodeNumber() itself, so a wrong number would
    // appear on both sides. This literal pins the pattern independently.
    EXPECT_EQ(shippedEpisodePattern(QStringLiteral("2")), QStringLiteral("E2L*.MAP"));
    // Texts the rules do not fit give empty numbers rather than failing.
    EXPECT_EQ(levelNumber(QStringLiteral("no full stop")), QString());
    // The word alone carries no number to take.
    EXPECT_EQ(episodeNumber(QStringLiteral("Episode")), QString());
    // The word counts at the end of a text as well, so an episode node needs neither a number nor
    // the word in front.
    EXPECT_TRUE(isEpisodeNode(QStringLiteral("Bonus Episode")));
}

namespace {

class ShippedPanel : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        game->write(QStringLiteral("MYMAP.MAP"));
        // The extraction tests expect this name, spelled as on disk, as the extractor's first
        // argument.
        game->write(QStringLiteral("duke3d.grp"));
        extractor = game->installStandIn(QStringLiteral("kextract.exe"));
        // "duke3d" finds duke3d.com before duke3d.exe: the two program texts stay apart.
        shippedGame = game->installStandIn(QStringLiteral("duke3d.com"));
        otherGame = game->installStandIn(QStringLiteral("duke3d.exe"));
    }

    QTreeWidget* tree() const { return MOXELForm->TreeView1; }

    // Clicks a node as the user would: widened window, episode expanded, node in view.
    void clickNode(int episode, int level = -1)
    {
        // Button3 toggles the width, so it is clicked just when the client area is not yet 552
        // wide. An unconditional click would narrow the window again on a second call.
        if (MOXELForm->Client->width() != 552) QTest::mouseClick(MOXELForm->Button3, Qt::LeftButton);
        QTreeWidgetItem* node = tree()->topLevelItem(episode);
        // The default of -1 leaves the episode itself as the target.
        if (level >= 0) {
            // A child of a collapsed node has no visible rectangle, so the click below would have
            // no place to land.
            node->setExpanded(true);
            node = node->child(level);
        }
        // Scrolling moves the rows, so it has to come before the rectangle is read for the click.
        tree()->scrollToItem(node);
        // visualItemRect() answers in viewport coordinates, which is why the click goes to the
        // viewport and not to the tree.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, tree()->visualItemRect(node).center());
        processEvents();
        // Proves that the click hit the wanted node. A failed ASSERT leaves this helper but not
        // the test that called it.
        ASSERT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{node});
    }

    // Takes a fresh snapshot of the list box on each call, so a test can compare what is shown
    // before and after a re-read.
    static QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < MOXELForm->FileListBox1->count(); ++i) {
            names.append(MOXELForm->FileListBox1->item(i)->text());
        }
        return names;
    }

    // The canonical form has symbolic links resolved; the tests compare a launch's working
    // directory with it.
    QString dir() const { return QDir(game->path()).canonicalPath(); }

    QString extractor;
    QString shippedGame;
    QString otherGame;
};

}  // namespace

TEST_F(ShippedPanel, TreeShowsTheFixedEpisodesCollapsedWithNothingSelected)
{
    // Fatal for the same reason as in the data test: e indexes kTree below.
    ASSERT_EQ(tree()->topLevelItemCount(), kTree.size());
    for (int e = 0; e < tree()->topLevelItemCount(); ++e) {
        const QTreeWidgetItem* episode = tree()->topLevelItem(e);
        QStringList texts{episode->text(0)};
        for (int l = 0; l < episode->childCount(); ++l) {
            texts.append(episode->child(l)->text(0));
            // The tree is two levels deep, so a level node has no children.
            EXPECT_EQ(episode->child(l)->childCount(), 0);
        }
        EXPECT_EQ(texts, kTree[e]);
        EXPECT_FALSE(episode->isExpanded()) << e;
    }
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
    EXPECT_EQ(tree()->indentation(), 19);
    EXPECT_EQ(tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(tree()->palette().color(QPalette::Base), toolkitColor(tc::Black));
    EXPECT_EQ(tree()->palette().color(QPalette::Text), toolkitColor(tc::Yellow));
    EXPECT_TRUE(tree()->font().bold());
    // The left edge, 328, equals the narrow client width, so the tree starts just outside the
    // narrow window. Its right edge, 328 + 217 = 545, fits into the widened 552.
    EXPECT_EQ(tree()->geometry(), QRect(328, 24, 217, 377));

    // A double click or F2 on a node edits nothing.
    clickNode(1, 2);
    // Indices count from zero: (1, 2) is the third level of the second episode, "3. Warp factor".
    QTreeWidgetItem* node = tree()->selectedItems().constFirst();
    QTest::keyClick(tree(), Qt::Key_F2);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, tree()->visualItemRect(node).center());
    processEvents();
    // An item view makes its editor a child of the viewport, and Qt's default editor for text is a
    // line edit, so an open one would be found here.
    EXPECT_TRUE(tree()->viewport()->findChildren<QLineEdit*>().isEmpty());  // no editor opened
    EXPECT_EQ(node->text(0), QStringLiteral("3. Warp factor"));
}

TEST_F(ShippedPanel, ButtonsSitAboveTheTreeWithTheirHintsAndOnlyPlayIsATabStop)
{
    // Geometry is x, y, width, height. The row ends at 7 + 17 = 24, exactly where the tree begins.
    const struct {
        QPushButton* button;
        QRect geometry;
        const char* caption;
        QString hint;
        bool tabStop;
    } cases[] = {
        {MOXELForm->Button9, {328, 7, 17, 17}, "+", QStringLiteral("Alles einblenden"), false},
        {MOXELForm->Button10, {348, 7, 17, 17}, "-", QStringLiteral("Alles ausblenden"), false},
        {MOXELForm->Button8, {368, 7, 89, 17}, "Extrahieren", QStringLiteral("Extrahiert das gewählte Level / Episode"),
         false},
        {MOXELForm->Button4, {460, 7, 85, 17}, "Spielen", QString(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->geometry(), c.geometry) << c.caption;
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(c.button->toolTip(), c.hint) << c.caption;
        // TabFocus is one bit of the policy. Masking it lets a button that takes focus by click
        // still count as no tab stop.
        EXPECT_EQ((c.button->focusPolicy() & Qt::TabFocus) != 0, c.tabStop) << c.caption;
    }
}

TEST_F(ShippedPanel, PlusExpandsAndMinusCollapsesEveryEpisode)
{
    // Plus and minus lie to the right of x = 328, so the window must be widened before a mouse
    // click can reach them.
    QTest::mouseClick(MOXELForm->Button3, Qt::LeftButton);
    QTest::mouseClick(MOXELForm->Button9, Qt::LeftButton);
    for (int e = 0; e < tree()->topLevelItemCount(); ++e) EXPECT_TRUE(tree()->topLevelItem(e)->isExpanded()) << e;
    QTest::mouseClick(MOXELForm->Button10, Qt::LeftButton);
    for (int e = 0; e < tree()->topLevelItemCount(); ++e) EXPECT_FALSE(tree()->topLevelItem(e)->isExpanded()) << e;
}

TEST_F(ShippedPanel, Button3WidensAndNarrowsTheWindow)
{
    // Taken before the first click, as the base from which every outer width below is computed.
    const int narrowWindow = MOXELForm->width();
    EXPECT_EQ(MOXELForm->Client->width(), 328);
    EXPECT_EQ(MOXELForm->Button3->text(), QStringLiteral("Levels Extrahieren ----->"));
    // Two full rounds, so a toggle that works once but does not come back to its first state
    // fails. The arrow in the caption shows which way the next click moves the edge.
    const struct {
        int clientWidth;
        const char* caption;
    } steps[] = {{552, "Levels Extrahieren <-----"}, {328, "Levels Extrahieren ----->"},
                 {552, "Levels Extrahieren <-----"}, {328, "Levels Extrahieren ----->"}};
    for (const auto& step : steps) {
        QTest::mouseClick(MOXELForm->Button3, Qt::LeftButton);
        processEvents();
        EXPECT_EQ(MOXELForm->Client->width(), step.clientWidth);
        // The outer window must grow by the same 552 - 328 = 224 as the client area and shrink
        // back to its first width.
        EXPECT_EQ(MOXELForm->width(), narrowWindow + step.clientWidth - 328);
        EXPECT_EQ(MOXELForm->Button3->text(), QString::fromLatin1(step.caption));
        EXPECT_EQ(MOXELForm->Client->height(), 406);
        // The panel lies inside the client area exactly when widened.
        EXPECT_EQ(MOXELForm->Client->rect().contains(MOXELForm->TreeView1->geometry()), step.clientWidth == 552);
    }
}

TEST_F(ShippedPanel, ExtractingALevelStartsTheExtractorAndReReadsAfterTheMessage)
{
    // Indices count from zero while file names count from one: {2, 9} is the tenth level of the
    // third episode, E3L10.MAP.
    const struct {
        int episode;
        int level;
        const char* fileName;
    } cases[] = {{2, 9, "E3L10.MAP"}, {0, 7, "E1L8.MAP"}, {3, 10, "E4L11.MAP"}};
    // Launches add up over the cases, so the expected number grows by one with each pass.
    int run = 0;
    for (const auto& c : cases) {
        clickNode(c.episode, c.level);
        const QString fileName = QString::fromLatin1(c.fileName);
        // Starts as true so that a message that never appears fails the check below.
        bool listedDuringMessage = true;
        // The handler shows the order: the file appears while the message is up, is not listed
        // yet, and is listed once the click has been dealt with. It captures this pass's locals by
        // reference, so it must be set anew before the next click on Button8.
        dialogs->onMessage = [&](const QString&) {
            // The extractor has written the file by the time the user dismisses the message.
            game->write(fileName);
            listedDuringMessage = listed().contains(fileName);
        };
        QTest::mouseClick(MOXELForm->Button8, Qt::LeftButton);
        processEvents();
        ++run;
        const QList<Launch> launches = GameDir::launches(extractor, run);
        ASSERT_EQ(launches.size(), run) << c.fileName;
        EXPECT_EQ(launches.last().args, (QStringList{QStringLiteral("duke3d.grp"), fileName}));
        EXPECT_EQ(launches.last().cwd, dir());
        EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Das Level wurde extrahiert und steht unter dem Namen ") +
                                                fileName + QStringLiteral(" zum Editieren bereit."));
        EXPECT_FALSE(listedDuringMessage) << c.fileName;
        EXPECT_TRUE(listed().contains(fileName)) << c.fileName;
    }
    EXPECT_TRUE(dialogs->questions.isEmpty());
    EXPECT_TRUE(GameDir::neverLaunched(shippedGame));
}

TEST_F(ShippedPanel, ExtractingAnEpisodeAsksFirstAndReReadsEitherWay)
{
    const QString question = QStringLiteral("Wirklich ?|Sie wollen gerade ALLE Levels der gewählten Episode "
                                            "extrahieren. Sind Sie wirklich sicher, daß Sie DAS wollen ???");
    // Without a level the episode node is selected; index 1 is Episode 2, hence E2L*.MAP below.
    clickNode(1);
    // Written after the window was last filled, so finding it in the list proves a re-read.
    game->write(QStringLiteral("late.map"));
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    dialogs->yesNoAnswers.enqueue(false);
    QTest::mouseClick(MOXELForm->Button8, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(dialogs->questions, QStringList{question});
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(listed().contains(QStringLiteral("late.map")));  // No still re-reads
    EXPECT_TRUE(GameDir::neverLaunched(extractor));

    game->write(QStringLiteral("later.map"));
    dialogs->yesNoAnswers.enqueue(true);
    QTest::mouseClick(MOXELForm->Button8, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(dialogs->questions, (QStringList{question, question}));
    // One launch in total: the first round was answered with No and must not have added one.
    const QList<Launch> launches = GameDir::launches(extractor);
    ASSERT_EQ(launches.size(), 1);
    // The pattern reaches the extractor as written: no shell expands it.
    EXPECT_EQ(launches[0].args, (QStringList{QStringLiteral("duke3d.grp"), QStringLiteral("E2L*.MAP")}));
    EXPECT_EQ(dialogs->messages, QStringList{QStringLiteral("Levels von Episode 2 wurden entpackt.")});
    EXPECT_TRUE(listed().contains(QStringLiteral("later.map")));
}

TEST_F(ShippedPanel, TheArchiveIsNamedAsTheFileSystemSpellsIt)
{
    // Finding the archive must not depend on case, and the argument must follow the spelling on
    // disk, not the name the program looks for.
    QFile::rename(game->file(QStringLiteral("duke3d.grp")), game->file(QStringLiteral("DUKE3D.GRP")));
    clickNode(3, 0);
    QTest::mouseClick(MOXELForm->Button8, Qt::LeftButton);
    const QList<Launch> launches = GameDir::launches(extractor);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].args, (QStringList{QStringLiteral("DUKE3D.GRP"), QStringLiteral("E4L1.MAP")}));
}

TEST_F(ShippedPanel, PlayingALevelStartsTheGameWithLevelAndEpisodeAndReadsNothing)
{
    // The level comes first, then the episode, both counted from one: {3, 10} becomes /l11 /v4.
    const struct {
        int episode;
        int level;
        QStringList args;
    } cases[] = {
        {3, 10, {QStringLiteral("/l11"), QStringLiteral("/v4")}},
        {0, 7, {QStringLiteral("/l8"), QStringLiteral("/v1")}},
        {2, 9, {QStringLiteral("/l10"), QStringLiteral("/v3")}},
    };
    // Stays unlisted to the end, which shows that neither selecting a node nor playing re-reads
    // the directory.
    game->write(QStringLiteral("late.map"));
    int run = 0;
    for (const auto& c : cases) {
        clickNode(c.episode, c.level);
        QTest::mouseClick(MOXELForm->Button4, Qt::LeftButton);
        processEvents();
        const QList<Launch> launches = GameDir::launches(shippedGame, ++run);
        ASSERT_EQ(launches.size(), run);
        EXPECT_EQ(launches.last().args, c.args);
        EXPECT_EQ(launches.last().cwd, dir());
    }
    EXPECT_FALSE(listed().contains(QStringLiteral("late.map")));
    EXPECT_TRUE(dialogs->messages.isEmpty());
    // Both programs are present, so this shows that duke3d.com is taken and duke3d.exe left alone.
    EXPECT_TRUE(GameDir::neverLaunched(otherGame));
}

TEST_F(ShippedPanel, WithoutALevelNodeNothingStartsAndAMessageAsksForOne)
{
    const QString chooseToPlay = QStringLiteral("Zum Spielen bitte erst Level auswählen");
    const QString chooseToExtract = QStringLiteral("Zum Extrahieren bitte erst Level oder Episode auswählen");
    game->write(QStringLiteral("late.map"));
    // Nothing selected yet.
    MOXELForm->Button4->click();
    // click() is used because the window is still narrow and both buttons lie outside it, where a
    // mouse click would not reach them.
    MOXELForm->Button8->click();
    EXPECT_EQ(dialogs->messages, (QStringList{chooseToPlay, chooseToExtract}));
    EXPECT_TRUE(listed().contains(QStringLiteral("late.map")));  // extracting re-reads in every case
    // An episode node cannot be played.
    clickNode(2);
    QTest::mouseClick(MOXELForm->Button4, Qt::LeftButton);
    // Messages add up: the third is the refusal to play an episode.
    EXPECT_EQ(dialogs->messages, (QStringList{chooseToPlay, chooseToExtract, chooseToPlay}));
    EXPECT_TRUE(dialogs->questions.isEmpty());
    EXPECT_TRUE(GameDir::neverLaunched(shippedGame));
    EXPECT_TRUE(GameDir::neverLaunched(extractor));
}

TEST_F(ShippedPanel, AnExtractorThatCannotStartIsReportedAndNothingClaimsSuccess)
{
    const struct {
        const char* name;
        QByteArray extractorFile;  // what stands under the extractor's name; null: nothing
        const char* launchMessage;
    } extractors[] = {
        {"missing", QByteArray(), "\"kextract\" wurde nicht gefunden."},
        {"not executable", QByteArrayLiteral("#!/bin/sh\nexit 0\n"), "\"kextract\" kann nicht gestartet werden."},
    };
    for (const auto& e : extractors) {
        SCOPED_TRACE(e.name);
        QFile::remove(extractor);
        // A null array means no file at all, which an empty one would not.
        if (!e.extractorFile.isNull()) game->write(QStringLiteral("kextract.exe"), e.extractorFile);
        // The fixture's records outlive a pass, so they are emptied for the counts below to hold.
        dialogs->messages.clear();
        launchMessages.clear();
        game->write(QStringLiteral("late.map"));

        clickNode(2, 9);
        QTest::mouseClick(MOXELForm->Button8, Qt::LeftButton);
        processEvents();
        // Fatal because the next line reads the first entry.
        ASSERT_EQ(launchMessages.size(), 1);
        EXPECT_TRUE(launchMessages[0].startsWith(QString::fromLatin1(e.launchMessage))) << launchMessages[0].toStdString();
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
        EXPECT_TRUE(listed().contains(QStringLiteral("late.map")));  // the re-read still follows

        // The same failure by way of the episode question: even after a Yes, one more launch
        // message follows and no success message.
        clickNode(1);
        dialogs->yesNoAnswers.enqueue(true);
        QTest::mouseClick(MOXELForm->Button8, Qt::LeftButton);
        processEvents();
        EXPECT_EQ(launchMessages.size(), 2);
        EXPECT_EQ(dialogs->questions.size(), 1);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
        // Cleared so that the next pass again counts exactly one question.
        dialogs->questions.clear();
        QFile::remove(game->file(QStringLiteral("late.map")));
    }
}
