// The level list: what it shows, when it is read again, and what a selection does.
#include "FormsFixture.h"

#include "common/screen/FileInfoText.h"
#include "common/fs/IoError.h"
#include "common/levels/LevelFiles.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/multiu.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads the rows from top to bottom, so comparing the result checks the order as well as the
// content.
QStringList entries(const TFileListBox* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names.append(list->item(i)->text());
    return names;
}

}  // namespace

// Each name that must stay out fails for its own reason: another suffix, a leading dot, no dot
// before "map", or text after ".map" as in "x.map.bak" and "a.mapx". Matching ignores case, so
// "A.MAP" and "c.Map" pass the pattern "*.map".
TEST(LevelListing, ShowsPlainVisibleMatchingFilesSortedWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char* name : {"b.map", "A.MAP", "c.Map", "readme.txt", ".hidden.map", "mapfile", "x.map.bak", "a.mapx"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A directory whose name matches the pattern. It must not be listed, and neither must the link
    // to it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("old.map")));
    // A link counts as what it points to: link.map leads to a regular file and is expected below,
    // while dirlink.map leads to a directory and is not.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("b.map")), dir.filePath(QStringLiteral("link.map"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("old.map")), dir.filePath(QStringLiteral("dirlink.map"))));
    QStringList shown;
    for (const ListedName& name : listMatchingNames(QFile::encodeName(dir.path()), QStringLiteral("*.map"))) {
        // The raw bytes and the displayed text travel together, and the text must be the decoded
        // form of those very bytes.
        EXPECT_EQ(name.shown, QFile::decodeName(name.bytes));
        shown.append(name.shown);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A.MAP"), QStringLiteral("b.map"), QStringLiteral("c.Map"),
                                  QStringLiteral("link.map")}));
}

TEST(LevelListing, PlainAndForeignNamesTogetherFollowOneOrderWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    // The names mix plain ASCII, umlauts in UTF-8 and, in "caf\xe9.map", a lone byte that is not
    // valid UTF-8. Several differ only in case, such as "b.map" and "B.map", and must both survive
    // as separate entries.
    const QList<QByteArray> names = {"b.map", "A.MAP", "_x.map", "\xc3\x84rger.map", "a.map", "Zz.map", "[1].map",
                                     "caf\xe9.map", "\xc3\xa4rger.MAP", "~end.map", "B.map", "0.MaP"};
    for (const QByteArray& name : names) {
        // Created through the system call because QFile takes a QString, which cannot carry the
        // lone \xe9 byte through to the disk unchanged.
        const int fd = ::open((base + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QList<ListedName> listed = listMatchingNames(base, QStringLiteral("*.map"));
    ASSERT_EQ(listed.size(), names.size());
    // Comparing neighbours is enough to prove the whole order. The test is "not greater" rather
    // than "less", since "a.map" and "A.MAP" compare as equal without regard to case.
    for (qsizetype i = 0; i + 1 < listed.size(); ++i) {
        EXPECT_LE(listed[i].shown.compare(listed[i + 1].shown, Qt::CaseInsensitive), 0)
            << listed[i].shown.toStdString() << " before " << listed[i + 1].shown.toStdString();
    }
    // Removed by the same bytes they were created with, so the cleanup of these names does not
    // depend on decoding them.
    for (const QByteArray& name : names) ::unlink((base + name).constData());
}

// FAIL() leaves the test when the call returns normally, so a missing directory may not pass for
// an empty one.
TEST(LevelListing, MissingDirectoryRaisesTheStandardError)
{
    try {
        listMatchingNames("/nonexistent-levrado-dir", QStringLiteral("*.map"));
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), IoCode::PathNotFound);
    }
}

// The cut goes by length, not by the dot: "level.txt1" loses "txt1" and keeps "level.", and "abc",
// shorter than four characters, gives an empty name rather than an error.
TEST(LevelName, IsTheFileNameLessItsLastFourCharacters)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/games/duke3d/MYMAP.MAP", "MYMAP"}, {"/games/X.MAP", "X"}, {"/a/ab.map", "ab"},
        {"/a/level.txt1", "level."}, {"/a/abc", ""}, {"", ""}, {"/a/b c.map", "b c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelNameFromPath(QByteArray(c.path)), QByteArray(c.name)) << c.path;
    }
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(joinPath("/", "x.map"), QByteArray("/x.map"));
    EXPECT_EQ(joinPath("/a", "x.map"), QByteArray("/a/x.map"));
}

TEST(FileInfoTexts, SizeAndDateAtTwoSecondResolution)
{
    // A fixed locale keeps the expected strings independent of the machine's settings.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(fileSizeText(10240), QStringLiteral("10240 byte"));
    // Odd seconds go down to the even one below, so 14:05:07 reads 14:05:06. In the next case
    // 00:00:01 becomes 00:00:00, and at exactly midnight the time is left out altogether.
    const QDateTime odd(QDate(2024, 3, 9), QTime(14, 5, 7));
    EXPECT_EQ(fileDateText(odd, german), QStringLiteral("09.03.24 14:05:06"));
    EXPECT_EQ(fileDateText(QDateTime(QDate(2024, 3, 9), QTime(0, 0, 1)), german), QStringLiteral("09.03.24"));
    // Dates before 1980 are shown as they are.
    EXPECT_EQ(fileDateText(QDateTime(QDate(1975, 1, 2), QTime(10, 0, 0)), german),
              QStringLiteral("02.01.75 10:00:00"));
}

class LevelList : public FormsFixture {
protected:
    // The tests below use these entries without a re-read, so the files have to exist before the
    // form first fills its list. MYMAP.MAP and ab.map differ in size, which lets a test tell whose
    // size is on display; notes.txt must never be listed.
    void prepareGameDir() override
    {
        game->write(QStringLiteral("MYMAP.MAP"), QByteArray(10240, 'x'));
        game->write(QStringLiteral("ab.map"), "abc");
        game->write(QStringLiteral("notes.txt"), "n");
    }
    QStringList listed() const { return entries(MOXELForm->FileListBox1); }
};

TEST_F(LevelList, SelectionMakesTheLevelCurrentAndRelabelsTheCommands)
{
    const QDateTime when(QDate(2023, 7, 1), QTime(12, 30, 45));
    // Set before the selection, because the labels are filled when the level is selected.
    game->setModified(QStringLiteral("MYMAP.MAP"), when);
    selectLevel(QStringLiteral("MYMAP.MAP"));
    EXPECT_EQ(LevelPath, game->file(QStringLiteral("MYMAP.MAP")));
    EXPECT_EQ(LevelName, QStringLiteral("MYMAP"));
    EXPECT_EQ(MOXELForm->Button1->text(), QStringLiteral("\"MYMAP\" &Editieren"));
    EXPECT_EQ(MOXELForm->Button2->text(), QStringLiteral("\"MYMAP\" &Spielen"));
    EXPECT_EQ(MOXELForm->xporttoa->text(), QStringLiteral("\"MYMAP\" nach A:\\ kopieren ..."));
    EXPECT_EQ(MOXELForm->xport->text(), QStringLiteral("\"MYMAP\" kopieren ..."));
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("10240 byte"));
    // The expected text comes from the same formatter with the system locale, so the check holds
    // in any locale; the 45 seconds are shown as 44.
    EXPECT_EQ(MOXELForm->Dat_dat->text(), fileDateText(when, QLocale::system()));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

// The steps follow the sorted order without regard to case: the first Down lands on ab.map, the
// second on MYMAP.MAP.
TEST_F(LevelList, KeyboardSelectionWorksLikeAClick)
{
    MOXELForm->FileListBox1->setFocus();
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_Down);
    processEvents();
    EXPECT_EQ(LevelName, QStringLiteral("ab"));
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_Down);
    processEvents();
    EXPECT_EQ(LevelName, QStringLiteral("MYMAP"));
}

// Qt's own views take Ctrl+click or Ctrl+Space on a selected entry as a request to deselect it.
// Here the entry must stay selected, without running the selection handler again.
TEST_F(LevelList, CtrlClickOrCtrlSpaceOnTheSelectedEntryKeepsItSelected)
{
    TFileListBox* list = MOXELForm->FileListBox1;
    QListWidgetItem* mymap = list->findItems(QStringLiteral("MYMAP.MAP"), Qt::MatchExactly).value(0);
    ASSERT_NE(mymap, nullptr);
    // visualItemRect() gives viewport coordinates, which is why the clicks go to the viewport and
    // not to the list widget itself.
    const QPoint at = list->visualItemRect(mymap).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    processEvents();
    ASSERT_EQ(LevelName, QStringLiteral("MYMAP"));
    // Were the selection handler to run again, the missing file would show an error box.
    QFile::remove(game->file(QStringLiteral("MYMAP.MAP")));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    processEvents();

    EXPECT_EQ(list->selectedName(), QStringLiteral("MYMAP.MAP"));
    EXPECT_EQ(LevelName, QStringLiteral("MYMAP"));
    EXPECT_EQ(MOXELForm->Button2->text(), QStringLiteral("\"MYMAP\" &Spielen"));
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("10240 byte"));
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // Ctrl+click on another entry selects that one, as a plain click does.
    QListWidgetItem* ab = list->findItems(QStringLiteral("ab.map"), Qt::MatchExactly).value(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(ab).center());
    processEvents();
    EXPECT_EQ(LevelName, QStringLiteral("ab"));
}

TEST_F(LevelList, ReadOnlyLevelStillShowsSizeAndDate)
{
    game->makeReadOnly(QStringLiteral("ab.map"));
    selectLevel(QStringLiteral("ab.map"));
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("3 byte"));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

// Pins the order of the steps in a selection: name and captions change first, then the file is
// examined. When that fails, the size label still holds the value of the level selected before.
TEST_F(LevelList, VanishedLevelFileShowsTheErrorBoxAfterTheCaptionsChanged)
{
    selectLevel(QStringLiteral("ab.map"));
    // Puts a known size in the label, so that "3 byte" at the end can only be the old value and
    // not the 10240 of MYMAP.MAP.
    ASSERT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("3 byte"));
    QFile::remove(game->file(QStringLiteral("MYMAP.MAP")));
    selectLevel(QStringLiteral("MYMAP.MAP"));
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("Datei nicht gefunden.")});
    EXPECT_EQ(LevelName, QStringLiteral("MYMAP"));
    EXPECT_EQ(MOXELForm->Button1->text(), QStringLiteral("\"MYMAP\" &Editieren"));
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("3 byte"));  // kept
}

// The current level lives apart from the list's selection: a re-read clears the selection, while
// the level name and the captions built from it remain.
TEST_F(LevelList, ReReadKeepsTheCurrentLevelButSelectsNothing)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    game->write(QStringLiteral("new.MAP"));
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    processEvents();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("ab.map"), QStringLiteral("MYMAP.MAP"), QStringLiteral("new.MAP")}));
    EXPECT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty());
    EXPECT_EQ(LevelName, QStringLiteral("MYMAP"));
    EXPECT_EQ(MOXELForm->Button2->text(), QStringLiteral("\"MYMAP\" &Spielen"));
}

TEST_F(LevelList, ReReadOfTheSameFilesLeavesTheListAsAFreshReadingDoes)
{
    // The number is padded to three digits, as in level007.map, so the names sort in numeric
    // order. With the two maps from the fixture that makes 202 entries.
    for (int i = 0; i < 200; ++i) game->write(QStringLiteral("level%1.map").arg(i, 3, 10, QLatin1Char('0')));
    TFileListBox* list = MOXELForm->FileListBox1;
    MOXELForm->Aktualisieren1->trigger();
    processEvents();
    const QStringList before = listed();
    ASSERT_EQ(before.size(), 202);
    // Moves the current row and the scroll position away from their initial state; otherwise the
    // checks for row -1 and scroll value 0 would prove nothing. Row 180 holds level179.map, as
    // ab.map and level000.map take rows 0 and 1.
    list->setCurrentRow(180);
    list->scrollToItem(list->item(180));
    ASSERT_GT(list->verticalScrollBar()->value(), 0);

    MOXELForm->Aktualisieren1->trigger();  // nothing changed on disk
    processEvents();
    EXPECT_EQ(listed(), before);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    // The byte name of a row must still match its text after a re-read that found the same files.
    EXPECT_EQ(list->nameAt(180), before[180].toUtf8());

    // A file gone and one renamed in the same place in the order: the rows follow.
    QFile::remove(game->file(QStringLiteral("level000.map")));
    // Only the case of the name changes, so its place in the order stays the same. An update that
    // compared names without regard to case would miss it.
    QFile::remove(game->file(QStringLiteral("level100.map")));
    game->write(QStringLiteral("level100.MAP"));
    MOXELForm->Aktualisieren1->trigger();
    processEvents();
    QStringList after = before;
    after.removeOne(QStringLiteral("level000.map"));
    // With level000.map gone, level100 moves from row 101 to row 100, and both the text and the
    // byte name must be found there.
    after.replace(after.indexOf(QStringLiteral("level100.map")), QStringLiteral("level100.MAP"));
    EXPECT_EQ(listed(), after);
    EXPECT_EQ(list->nameAt(int(after.indexOf(QStringLiteral("level100.MAP")))), QByteArray("level100.MAP"));
}

TEST_F(LevelList, ReReadMovesTheCurrentDirectoryBackToTheLevelDirectory)
{
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());
    MOXELForm->Aktualisieren1->trigger();
    processEvents();
    // The current directory is reported with links resolved, so the expected path has to be made
    // canonical as well.
    EXPECT_EQ(QDir::currentPath(), QDir(game->path()).canonicalPath());
}

TEST_F(LevelList, ReturnFromAProgramWindowReReadsButAModalBoxOrAnotherProgramDoesNot)
{
    // Written without asking for a re-read: as long as the name is absent from the list, no
    // reading has taken place. The first two cases both rely on this.
    game->write(QStringLiteral("first.map"));
    // A return from a modal box: the box's window is no program window.
    QWidget box(nullptr, Qt::Dialog);
    box.show();
    activate(&box);
    activate(MOXELForm);
    EXPECT_FALSE(listed().contains(QStringLiteral("first.map")));

    // A switch to another program and back: nothing else of ours became active.
    MOXELForm->FileListBox1->clearSelection();
    // The events go straight to the form, so it loses and regains activation without any other
    // window of the program becoming active.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(MOXELForm, &deactivate);
    QEvent reactivate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(MOXELForm, &reactivate);
    EXPECT_FALSE(listed().contains(QStringLiteral("first.map")));

    // A return from one of the program's own windows.
    for (QWidget* window : std::initializer_list<QWidget*>{MultiPlay, Info, Hilfe}) {
        // Each round writes a file named after its window, so a reading made in an earlier round
        // cannot satisfy the check. The titles must therefore differ and be usable as file names.
        game->write(window->windowTitle() + QStringLiteral(".map"));
        window->show();
        activate(window);
        activate(MOXELForm);
        EXPECT_TRUE(listed().contains(window->windowTitle() + QStringLiteral(".map")))
            << window->windowTitle().toStdString();
        window->hide();
    }
}

TEST_F(LevelList, F5WorksFromAnotherWindowsEditControl)
{
    MultiPlay->show();
    activate(MultiPlay);
    QLineEdit* edit = MultiPlay->findChild<QLineEdit*>();
    if (!edit) GTEST_SKIP() << "the multiplayer window has no edit yet";
    edit->setFocus();
    game->write(QStringLiteral("fresh.map"));
    // The key goes to the edit and not to the list, so F5 must work whichever window has the
    // focus.
    QTest::keyClick(edit, Qt::Key_F5);
    processEvents();
    EXPECT_TRUE(listed().contains(QStringLiteral("fresh.map")));
}

// A missing directory gives a different message from a missing level file, and the failed reading
// must not empty the list.
TEST_F(LevelList, VanishedDirectoryShowsTheErrorBoxAndKeepsTheEntries)
{
    const QStringList before = listed();
    QTemporaryDir parent;
    const QString moved = parent.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(game->path(), moved));
    MOXELForm->Aktualisieren1->trigger();
    processEvents();
    EXPECT_EQ(dialogs->errors, QStringList{QStringLiteral("Ungültiger Dateiname.")});
    EXPECT_EQ(listed(), before);
    // Has to happen before the test ends, because the destructor of parent deletes its directory
    // with everything still in it.
    ASSERT_TRUE(QDir().rename(moved, game->path()));
}

// Leaves prepareGameDir() as inherited, so none of the level files above are written.
class EmptyLevelList : public FormsFixture {};

TEST_F(EmptyLevelList, AnEmptyDirectoryGivesAnEmptyList)
{
    EXPECT_EQ(MOXELForm->FileListBox1->count(), 0);
    // With no level selected, the caption carries the plain word in place of a quoted level name.
    EXPECT_EQ(MOXELForm->Button1->text(), QStringLiteral("Level &Editieren"));
}
