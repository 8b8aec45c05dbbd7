// The transfer commands and the floppy import window, end to end: real files, a stand-in
// floppy directory in place of "A:\", the dialogs answered through the seam, and the status
// strip watched while the copy runs.
#include "FormsFixture.h"

#include "common/levels/BlockCopy.h"
#include "common/levels/Floppy.h"
#include "platform/DirectoryListBox.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/kop_u.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Watches the status strip: its caption and the main list at the moment it is shown.
class StripWatcher : public QObject {
public:
    // Gets one entry for each Show event of the strip, so the size of this list tells how many
    // copies got as far as showing it, and an empty list means the command ended earlier.
    QStringList captions;
    QList<bool> activeWhenShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before kop itself handles the event, so the title read here is the one
        // set before the strip was shown. A title set only afterwards would not be recorded.
        if (watched == kop && event->type() == QEvent::Show) captions.append(kop->windowTitle());
        // The base class returns false, so the event still reaches the strip and watching it
        // changes nothing.
        return QObject::eventFilter(watched, event);
    }
};

// Keeps the row order, so comparing the result with a list checks the sorting as well as the
// names.
QStringList entriesOf(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row) names.append(list->item(row)->text());
    return names;
}

// Fills byte i with seed + i * 31, cut to eight bits: 'a' (97) gives 97, 128, 159 and so on. As 31
// is odd, the pattern repeats only after 256 bytes. Two seeds give different bytes at every
// position, so a file left from another source cannot pass for the expected one.
QByteArray levelBytes(int size, char seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 31);
    return bytes;
}

class Transfer : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        // The sizes 10240 and 3000 come back as the byte counts in the strip's captions, so a
        // change here must be made there too.
        game->write(QStringLiteral("MYMAP.MAP"), levelBytes(10240, 'a'));
        game->write(QStringLiteral("mymap2.map"), levelBytes(3000, 'b'));
    }

    void SetUp() override
    {
        // The floppy directory and its root are in place before the base class sets up the forms.
        // The event filter can only follow, because it needs kop to exist.
        ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("floppy")));
        setFloppyRootForTests(QFile::encodeName(floppy()));
        FormsFixture::SetUp();
        kop->installEventFilter(&strip);
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion has ended SetUp early, and kop may then be null.
        // The filter goes before the forms do, while both objects are still there.
        if (kop) kop->removeEventFilter(&strip);
        FormsFixture::TearDown();
        // The floppy root is reset last, so the forms still see this test's directory while they
        // are taken down. The directory itself goes later, with the member that owns it.
        setFloppyRootForTests(QByteArray());
    }

    QString floppy() const { return elsewhere.filePath(QStringLiteral("floppy")); }
    QString outside(const QString& name) const { return elsewhere.filePath(name); }

    // The assertion leaves only this helper, not the test that called it; the test goes on with a
    // failure recorded. The file is closed when the function returns, so its bytes can be read by
    // whatever the test does next.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // The marker tells a file that cannot be opened from one that exists and is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Presses a key of the main menu where the focus is, and lets the activations run.
    static void press(Qt::Key key)
    {
        // Without a focus widget the key goes to the main window. With the import window in front
        // it goes there instead, so the commands are also tried from that window.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : MOXELForm;
        QTest::keyClick(focus, key);
        processEvents(50);
    }

    // Holds the floppy directory and the files outside the program directory. It is removed with
    // its contents when the fixture is destroyed.
    QTemporaryDir elsewhere;
    StripWatcher strip;
};

TEST_F(Transfer, TheStripIsARedTitleBarOnTopWithoutButtons)
{
    EXPECT_EQ(kop->size(), QSize(632, 2));
    const Qt::WindowFlags flags = kop->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_FALSE(flags.testFlag(button)) << button;
    }
    // The colour is looked up under the widget's own background role, which is the palette entry
    // its background is painted with.
    EXPECT_EQ(kop->palette().color(kop->backgroundRole()), QColor(Qt::red));
    EXPECT_FALSE(kop->isModal());
}

// ---------------------------------------------------------------------------------------
// F9: a level file into the program directory

TEST_F(Transfer, F9CopiesTheChosenFileIntoTheProgramDirectoryAndTheListShowsIt)
{
    writeFile(outside(QStringLiteral("NEW.MAP")), levelBytes(4097, 'n'));
    // The answer has to be queued before the key is pressed, because the dialog opens and is
    // answered while press() is still running.
    dialogs->fileAnswers.enqueue(outside(QStringLiteral("NEW.MAP")));
    // The name must be absent now, or finding it after the copy would not prove that the list was
    // read again.
    ASSERT_FALSE(entriesOf(MOXELForm->FileListBox1).contains(QStringLiteral("NEW.MAP")));

    press(Qt::Key_F9);

    ASSERT_EQ(dialogs->openRequests.size(), 1);
    const FileDialogRequest& request = dialogs->openRequests.constFirst();
    EXPECT_EQ(request.filterDescription, QStringLiteral("Duke 3D - Levels"));
    EXPECT_EQ(request.filterMask, QStringLiteral("*.map"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("map"));
    // Before a first choice the dialog is preset with the mask itself; the second request below
    // carries the full path of the chosen file instead.
    EXPECT_EQ(request.initialPath, QStringLiteral("*.map"));
    EXPECT_EQ(game->read(QStringLiteral("NEW.MAP")), levelBytes(4097, 'n'));
    // Comparing the whole list also proves that the strip was shown exactly once. The caption
    // carries the size, so that is known before the strip appears.
    EXPECT_EQ(strip.captions, QStringList(QStringLiteral("Kopieren von %1 ( 4097 Bytes ) ins Duke3D-Verzeichnis...")
                                              .arg(outside(QStringLiteral("NEW.MAP")))));
    EXPECT_FALSE(kop->isVisible());
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
    EXPECT_TRUE(entriesOf(MOXELForm->FileListBox1).contains(QStringLiteral("NEW.MAP")))
        << "the main window re-reads its list when the strip goes";

    // The dialog offers the file last chosen next time; Cancel copies nothing.
    press(Qt::Key_F9);
    ASSERT_EQ(dialogs->openRequests.size(), 2);
    EXPECT_EQ(dialogs->openRequests.at(1).initialPath, outside(QStringLiteral("NEW.MAP")));
    // The one queued answer was used up by the first F9, so this dialog counts as cancelled. The
    // count staying at 1 shows that the strip did not come up again.
    EXPECT_EQ(strip.captions.size(), 1);
}

TEST_F(Transfer, F9ReplacesAFileOfTheSameNameWithoutAsking)
{
    // The new text is far shorter than the 10240 bytes it replaces, so any rest of the old file
    // behind it would fail the comparison.
    writeFile(outside(QStringLiteral("MYMAP.MAP")), "newer level");
    dialogs->fileAnswers.enqueue(outside(QStringLiteral("MYMAP.MAP")));

    press(Qt::Key_F9);

    EXPECT_EQ(game->read(QStringLiteral("MYMAP.MAP")), QByteArray("newer level"));
    EXPECT_TRUE(dialogs->questions.isEmpty());
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

// Opening the target for writing would empty the source when both are one file. The contents must
// therefore be unchanged, and the user gets a plain message rather than an error.
TEST_F(Transfer, F9OfAFileInTheProgramDirectoryLeavesItIntactAndSaysSo)
{
    dialogs->fileAnswers.enqueue(game->file(QStringLiteral("MYMAP.MAP")));

    press(Qt::Key_F9);

    EXPECT_EQ(game->read(QStringLiteral("MYMAP.MAP")), levelBytes(10240, 'a'));
    EXPECT_EQ(dialogs->messages,
              QStringList(QStringLiteral("Quelle und Ziel sind dieselbe Datei - es wurde nichts kopiert.")));
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_FALSE(kop->isVisible());
}

// ---------------------------------------------------------------------------------------
// F10: the current level to a chosen place

TEST_F(Transfer, F10CopiesTheCurrentLevelWhereTheSaveDialogSays)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    dialogs->fileAnswers.enqueue(outside(QStringLiteral("COPY.MAP")));

    press(Qt::Key_F10);

    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    const FileDialogRequest& request = dialogs->saveRequests.constFirst();
    EXPECT_EQ(request.filterDescription, QStringLiteral("Duke 3D - Levels"));
    EXPECT_EQ(request.filterMask, QStringLiteral("*.map"));
    // The suffix is in capitals here, while the open dialog of F9 uses "map".
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("MAP"));
    EXPECT_EQ(request.initialPath, game->file(QStringLiteral("MYMAP.MAP")));
    // The question about an existing target is left to the save dialog, unlike F9, which replaces
    // without asking.
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(readFile(outside(QStringLiteral("COPY.MAP"))), levelBytes(10240, 'a'));
    EXPECT_EQ(strip.captions, QStringList(QStringLiteral("Kopieren von %1 ( 10240 Bytes )...")
                                              .arg(game->file(QStringLiteral("MYMAP.MAP")))));
    EXPECT_FALSE(kop->isVisible());
}

TEST_F(Transfer, F10AcceptingThePresetNameLeavesTheLevelIntact)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    // LevelPath is read after selectLevel, so the answer names the selected level: source and
    // target are the same file.
    dialogs->fileAnswers.enqueue(LevelPath);

    press(Qt::Key_F10);

    EXPECT_EQ(game->read(QStringLiteral("MYMAP.MAP")), levelBytes(10240, 'a'));
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(Transfer, F10OfAMissingLevelFailsBeforeAnyDialog)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    // The file goes after it was selected, so the list still shows it and the command has to find
    // out for itself. It does so before the save dialog opens.
    ASSERT_TRUE(QFile::remove(game->file(QStringLiteral("MYMAP.MAP"))));

    press(Qt::Key_F10);

    EXPECT_TRUE(dialogs->saveRequests.isEmpty());
    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("Datei nicht gefunden.")));
    EXPECT_TRUE(strip.captions.isEmpty());
}

TEST_F(Transfer, F10WithNoLevelChosenAsksThenFailsBeforeTheStrip)
{
    press(Qt::Key_F10);  // cancelled: ends quietly
    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    // With no level there is no name to preset, yet the dialog still opens; the missing level only
    // shows once a target has been given.
    EXPECT_TRUE(dialogs->saveRequests.constFirst().initialPath.isEmpty());
    EXPECT_TRUE(dialogs->errors.isEmpty());

    dialogs->fileAnswers.enqueue(outside(QStringLiteral("X.MAP")));
    press(Qt::Key_F10);
    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("E/A-Fehler 6.")));
    EXPECT_TRUE(strip.captions.isEmpty());
    // The failure comes before the target is created, so no empty file is left at the chosen
    // place.
    EXPECT_FALSE(QFile::exists(outside(QStringLiteral("X.MAP"))));
}

// ---------------------------------------------------------------------------------------
// F12: the current level to the floppy

TEST_F(Transfer, F12CopiesTheLevelToTheFloppyAfterTheMessage)
{
    selectLevel(QStringLiteral("mymap2.map"));
    QStringList captionsAtMessage;
    // Runs while the message is being answered and takes a copy of the captions at that moment.
    // Had the strip been shown already, the copy would not be empty.
    dialogs->onMessage = [&](const QString&) { captionsAtMessage = strip.captions; };

    press(Qt::Key_F12);

    EXPECT_EQ(dialogs->messages, QStringList(QStringLiteral("Diskette in A: einlegen")));
    EXPECT_TRUE(captionsAtMessage.isEmpty()) << "the message comes before the copy";
    // The name comes from the level name, the extension is always ".MAP".
    EXPECT_EQ(QDir(floppy()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("mymap2.MAP")));
    EXPECT_EQ(readFile(floppy() + QStringLiteral("/mymap2.MAP")), levelBytes(3000, 'b'));
    // The source appears with its real path, but the target as the drive, not as the directory
    // used for it here.
    EXPECT_EQ(strip.captions, QStringList(QStringLiteral("Kopieren von %1 ( 3000 Bytes ) nach A:\\...")
                                              .arg(game->file(QStringLiteral("mymap2.map")))));
    EXPECT_FALSE(kop->isVisible());
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(Transfer, F12WithTheFloppyNotReadyFailsAndHidesTheStrip)
{
    // Replaces the root chosen in SetUp with a directory that is never created, which the copy
    // meets as a drive that is not ready.
    setFloppyRootForTests(QFile::encodeName(outside(QStringLiteral("no-disk"))));
    selectLevel(QStringLiteral("MYMAP.MAP"));

    press(Qt::Key_F12);

    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("E/A-Fehler 21.")));
    EXPECT_EQ(strip.captions.size(), 1) << "the strip was up when the drive was found not ready";
    // The strip was already up when the copy failed, so it has to be hidden on the error path too,
    // or it would stay on top of the other windows.
    EXPECT_FALSE(kop->isVisible());
    EXPECT_TRUE(MOXELForm->isActiveWindow());
}

// The order differs from F10: the request for the disk comes first, and only then does the missing
// level lead to the error.
TEST_F(Transfer, F12WithNoLevelChosenFailsAfterTheMessageBeforeTheStrip)
{
    press(Qt::Key_F12);

    EXPECT_EQ(dialogs->messages, QStringList(QStringLiteral("Diskette in A: einlegen")));
    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("E/A-Fehler 6.")));
    EXPECT_TRUE(strip.captions.isEmpty());
    EXPECT_TRUE(QDir(floppy()).isEmpty());
}

// ---------------------------------------------------------------------------------------
// F11: the floppy import window

class Import : public Transfer {
protected:
    // Fills the floppy after the base class has created its directory. Its mymap.map differs from
    // the program directory's MYMAP.MAP only in case, and in size and seed, so the tests can tell
    // which one was read. The text file must be filtered out, and deep.map may appear only once
    // SUB is opened.
    void SetUp() override
    {
        Transfer::SetUp();
        writeFile(floppy() + QStringLiteral("/mymap.map"), levelBytes(5000, 'f'));
        writeFile(floppy() + QStringLiteral("/B.MAP"), "b");
        writeFile(floppy() + QStringLiteral("/readme.txt"), "not a level");
        ASSERT_TRUE(QDir(floppy()).mkdir(QStringLiteral("SUB")));
        ASSERT_TRUE(QDir(floppy()).mkdir(QStringLiteral("alpha")));
        writeFile(floppy() + QStringLiteral("/SUB/deep.map"), "deep");
    }

    // Clicks an entry where it is drawn. A double click is sent as a single click followed by the
    // double-click event, so the entry is selected first, as with a real mouse.
    static void clickEntry(QListWidget* list, const QString& text, bool twice = false)
    {
        // The exact match respects case, which matters where MYMAP.MAP and mymap.map are listed
        // side by side.
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the list itself.
        const QPoint at = list->visualItemRect(items.constFirst()).center();
        if (twice) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        processEvents();
    }

    // Builds the window's title for a name; with nothing chosen, the name is the mask "*.map".
    static QString captionFor(const QString& name)
    {
        return u'"' + name + QStringLiteral("\" ins Duke 3D - Verzeichnis kopieren ...");
    }
};

TEST_F(Import, ShowsTheFloppysLevelsAndDirectories)
{
    press(Qt::Key_F11);

    ASSERT_TRUE(imfroma->isVisible());
    EXPECT_EQ(dialogs->messages, QStringList(QStringLiteral("Diskette in A: einlegen")));
    EXPECT_EQ(entriesOf(imfroma->FileListBox1), QStringList({QStringLiteral("B.MAP"), QStringLiteral("mymap.map")}));
    // The order ignores case: compared by character code, SUB would come before alpha, since 'S'
    // is 83 and 'a' is 97.
    EXPECT_EQ(entriesOf(imfroma->DirectoryListBox1),
              QStringList({QStringLiteral("A:\\"), QStringLiteral("alpha"), QStringLiteral("SUB")}));
    EXPECT_EQ(imfroma->DirectoryListBox1->directoryText(), QStringLiteral("A:\\"));
    EXPECT_EQ(imfroma->windowTitle(), captionFor(QStringLiteral("*.map")));
    // The edit field is hidden but still in use: it takes the name of the chosen file, as the next
    // test checks.
    EXPECT_FALSE(imfroma->Edit1->isVisible());
    EXPECT_TRUE(dialogs->errors.isEmpty());
    for (QListWidget* list : {static_cast<QListWidget*>(imfroma->FileListBox1),
                              static_cast<QListWidget*>(imfroma->DirectoryListBox1)}) {
        // Row 1 exists in both lists here: there are two files and three directory lines.
        EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 16);
    }
}

TEST_F(Import, OkCopiesTheChosenFileIntoTheProgramDirectoryAndTheMainListShowsIt)
{
    press(Qt::Key_F11);
    clickEntry(imfroma->FileListBox1, QStringLiteral("mymap.map"));
    EXPECT_EQ(imfroma->Edit1->text(), QStringLiteral("mymap.map"));
    EXPECT_EQ(imfroma->windowTitle(), captionFor(QStringLiteral("mymap.map")));

    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents(50);

    EXPECT_EQ(game->read(QStringLiteral("mymap.map")), levelBytes(5000, 'f'));
    // The source is named by its path on the drive, not by the directory that holds it on this
    // machine.
    EXPECT_EQ(strip.captions,
              QStringList(QStringLiteral("Kopieren von A:\\mymap.map ( 5000 Bytes ) ins Duke3D-Verzeichnis...")));
    EXPECT_FALSE(kop->isVisible());
    EXPECT_FALSE(imfroma->isVisible());
    EXPECT_TRUE(MOXELForm->isActiveWindow());
    EXPECT_TRUE(entriesOf(MOXELForm->FileListBox1).contains(QStringLiteral("mymap.map")));
    EXPECT_EQ(QDir::currentPath(), game->path()) << "the main list's re-read moves back into the level directory";
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(Import, EnterCopiesAndReplacesAFileOfTheSameNameWithoutAsking)
{
    // Written before the window is shown, because the file list is read at the showing. Where
    // names are case sensitive it stands beside mymap.map.
    writeFile(floppy() + QStringLiteral("/MYMAP.MAP"), "from the floppy");
    press(Qt::Key_F11);
    clickEntry(imfroma->FileListBox1, QStringLiteral("MYMAP.MAP"));

    QTest::keyClick(imfroma->FileListBox1, Qt::Key_Return);
    processEvents(50);

    EXPECT_EQ(game->read(QStringLiteral("MYMAP.MAP")), QByteArray("from the floppy"));
    EXPECT_TRUE(dialogs->questions.isEmpty());
    EXPECT_FALSE(imfroma->isVisible());

    // The keypad's Enter does the same.
    writeFile(floppy() + QStringLiteral("/MYMAP.MAP"), "by the keypad");
    press(Qt::Key_F11);
    clickEntry(imfroma->FileListBox1, QStringLiteral("MYMAP.MAP"));
    QTest::keyClick(imfroma->FileListBox1, Qt::Key_Enter, Qt::KeypadModifier);
    processEvents(50);
    EXPECT_EQ(game->read(QStringLiteral("MYMAP.MAP")), QByteArray("by the keypad"));
    EXPECT_FALSE(imfroma->isVisible());
}

// The listed name alone is not enough for a copy: the file behind it must still be the one that
// was read into the list. The cases swap it for a link to a file elsewhere and for another
// ordinary file.
TEST_F(Import, AListedFileReplacedBeforeOkIsRefusedAndNothingIsCopied)
{
    const QString secret = elsewhere.filePath(QStringLiteral("secret"));
    writeFile(secret, "nobody else may read this");
    ASSERT_EQ(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner), true);
    struct Case {
        const char* listed;
        std::function<void(const QString& path)> replace;
    };
    const Case cases[] = {
        {"mymap.map",
         [&secret](const QString& path) {
             // The old entry is removed first, because QFile::link does not replace an existing
             // name.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::link(secret, path));
         }},
        {"B.MAP",
         [](const QString& path) {
             const QString other = path + QStringLiteral(".new");
             writeFile(other, "another file");
             // The system's rename replaces the target in one step, so the name is never missing;
             // QFile::rename would refuse because the target exists.
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    // Shown once for both cases: a refusal leaves the window open with a list read again, and the
    // second case starts from that list.
    press(Qt::Key_F11);
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.listed);
        SCOPED_TRACE(c.listed);
        dialogs->errors.clear();
        // The entry is chosen before the file is swapped, so the choice still stands for the old
        // file when OK is pressed.
        clickEntry(imfroma->FileListBox1, name);
        c.replace(floppy() + u'/' + name);

        QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
        processEvents();

        EXPECT_EQ(dialogs->errors, QStringList(notTheListedFileMessage(QStringLiteral("A:\\") + name) +
                                               QStringLiteral(" Die Liste wurde neu eingelesen.")));
        // The comparison above builds its text with the program's own function and would follow
        // any change to it; this one fixes the wording itself.
        EXPECT_EQ(notTheListedFileMessage(QStringLiteral("A:\\mymap.map")),
                  QStringLiteral("A:\\mymap.map ist nicht mehr die Datei, die in der Liste stand: Sie wurde "
                                 "inzwischen ersetzt. Es wurde nichts kopiert."));
        EXPECT_FALSE(game->exists(name));
        EXPECT_TRUE(strip.captions.isEmpty());
        EXPECT_TRUE(imfroma->isVisible());
    }
}

// The same error as F10 and F12 give without a level, but here the window stays open so that a
// file can still be chosen.
TEST_F(Import, OkWithNothingChosenFailsBeforeTheStripAndStaysOpen)
{
    press(Qt::Key_F11);

    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents();

    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("E/A-Fehler 6.")));
    EXPECT_TRUE(strip.captions.isEmpty());
    EXPECT_TRUE(imfroma->isVisible());
}

TEST_F(Import, AbbruchAndEscCopyNothingAndTheCaptionKeepsTheName)
{
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Abbruch", [] { QTest::mouseClick(imfroma->Button2, Qt::LeftButton); }},
        {"Esc", [] { QTest::keyClick(imfroma->FileListBox1, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(Qt::Key_F11);
        clickEntry(imfroma->FileListBox1, QStringLiteral("B.MAP"));
        c.close();
        processEvents();
        EXPECT_FALSE(imfroma->isVisible());
        EXPECT_FALSE(game->exists(QStringLiteral("B.MAP")));
        // Closing does not reset the title; it is the next showing that sets it back to the mask.
        EXPECT_EQ(imfroma->windowTitle(), captionFor(QStringLiteral("B.MAP")));
    }
    EXPECT_TRUE(strip.captions.isEmpty());
}

TEST_F(Import, DoubleClickOrEnterOpensADirectoryASingleClickOnlyHighlights)
{
    press(Qt::Key_F11);
    TDirectoryListBox* dirs = imfroma->DirectoryListBox1;

    clickEntry(dirs, QStringLiteral("SUB"));
    EXPECT_EQ(dirs->directoryText(), QStringLiteral("A:\\"));
    // The file list still belongs to the root, so highlighting a directory has read nothing new.
    EXPECT_EQ(entriesOf(imfroma->FileListBox1), QStringList({QStringLiteral("B.MAP"), QStringLiteral("mymap.map")}));

    clickEntry(dirs, QStringLiteral("SUB"), true);
    EXPECT_EQ(dirs->directoryText(), QStringLiteral("A:\\SUB"));
    // The box lists the way down to the open directory, starting with the drive, so the root line
    // stays available for going back.
    EXPECT_EQ(entriesOf(dirs), QStringList({QStringLiteral("A:\\"), QStringLiteral("SUB")}));
    EXPECT_EQ(entriesOf(imfroma->FileListBox1), QStringList(QStringLiteral("deep.map")));
    // Opening a directory also changes the current directory of the whole process, not just what
    // the window shows.
    EXPECT_EQ(QDir::currentPath(), floppy() + QStringLiteral("/SUB"));
    EXPECT_EQ(imfroma->windowTitle(), captionFor(QStringLiteral("*.map")));

    // From a file in a subdirectory, the status text names it on the drive.
    clickEntry(imfroma->FileListBox1, QStringLiteral("deep.map"));
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents(50);
    EXPECT_EQ(game->read(QStringLiteral("deep.map")), QByteArray("deep"));
    EXPECT_EQ(strip.captions,
              QStringList(QStringLiteral("Kopieren von A:\\SUB\\deep.map ( 4 Bytes ) ins Duke3D-Verzeichnis...")));

    // Enter on the root line goes back up.
    press(Qt::Key_F11);
    dirs->setFocus();
    dirs->setCurrentRow(0);
    QTest::keyClick(dirs, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(dirs->directoryText(), QStringLiteral("A:\\"));
    EXPECT_TRUE(imfroma->isVisible()) << "Enter in the directory box opens the line, it does not press OK";
}

TEST_F(Import, EachShowingReadsTheDiskAgain)
{
    press(Qt::Key_F11);
    QTest::mouseClick(imfroma->Button2, Qt::LeftButton);
    processEvents();
    // Written while the window is hidden, so it can only appear if the next showing reads the disk
    // again.
    writeFile(floppy() + QStringLiteral("/LATER.MAP"), "later");

    press(Qt::Key_F11);
    EXPECT_EQ(dialogs->messages.size(), 2) << "the message comes at each showing";
    EXPECT_EQ(entriesOf(imfroma->FileListBox1),
              QStringList({QStringLiteral("B.MAP"), QStringLiteral("LATER.MAP"), QStringLiteral("mymap.map")}));

    // Shown already: the command does not run the showing again.
    writeFile(floppy() + QStringLiteral("/EVEN.MAP"), "even later");
    press(Qt::Key_F11);
    // A second run of the showing would have asked for the disk again and raised the count to 3.
    EXPECT_EQ(dialogs->messages.size(), 2);
    EXPECT_FALSE(entriesOf(imfroma->FileListBox1).contains(QStringLiteral("EVEN.MAP")));

    // Having chosen another directory, the next showing reads A:\ as well.
    clickEntry(imfroma->DirectoryListBox1, QStringLiteral("SUB"), true);
    QTest::mouseClick(imfroma->Button2, Qt::LeftButton);
    processEvents();
    press(Qt::Key_F11);
    // EVEN.MAP was missed while the window stood open and appears now. The files of SUB are gone,
    // so the window is back at the root.
    EXPECT_EQ(entriesOf(imfroma->FileListBox1), QStringList({QStringLiteral("B.MAP"), QStringLiteral("EVEN.MAP"),
                                                             QStringLiteral("LATER.MAP"), QStringLiteral("mymap.map")}));
}

TEST_F(Import, ADiskPutInAgainIsReadAgainAfterTheRefusalAndByTheCurrentLine)
{
    // A FAT disk mounted again gives every file a new identity: each is another file now.
    const auto putInAgain = [this] {
        for (const QString& name : {QStringLiteral("B.MAP"), QStringLiteral("mymap.map")}) {
            const QString path = floppy() + u'/' + name;
            // The copy is written while the original still exists, so the two cannot share one
            // identity. Deleting first could let the file system give the old identity to the new
            // file, and nothing would have changed.
            writeFile(path + QStringLiteral(".new"), readRawFile(QFile::encodeName(path)));
            ASSERT_TRUE(QFile::remove(path));
            // QFile::rename does not overwrite, so the old file must be gone by now. Name and
            // bytes are the same as before; only the identity is new.
            ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
        }
    };
    // Without the subdirectories the directory box has just the root line, so there is no other
    // directory to switch to and back for a fresh reading.
    ASSERT_TRUE(QDir(floppy() + QStringLiteral("/SUB")).removeRecursively());
    ASSERT_TRUE(QDir(floppy()).rmdir(QStringLiteral("alpha")));
    press(Qt::Key_F11);
    ASSERT_EQ(entriesOf(imfroma->DirectoryListBox1), QStringList(QStringLiteral("A:\\")));

    putInAgain();
    // An extra file makes the new reading visible, since the other names are the same as before.
    // It must not show before the refusal.
    writeFile(floppy() + QStringLiteral("/NEW.MAP"), "new");
    clickEntry(imfroma->FileListBox1, QStringLiteral("mymap.map"));
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(dialogs->errors, QStringList(notTheListedFileMessage(QStringLiteral("A:\\mymap.map")) +
                                           QStringLiteral(" Die Liste wurde neu eingelesen.")));
    EXPECT_FALSE(game->exists(QStringLiteral("mymap.map")));
    // mymap.map stands before NEW.MAP because case is ignored; by character code the capital N
    // would come first.
    EXPECT_EQ(entriesOf(imfroma->FileListBox1),
              QStringList({QStringLiteral("B.MAP"), QStringLiteral("mymap.map"), QStringLiteral("NEW.MAP")}));
    EXPECT_EQ(imfroma->windowTitle(), captionFor(QStringLiteral("*.map")));
    // Chosen again from the new list, the file is copied.
    clickEntry(imfroma->FileListBox1, QStringLiteral("mymap.map"));
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents(50);
    EXPECT_EQ(game->read(QStringLiteral("mymap.map")), levelBytes(5000, 'f'));
    // Still the one error from the refusal: the list read after it holds the new identities, so
    // the second try is accepted.
    EXPECT_EQ(dialogs->errors.size(), 1);

    // A double-click on the current directory's own line reads the disk again.
    press(Qt::Key_F11);
    // The files change identity again behind a list that has just been read, so a copy works only
    // after another reading.
    putInAgain();
    writeFile(floppy() + QStringLiteral("/LATER.MAP"), "later");
    clickEntry(imfroma->DirectoryListBox1, QStringLiteral("A:\\"), true);
    EXPECT_EQ(imfroma->DirectoryListBox1->directoryText(), QStringLiteral("A:\\"));
    EXPECT_EQ(entriesOf(imfroma->FileListBox1), QStringList({QStringLiteral("B.MAP"), QStringLiteral("LATER.MAP"),
                                                             QStringLiteral("mymap.map"), QStringLiteral("NEW.MAP")}));
    clickEntry(imfroma->FileListBox1, QStringLiteral("B.MAP"));
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents(50);
    // The copy succeeding shows that the double-click renewed the identities behind the names, not
    // just the names on display.
    EXPECT_EQ(game->read(QStringLiteral("B.MAP")), QByteArray("b"));
    EXPECT_EQ(dialogs->errors.size(), 1);
}

TEST_F(Import, WithoutAFloppyTheWindowOpensOnTheLevelDirectory)
{
    setFloppyRootForTests(QFile::encodeName(outside(QStringLiteral("no-disk"))));

    press(Qt::Key_F11);

    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("E/A-Fehler 21.")));
    ASSERT_TRUE(imfroma->isVisible());
    EXPECT_EQ(entriesOf(imfroma->FileListBox1),
              QStringList({QStringLiteral("MYMAP.MAP"), QStringLiteral("mymap2.map")}));
    // The canonical path resolves symbolic links, as the temporary directory may itself lie behind
    // one.
    EXPECT_EQ(imfroma->DirectoryListBox1->Directory(), QDir(game->path()).canonicalPath());
    const QStringList lines = entriesOf(imfroma->DirectoryListBox1);
    ASSERT_FALSE(lines.isEmpty());
    // Without the floppy the lines show the real path, so the first is the system's root instead
    // of the drive and the last is the open directory.
    EXPECT_EQ(lines.constFirst(), QStringLiteral("/"));
    EXPECT_EQ(lines.constLast(), QDir(game->path()).dirName());

    // The level directory is the program directory: choosing a file there copies it onto
    // itself, which leaves it intact.
    clickEntry(imfroma->FileListBox1, QStringLiteral("MYMAP.MAP"));
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents(50);
    EXPECT_EQ(game->read(QStringLiteral("MYMAP.MAP")), levelBytes(10240, 'a'));
    // Only the last message is compared, because the request for the disk came before it.
    EXPECT_EQ(dialogs->messages.last(), QStringLiteral("Quelle und Ziel sind dieselbe Datei - es wurde nichts kopiert."));
    // The count stays at the one error from the missing disk: copying a file onto itself is
    // reported as a message, not as an error.
    EXPECT_EQ(dialogs->errors.size(), 1);
}

}  // namespace
