// File names exactly as the file system holds them, end to end through the main window:
// names that differ only in letter case, names that are not UTF-8, backslashes and white
// space in names, an ampersand in a caption; the stand-ins record their raw argument bytes.
#include "FormsFixture.h"

#include "common/levels/Floppy.h"
#include "common/config/GameConfig.h"
#include "common/text/NameBytes.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/multiu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sends a real press and release, then lets the event loop run once more, so what the click queued
// is handled before the caller checks results.
void clickButton(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// Every item gets its own CR LF, the last one too, so a caller can append further lines directly
// to the result.
QByteArray configLines(std::initializer_list<QByteArray> items)
{
    QByteArray bytes;
    for (const QByteArray& item : items) bytes += item + "\r\n";
    return bytes;
}

const QByteArray kCommit = configLines({"COMMTYPE = 1", "NUMPLAYERS = 4"});

// Builds macros #0 to #9: the given one at #0 and "m" for 1 to 9. The macro is put between the
// quotes unescaped, so it must hold no quote or line break of its own.
QByteArray cfgWithMacro(const QByteArray& firstMacro)
{
    QByteArray bytes = configLines({"NumberPlayers = 2", "PlayerName = \"Duke\""});
    bytes += "CommbatMacro#0 = \"" + firstMacro + "\"\r\n";
    for (int k = 1; k < 10; ++k) bytes += "CommbatMacro#" + QByteArray::number(k) + " = \"m\"\r\n";
    return bytes;
}

class Names : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        game->write(QStringLiteral("commit.dat"), kCommit);
        game->write(QStringLiteral("duke3d.cfg"), cfgWithMacro("hi"));
        for (const char* name : {"build.exe", "duke3d.exe", "commit.exe"}) game->installStandIn(QString::fromLatin1(name));
        // Each level's content is "level " plus its original name, so after a rename or a copy the
        // content still tells which file it came from, even between names that look alike.
        for (const QByteArray& name : levels()) game->writeBytes(name, "level " + name);
    }
    virtual QList<QByteArray> levels() const { return {}; }

    // The floppy root is redirected before the base class sets up, so the redirection is already
    // in force for anything done there.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(elsewhere.path()).mkpath(QStringLiteral("a/b/floppy")));
        setFloppyRootForTests(QFile::encodeName(elsewhere.filePath(QStringLiteral("a/b/floppy"))));
        FormsFixture::SetUp();
    }
    void TearDown() override
    {
        FormsFixture::TearDown();
        setFloppyRootForTests(QByteArray());
        // Names that are not UTF-8 cannot be removed through QDir.
        if (DIR* dir = opendir(floppyBytes().constData())) {
            // The raw entry name goes straight to unlinkat, relative to the open directory, so it
            // is never decoded. Names that are valid UTF-8, "." and ".." among them, are left
            // alone here; the rest of the tree goes with the QTemporaryDir.
            while (const dirent* entry = readdir(dir)) {
                if (!QByteArray(entry->d_name).isValidUtf8()) unlinkat(dirfd(dir), entry->d_name, 0);
            }
            closedir(dir);
        }
    }

    static void refresh()
    {
        QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
        processEvents();
    }
    // Selects the entry that stands for the name `bytes`, as a click would.
    static void selectBytes(const QByteArray& bytes)
    {
        TFileListBox* list = MOXELForm->FileListBox1;
        // Compares the stored bytes and not the shown text, because two different names can look
        // the same on screen.
        for (int row = 0; row < list->count(); ++row) {
            if (list->nameAt(row) == bytes) {
                list->setCurrentRow(row);
                processEvents();
                return;
            }
        }
        // FAIL leaves only this function, so the calling test goes on with whatever was selected
        // before. The name is given in hex because it may not be printable.
        FAIL() << "not listed: " << bytes.toHex().constData();
    }
    // The raw arguments of the last start of the stand-in `program`, after `count` starts.
    QList<QByteArray> lastArguments(const char* program, int count) const
    {
        const QList<Launch> launches = GameDir::launches(game->file(QString::fromLatin1(program)), count);
        // A wrong number of starts becomes a one-element list such as "<2 starts>" when 3 were
        // expected. It equals no expected argument list, so the failing comparison itself shows
        // the count.
        if (launches.size() != count) return {QByteArrayLiteral("<") + QByteArray::number(launches.size()) + " starts>"};
        return launches.last().rawArgs;
    }
    // The canonical path has symbolic links resolved, as is needed when the temporary directory is
    // reached through one.
    QByteArray gameDirBytes() const { return QFile::encodeName(QDir(game->path()).canonicalPath()); }
    QByteArray floppyBytes() const { return QFile::encodeName(elsewhere.filePath(QStringLiteral("a/b/floppy"))); }
    QByteArray floppyFile(const QByteArray& name) const { return readRawFile(floppyBytes() + '/' + name); }

    QTemporaryDir elsewhere;
};

// ---- Names that differ only in letter case ------------------------------------------------

class CaseTwins : public Names {
protected:
    // Ignoring case, all three are the same name, so they can only exist side by side on a file
    // system that tells case apart.
    QList<QByteArray> levels() const override { return {"LVL.Map", "Lvl.map", "lvl.MAP"}; }
};

// Each round starts every one of the three programs exactly once, so a single counter serves as
// the expected number of starts for all of them.
TEST_F(CaseTwins, EachReachesTheEditorAndTheMultiplayerTestsUnderItsOwnName)
{
    int starts = 0;
    for (const QByteArray& name : levels()) {
        SCOPED_TRACE(name.constData());
        selectBytes(name);
        ASSERT_EQ(LevelPath, game->fileBytes(name));
        clickButton(MOXELForm->Button1);
        ++starts;
        EXPECT_EQ(lastArguments("build.exe", starts), QList<QByteArray>{name});

        MOXELForm->Multi->click();
        processEvents();
        MultiPlay->Button1Click();
        EXPECT_EQ(lastArguments("duke3d.exe", starts), (QList<QByteArray>{"/q4", "-map", name}));
        MultiPlay->NetzTestClick();
        EXPECT_EQ(lastArguments("commit.exe", starts), (QList<QByteArray>{"-map", name}));
        MultiPlay->hide();
        // Brings the main window back to the front, so the next round's selection and click work
        // there again.
        activate(MOXELForm);
    }
    EXPECT_TRUE(launchMessages.isEmpty());
}

TEST_F(CaseTwins, RenameAndDeleteActOnThePickedFileOnly)
{
    selectBytes("Lvl.map");
    // Answers are queued before the action is triggered, since the dialog asks for them while the
    // action runs. The answer has no extension; the renamed file is expected with ".MAP" added.
    dialogs->inputAnswers.enqueue(QStringLiteral("renamed"));
    MOXELForm->Umbennen1->trigger();
    processEvents();
    EXPECT_FALSE(game->existsBytes("Lvl.map"));
    EXPECT_EQ(game->readBytes("renamed.MAP"), QByteArray("level Lvl.map"));
    EXPECT_EQ(game->readBytes("LVL.Map"), QByteArray("level LVL.Map"));
    EXPECT_EQ(game->readBytes("lvl.MAP"), QByteArray("level lvl.MAP"));

    selectBytes("lvl.MAP");
    dialogs->yesNoAnswers.enqueue(true);
    MOXELForm->Lschen1->trigger();
    processEvents();
    EXPECT_FALSE(game->existsBytes("lvl.MAP"));
    EXPECT_TRUE(game->existsBytes("LVL.Map"));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
}

TEST_F(CaseTwins, WhenThePickedFileIsGoneTheDesignedNameIsUsedNeverATwin)
{
    selectBytes("Lvl.map");
    // The file is removed behind the window's back and the list is not refreshed, so the entry
    // stays selected though its file is gone. Both twins still exist and would be easy to pick by
    // mistake in a search that ignores case.
    ASSERT_EQ(::unlink(game->fileBytes("Lvl.map").constData()), 0);
    clickButton(MOXELForm->Button1);
    EXPECT_EQ(lastArguments("build.exe", 1), QList<QByteArray>{"Lvl.MAP"});
}

// ---- Names that are not UTF-8 -------------------------------------------------------------

class Latin1Names : public Names {
protected:
    // "bad" + 0xFF beside "bad" + the replacement character's own UTF-8 bytes: both show
    // alike, and each must still reach only itself.
    QList<QByteArray> levels() const override { return {"bad\xff.map", "bad\xef\xbf\xbd.map", "caf\xe9.map"}; }
};

TEST_F(Latin1Names, AreListedAndEditedPlayedCopiedAndDeletedAsThemselves)
{
    // Two of the three names show alike; a count of 3 proves they were not merged into one entry.
    EXPECT_EQ(MOXELForm->FileListBox1->count(), 3);
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();

    selectBytes("bad\xff.map");
    // 6 bytes for "level " and 8 for the name make 14. The look-alike's name has 10 bytes, so
    // picking it would show 16.
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("14 byte"));
    clickButton(MOXELForm->Button1);
    EXPECT_EQ(lastArguments("build.exe", 1), QList<QByteArray>{"bad\xff.map"});
    clickButton(MOXELForm->Button2);
    // Unlike the editor, which gets the bare name, the game is given the full path.
    EXPECT_EQ(lastArguments("duke3d.exe", 1), (QList<QByteArray>{"-map", gameDirBytes() + "/bad\xff.map"}));

    MOXELForm->xporttoa->trigger();  // F12
    processEvents(50);
    // Only the extension changes to capitals on the way to the floppy; the 0xFF byte must arrive
    // untouched.
    EXPECT_EQ(floppyFile("bad\xff.MAP"), QByteArray("level bad\xff.map"));

    selectBytes("bad\xff.map");  // the copy's end re-read the list
    dialogs->yesNoAnswers.enqueue(true);
    MOXELForm->Lschen1->trigger();
    processEvents();
    EXPECT_FALSE(game->existsBytes("bad\xff.map"));
    EXPECT_EQ(game->readBytes("bad\xef\xbf\xbd.map"), QByteArray("level bad\xef\xbf\xbd.map"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
    EXPECT_TRUE(launchMessages.isEmpty());
}

TEST_F(Latin1Names, AGameDirectoryWhosePathIsNotUtf8IsListedAndUsed)
{
    const QByteArray dir = QFile::encodeName(QDir(game->path()).canonicalPath()) + "/spiele-\xe4";
    // The directory is made with the POSIX call, which takes the bytes as they are.
    ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
    game->writeBytes("spiele-\xe4/caf\xe9.map", "inside");
    const QByteArray standIn = dir + "/build.exe";
    ASSERT_EQ(::link(game->fileBytes("build.exe").constData(), standIn.constData()), 0);

    MOXELForm->FileListBox1->setDirectory(dir);
    selectBytes("caf\xe9.map");
    clickButton(MOXELForm->Button1);
    QByteArray log;
    // The program runs on its own, so its log is polled until the end mark shows it is complete,
    // for at most 200 × 20 ms = 4 seconds. After that the checks below judge whatever was read.
    for (int wait = 0; wait < 200 && !log.contains("--end--"); ++wait) {
        QThread::msleep(20);
        log = readRawFile(standIn + ".log");
    }

    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'|').toStdString();
    // The log holds directory and arguments in hex, so bytes that are not UTF-8 compare exactly:
    // "caf\xe9.map" is logged as 636166e92e6d6170.
    EXPECT_TRUE(log.startsWith("cwd=" + dir.toHex() + "\narg=" + QByteArray("caf\xe9.map").toHex() + "\n")) << log.constData();
    // Moves the process to the game directory, so that it is not left standing in one that is
    // about to be removed.
    QDir::setCurrent(game->path());
    // The files go first, because rmdir removes only an empty directory.
    for (const char* name : {"/caf\xe9.map", "/build.exe", "/build.exe.log"}) ::unlink((dir + name).constData());
    ::rmdir(dir.constData());
}

// ---- Backslashes and white space in names --------------------------------------------------

class OddCharacters : public Names {
protected:
    QList<QByteArray> levels() const override
    {
        // The literal is split before "break" because b is a hexadecimal digit and would otherwise
        // be read as part of the \xa0 escape.
        return {"\\..\\..\\x\\keep.map", "tab\there.map", "line\nfeed.map", "no\xc2\xa0" "break.map",
                "a -x.map", "R&D.map"};
    }
};

// To the file system a backslash is an ordinary character, so the whole name, dots included, must
// stay one file name and never turn into a path.
TEST_F(OddCharacters, F12WritesABackslashNameAsOneFileOnTheFloppyAndNothingOutside)
{
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("x")));
    QFile outside(elsewhere.filePath(QStringLiteral("x/keep.MAP")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("outside");
    // Closing flushes the content to disk and lets the same object be opened again for reading
    // below.
    outside.close();

    selectBytes("\\..\\..\\x\\keep.map");
    MOXELForm->xporttoa->trigger();
    processEvents(50);

    EXPECT_EQ(floppyFile("\\..\\..\\x\\keep.MAP"), QByteArray("level \\..\\..\\x\\keep.map"));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("outside"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(OddCharacters, TheImportWindowCopiesAFloppyFileWhoseNameHoldsABackslash)
{
    QFile onFloppy(elsewhere.filePath(QStringLiteral("a/b/floppy/sub\\deep.map")));
    ASSERT_TRUE(onFloppy.open(QIODevice::WriteOnly));
    onFloppy.write("from the floppy");
    onFloppy.close();

    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F11);
    processEvents(50);
    ASSERT_TRUE(imfroma->isVisible());
    const QList<QListWidgetItem*> items = imfroma->FileListBox1->findItems(QStringLiteral("sub\\deep.map"), Qt::MatchExactly);
    // Exactly one hit shows that the name is listed whole and not cut at the backslash.
    ASSERT_EQ(items.size(), 1);
    imfroma->FileListBox1->setCurrentItem(items.first());
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents(50);

    EXPECT_EQ(game->readBytes("sub\\deep.map"), QByteArray("from the floppy"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

// The expected list has a single element. Were "a -x.map" split at its space, the editor would get
// "a" and "-x.map", the second looking like an option.
TEST_F(OddCharacters, ANameReachesTheEditorAsOneArgumentWhateverItsWhiteSpace)
{
    int starts = 0;
    for (const QByteArray& name : QList<QByteArray>{"tab\there.map", "line\nfeed.map", "no\xc2\xa0" "break.map", "a -x.map"}) {
        SCOPED_TRACE(name.toHex().constData());
        selectBytes(name);
        clickButton(MOXELForm->Button1);
        EXPECT_EQ(lastArguments("build.exe", ++starts), QList<QByteArray>{name});
    }
}

TEST_F(OddCharacters, AnAmpersandInALevelNameIsShownAndTakesNoAccelerator)
{
    selectBytes("R&D.map");
    // In a Qt caption "&&" shows one ampersand and a single "&" marks the accelerator. "R&D" must
    // therefore appear as "R&&D", which leaves Alt+E from "&Editieren" as the button's only
    // shortcut; undoubled, it would yield Alt+D.
    EXPECT_EQ(MOXELForm->Button1->text(), QStringLiteral("\"R&&D\" &Editieren"));
    EXPECT_EQ(QKeySequence::mnemonic(MOXELForm->Button1->text()), QKeySequence(Qt::ALT | Qt::Key_E));
    EXPECT_EQ(QKeySequence::mnemonic(MOXELForm->xport->text()), QKeySequence());
}

// ---- The file dialogs and the configuration files -----------------------------------------

TEST_F(Names, F9FindsATypedBareNameInAnyLetterCaseAndRefusesANameItCannotCarry)
{
    // The file on disk ends in ".MAP" while the dialog's answer ends in ".map", so the copy
    // succeeds only if the source is looked up without regard to case.
    QTemporaryDir source;
    QFile typed(source.filePath(QStringLiteral("typed.MAP")));
    ASSERT_TRUE(typed.open(QIODevice::WriteOnly));
    typed.write("typed level");
    typed.close();

    // The dialog completes "typed" with its default extension in its own spelling.
    dialogs->fileAnswers.enqueue(source.filePath(QStringLiteral("typed.map")));
    MOXELForm->MAPinsDukeVerzeichniskopieren1->trigger();
    processEvents(50);
    EXPECT_EQ(game->readBytes("typed.MAP"), QByteArray("typed level"));

    // A name that is not UTF-8 comes back from the dialog with a replacement character.
    dialogs->fileAnswers.enqueue(source.filePath(QStringLiteral("bad\uFFFD.map")));
    MOXELForm->MAPinsDukeVerzeichniskopieren1->trigger();
    processEvents(50);
    // Exactly one message also means that the first copy raised none. The assertion stops the test
    // before first() could be called on an empty list.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages.first().contains(QStringLiteral("Es wurde nichts kopiert"))) << dialogs->messages.first().toStdString();
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(Names, AMacroLongerThanAnEditHoldsIsWrittenBackWhole)
{
    // 40000 characters exceed QLineEdit's default limit of 32767, beyond which text is cut off.
    const QByteArray longMacro(40000, 'x');
    game->write(QStringLiteral("duke3d.cfg"), cfgWithMacro(longMacro));
    MOXELForm->Multi->click();
    processEvents();
    EXPECT_EQ(MultiPlay->Edit1->text().size(), 40000);
    MultiPlay->NetzTestClick();
    // The match includes both quotes and the line end, so a shortened macro cannot pass.
    EXPECT_TRUE(game->read(QStringLiteral("duke3d.cfg")).contains("CommbatMacro#0 = \"" + longMacro + "\"\r\n"));
}

}  // namespace
