// The game's DOS programs, for real: a tiny DOS program (tests/dos/tailrec.asm) that writes
// its command tail into TAIL.TXT stands in for the editor and the game, and the main
// window's commands start it in DOSBox. DOSBox runs without a display or sound, and with a
// home directory of its own, so that the user's DOSBox configuration is left alone.
#include "FormsFixture.h"

#include "common/DosCommand.h"
#include "common/Launcher.h"
#include "units/MOXEL2u.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTailFile = QStringLiteral("TAIL.TXT");

// Whether some process was started with `text` among its arguments (DOSBox, detached,
// names the mounted directory on its command line).
bool processMentions(const QString& text)
{
    const QByteArray needle = QFile::encodeName(text);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle)) return true;
    }
    return false;
}

// Runs DOSBox headless for this test only.
class HeadlessDosBox {
public:
    HeadlessDosBox()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        // DOSBox writes a default configuration into the home directory when there is none.
        environment.insert(QStringLiteral("HOME"), m_home.path());
        setLaunchEnvironment(environment);
    }
    ~HeadlessDosBox() { setLaunchEnvironment(std::nullopt); }

private:
    QTemporaryDir m_home;
};

}  // namespace

class DosGame : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        ASSERT_FALSE(QStringLiteral(LEVRADO_TAILREC_COM).isEmpty()) << "nasm is missing (Debian package nasm)";
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_TAILREC_COM), game->file(QStringLiteral("build.com"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_TAILREC_EXE), game->file(QStringLiteral("duke3d.exe"))));
        game->write(QStringLiteral("MYMAP.MAP"), "level");
        game->write(QStringLiteral("Mein Level.MAP"), "level");
    }

    void TearDown() override
    {
        // DOSBox is detached: let it end before its directory goes.
        QElapsedTimer timer;
        timer.start();
        while (processMentions(game->path()) && timer.elapsed() < 30000) processEvents(50);
        EXPECT_FALSE(processMentions(game->path())) << "DOSBox did not end";
        FormsFixture::TearDown();
    }

    // The command tail the DOS program wrote, once it is there (DOSBox takes a second or two).
    QByteArray commandTail(const QString& dir = QString())
    {
        const QString path = QDir(dir.isEmpty() ? game->path() : dir).filePath(kTailFile);
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(path) && timer.elapsed() < 30000) processEvents(50);
        processEvents(200);  // written and closed in one go; give the close a moment
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return "<no TAIL.TXT: the DOS program did not run>";
        return file.readAll();
    }

    HeadlessDosBox dosBox;
};

TEST_F(DosGame, TheEditorCommandRunsTheDosEditorOnTheLevelFile)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    QTest::mouseClick(MOXELForm->Button1, Qt::LeftButton);
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'\n').toStdString();
    // DOS hands the tail over with the blank after the program's name.
    EXPECT_EQ(commandTail(), QByteArray(" MYMAP.MAP"));
}

TEST_F(DosGame, ThePlayCommandRunsTheDosGameWithTheLevelPathOnDriveC)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    ASSERT_EQ(LevelPath, game->file(QStringLiteral("MYMAP.MAP")));
    QTest::mouseClick(MOXELForm->Button2, Qt::LeftButton);
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'\n').toStdString();
    EXPECT_EQ(commandTail(), QByteArray(" -map C:\\MYMAP.MAP"));
}

TEST_F(DosGame, ALevelWhoseNameDosCannotOpenIsReportedAndNothingStarts)
{
    selectLevel(QStringLiteral("Mein Level.MAP"));
    QTest::mouseClick(MOXELForm->Button2, Qt::LeftButton);
    EXPECT_EQ(launchMessages,
              QStringList{notDosFileNameMessage(QStringLiteral("duke3d.exe"), QStringLiteral("Mein Level.MAP"))});
    processEvents(1500);
    EXPECT_FALSE(game->exists(kTailFile));
}

TEST_F(DosGame, ALevelDirectoryWithBlanksIsMountedWhole)
{
    // Linux level directories often hold blanks; DOSBox mounts the whole directory as C:.
    const QString dir = game->file(QStringLiteral("Meine Level"));
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_TAILREC_EXE), dir + QStringLiteral("/DUKE3D.EXE")));
    QFile::copy(game->file(QStringLiteral("MYMAP.MAP")), dir + QStringLiteral("/MYMAP.MAP"));
    ASSERT_TRUE(QDir::setCurrent(dir));
    StartProgram(QStringLiteral("duke3d.exe"), QStringLiteral("-map \"%1/MYMAP.MAP\"").arg(dir));
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'\n').toStdString();
    EXPECT_EQ(commandTail(dir), QByteArray(" -map C:\\MYMAP.MAP"));
}
