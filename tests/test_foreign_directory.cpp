// A game directory whose own path is not UTF-8 (a Latin-1 "ä", as old archives and FAT
// media give), and a floppy whose mount point and subdirectory are not UTF-8 either: the
// program starts inside it without a box, lists it, and every command reaches the real
// directories by their bytes.
#include "FormsFixture.h"

#include "common/levels/Floppy.h"
#include "common/text/ForeignNames.h"
#include "common/text/NameBytes.h"
#include "platform/DirectoryListBox.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A DOS program's MZ header, and a Windows program's (MZ leading on to "PE").
QByteArray dosProgram()
{
    QByteArray bytes(64, '\0');
    // Only these two bytes are set. The four bytes at 0x3C, where an MZ file gives the offset of a
    // newer header, stay zero and so lead to none.
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes;
}

QByteArray windowsProgram()
{
    QByteArray bytes = dosProgram();
    // The offset at 0x3C is little-endian: 0x40 is 64, the length of the block dosProgram()
    // returns, so the signature appended next lies exactly where it points.
    bytes[0x3C] = 0x40;
    // The literal macro takes its length from the array and so keeps both zero bytes; a plain C
    // string would end after "PE".
    return bytes + QByteArrayLiteral("PE\0\0");
}

QByteArray configLines(std::initializer_list<QByteArray> items)
{
    QByteArray bytes;
    for (const QByteArray& item : items) bytes += item + "\r\n";
    return bytes;
}

QByteArray duke3dCfg()
{
    QByteArray bytes = configLines({"NumberPlayers = 2", "PlayerName = \"Duke\""});
    for (int k = 0; k < 10; ++k) bytes += "CommbatMacro#" + QByteArray::number(k) + " = \"m\"\r\n";
    return bytes;
}

void writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    // The path goes to open(2) as it is, since a QString could not carry a byte such as 0xE4
    // unchanged. A failed ASSERT leaves only this helper; the calling test runs on.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toHex().constData();
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

QStringList entriesOf(const QListWidget* list)
{
    QStringList entries;
    for (int row = 0; row < list->count(); ++row) entries.append(list->item(row)->text());
    return entries;
}

}  // namespace

// Each test works on a fresh game directory and a fresh floppy. Expected paths are compared as
// bytes, and shown text is compared apart from them, with U+FFFD where a byte could not be
// decoded.
class ForeignDirectory : public FormsFixture {
protected:
    // 0xE4 would open a three-byte sequence in UTF-8. With nothing after it the name is invalid,
    // which is what these tests need.
    QByteArray gameDirName() const override { return "Spiele-\xe4"; }

    void prepareGameDir() override
    {
        // Nine bytes long, which the size label is later expected to show as "9 byte"; the copies
        // made by F10 and F12 are compared with this text too.
        game->writeBytes("LEVEL.MAP", "the level");
        game->writeBytes("commit.dat", configLines({"COMMTYPE = 1", "NUMPLAYERS = 4"}));
        game->writeBytes("duke3d.cfg", duke3dCfg());
        m_build = game->installStandInBytes("build.exe");
        m_duke = game->installStandInBytes("duke3d.exe");
        game->writeBytes("setup.exe", dosProgram());
        game->writeBytes("bsetup.exe", windowsProgram());
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(elsewhere.filePath(QStringLiteral("bin"))));
        m_dosBox = QFile::encodeName(
            game0.installStandIn(QStringLiteral("dosbox"), elsewhere.filePath(QStringLiteral("bin"))));
        m_wine =
            QFile::encodeName(game0.installStandIn(QStringLiteral("wine"), elsewhere.filePath(QStringLiteral("bin"))));
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(elsewhere.filePath(QStringLiteral("bin"))) + ':' + m_savedPath);

        // The floppy: its mount point and a subdirectory, neither UTF-8.
        m_floppy = QFile::encodeName(elsewhere.path()) + "/Diskette-\xe4";
        ASSERT_EQ(::mkdir(m_floppy.constData(), 0755), 0);
        ASSERT_EQ(::mkdir((m_floppy + "/Ordner-\xf6").constData(), 0755), 0);
        writeRaw(m_floppy + "/Ordner-\xf6/TIEF.MAP", "deep level");
        setFloppyRootForTests(m_floppy);

        FormsFixture::SetUp();
    }

    void TearDown() override
    {
        // The base goes first, while the floppy and the search path still stand; only then are the
        // root and PATH put back and the floppy's files removed.
        FormsFixture::TearDown();
        setFloppyRootForTests(QByteArray());
        qputenv("PATH", m_savedPath);
        // Removed by their bytes, files before directories because rmdir(2) takes only empty ones.
        // LEVEL.MAP is there only after the F12 test, so a failing unlink is ignored.
        for (const QByteArray& file : {QByteArray("/Ordner-\xf6/TIEF.MAP"), QByteArray("/LEVEL.MAP")}) {
            ::unlink((m_floppy + file).constData());
        }
        ::rmdir((m_floppy + "/Ordner-\xf6").constData());
        ::rmdir(m_floppy.constData());
    }

    static void trigger(QAction* action)
    {
        action->trigger();
        processEvents(20);
    }
    // This name hides the base's selectLevel(QString), which is why a test that picks another file
    // has to write FormsFixture::selectLevel.
    void selectLevel() { FormsFixture::selectLevel(QStringLiteral("LEVEL.MAP")); }
    static Launch lastLaunch(const QByteArray& standIn, int count)
    {
        const QList<Launch> launches = GameDir::launchesAt(standIn, count);
        // When the number of launches differs, an empty Launch comes back: the comparisons that
        // follow fail, and last() is not called on an empty list.
        return launches.size() == count ? launches.last() : Launch{};
    }

    QTemporaryDir elsewhere;
    GameDir game0;  // holds nothing; installs the helpers' stand-ins elsewhere
    QByteArray m_floppy;
    QByteArray m_build;
    QByteArray m_duke;
    QByteArray m_dosBox;
    QByteArray m_wine;
    QByteArray m_savedPath;
};

TEST_F(ForeignDirectory, StartsWithoutABoxAndListsTheDirectory)
{
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
    EXPECT_EQ(entriesOf(MOXELForm->FileListBox1), QStringList(QStringLiteral("LEVEL.MAP")));
    // Directory() gives the real bytes, while directoryText() gives the decoded text for display.
    // Only the first can be used to open anything.
    EXPECT_EQ(imfroma->DirectoryListBox1->Directory(), game->pathBytes());
    EXPECT_EQ(imfroma->DirectoryListBox1->directoryText(), shownName(game->pathBytes()));

    selectLevel();
    EXPECT_EQ(LevelPath, game->pathBytes() + "/LEVEL.MAP");
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("9 byte"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(ForeignDirectory, TheEditorAndTheGameStartInItWithTheLevelsRealPath)
{
    selectLevel();
    QTest::mouseClick(MOXELForm->Button1, Qt::LeftButton);
    const Launch edit = lastLaunch(m_build, 1);
    EXPECT_EQ(edit.rawCwd, game->pathBytes());
    EXPECT_EQ(edit.rawArgs, QList<QByteArray>{"LEVEL.MAP"});

    QTest::mouseClick(MOXELForm->Button2, Qt::LeftButton);
    EXPECT_EQ(lastLaunch(m_duke, 1).rawArgs, (QList<QByteArray>{"-map", game->pathBytes() + "/LEVEL.MAP"}));

    MOXELForm->Multi->click();
    processEvents();
    MultiPlay->Button1Click();
    // The 4 agrees with NUMPLAYERS = 4 in commit.dat, not with NumberPlayers = 2 in duke3d.cfg.
    EXPECT_EQ(lastLaunch(m_duke, 2).rawArgs, (QList<QByteArray>{"/q4", "-map", "LEVEL.MAP"}));
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'|').toStdString();
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(ForeignDirectory, DosBoxMountsItAsItsBytesAndWineRefusesBeforeAnythingStarts)
{
    MOXELForm->DukeSetup1->trigger();  // setup.exe, a DOS program
    const Launch dos = lastLaunch(m_dosBox, 1);
    ASSERT_GE(dos.rawArgs.size(), 3);
    EXPECT_EQ(dos.rawArgs.at(2), "mount c \"" + game->pathBytes() + '"');
    EXPECT_EQ(dos.rawCwd, game->pathBytes());

    MOXELForm->BuildSetup1->trigger();  // bsetup.exe, a Windows program
    // Comparing the whole list also shows that the DOSBox start before it left no message.
    EXPECT_EQ(launchMessages,
              QStringList(notUtf8ForWineMessage(QStringLiteral("bsetup.exe"), shownName(game->pathBytes()))));
    EXPECT_TRUE(GameDir::launchesAt(m_wine, 0).isEmpty());
}

TEST_F(ForeignDirectory, F9AndF10CopyBetweenItAndAPlaceChosenElsewhere)
{
    const QString chosen = elsewhere.filePath(QStringLiteral("NEU.MAP"));
    writeRaw(QFile::encodeName(chosen), "a new level");
    // The answer has to be queued before the action is triggered, because the dialog takes it
    // while the action runs.
    dialogs->fileAnswers.enqueue(chosen);
    trigger(MOXELForm->MAPinsDukeVerzeichniskopieren1);
    ASSERT_EQ(dialogs->openRequests.size(), 1);
    // Qt's dialog cannot show the directory it would start in: it starts in the home.
    EXPECT_EQ(dialogs->openRequests.constFirst().initialPath, QDir::homePath() + QStringLiteral("/*.map"));
    EXPECT_EQ(game->readBytes("NEU.MAP"), QByteArray("a new level"));
    activate(MOXELForm);
    EXPECT_TRUE(entriesOf(MOXELForm->FileListBox1).contains(QStringLiteral("NEU.MAP")));

    selectLevel();
    const QString exported = elsewhere.filePath(QStringLiteral("export.map"));
    dialogs->fileAnswers.enqueue(exported);
    trigger(MOXELForm->xport);
    ASSERT_EQ(dialogs->saveRequests.size(), 1);
    EXPECT_EQ(dialogs->saveRequests.constFirst().initialPath, QDir::homePath() + QStringLiteral("/LEVEL.MAP"));
    EXPECT_EQ(readRawFile(QFile::encodeName(exported)), QByteArray("the level"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(ForeignDirectory, F11EntersTheFloppysSubdirectoryAndF12WritesToTheFloppy)
{
    selectLevel();
    trigger(MOXELForm->xporttoa);
    EXPECT_EQ(readRawFile(m_floppy + "/LEVEL.MAP"), QByteArray("the level"));

    trigger(MOXELForm->mport);
    TDirectoryListBox* dirs = imfroma->DirectoryListBox1;
    EXPECT_EQ(dirs->directoryText(), QStringLiteral("A:\\"));
    ASSERT_EQ(entriesOf(dirs), (QStringList{QStringLiteral("A:\\"), QStringLiteral("Ordner-\uFFFD")}));
    dirs->openLine(1);
    processEvents();
    EXPECT_EQ(dirs->Directory(), m_floppy + "/Ordner-\xf6");
    EXPECT_EQ(dirs->directoryText(), QStringLiteral("A:\\Ordner-\uFFFD"));
    ASSERT_EQ(entriesOf(imfroma->FileListBox1), QStringList(QStringLiteral("TIEF.MAP")));
    imfroma->FileListBox1->setCurrentRow(0);
    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(game->readBytes("TIEF.MAP"), QByteArray("deep level"));
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(ForeignDirectory, RenameAndDeleteWorkInIt)
{
    selectLevel();
    // Typed without an extension: the renamed file is expected as NEUNAME.MAP.
    dialogs->inputAnswers.enqueue(QStringLiteral("NEUNAME"));
    trigger(MOXELForm->Umbennen1);
    EXPECT_TRUE(game->existsBytes("NEUNAME.MAP"));
    EXPECT_FALSE(game->existsBytes("LEVEL.MAP"));

    FormsFixture::selectLevel(QStringLiteral("NEUNAME.MAP"));
    dialogs->yesNoAnswers.enqueue(true);
    trigger(MOXELForm->Lschen1);
    EXPECT_FALSE(game->existsBytes("NEUNAME.MAP"));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}
