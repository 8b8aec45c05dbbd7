// The game's DOS programs, for real: a tiny DOS program (tests/dos/tailrec.asm) that writes
// its command tail into TAIL.TXT stands in for the editor and the game, and the main
// window's commands start it in DOSBox. DOSBox runs without a display or sound, and with a
// home directory of its own, so that the user's DOSBox configuration is left alone.
#include "FormsFixture.h"

#include "common/launch/DosCommand.h"
#include "common/text/ForeignNames.h"
#include "common/launch/Launcher.h"
#include "units/MOXEL2u.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

const QString kTailFile = QStringLiteral("TAIL.TXT");

// The processes started with `text` among their arguments (DOSBox names the mounted
// directory on its command line).
QList<pid_t> processesMentioning(const QString& text)
{
    QList<pid_t> pids;
    const QByteArray needle = QFile::encodeName(text);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        bool number = false;
        const pid_t id = pid.toInt(&number);
        if (number && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle)) pids.append(id);
    }
    return pids;
}

// Runs DOSBox headless for this test only.
class HeadlessDosBox {
public:
    HeadlessDosBox()
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
        m_environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        // DOSBox writes a default configuration into the home directory when there is none.
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        setLaunchEnvironment(m_environment);
    }
    ~HeadlessDosBox() { setLaunchEnvironment(std::nullopt); }

    // Runs DOSBox with `arguments` and waits for it to end (ended after 20 seconds).
    void run(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("dosbox"), arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Creates a directory below `base` whose path is exactly `bytes` bytes long, its last part
// holding the rest after parts of 100 letters.
QString directoryOfLength(const QString& base, qsizetype bytes)
{
    QString dir = base;
    while (QFile::encodeName(dir).size() < bytes) {
        const qsizetype rest = bytes - QFile::encodeName(dir).size() - 1;
        dir += u'/' + QString(rest > 101 ? 100 : rest, u'd');
    }
    return QDir().mkpath(dir) ? dir : QString();
}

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
        // DOSBox is detached: let it end before its directory goes. One that waits (after an
        // error level it waits for a key) is ended here, by its process id.
        QElapsedTimer timer;
        timer.start();
        while (!processesMentioning(game->path()).isEmpty() && timer.elapsed() < 30000) processEvents(50);
        const QList<pid_t> left = processesMentioning(game->path());
        EXPECT_TRUE(left.isEmpty()) << "DOSBox did not end";
        for (const pid_t pid : left) kill(pid, SIGKILL);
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

TEST_F(DosGame, ADirectoryWithLineBreaksRunsNoCommandsOfItsOwn)
{
    // A directory whose name DOSBox would read as three more start-up commands: mount a
    // directory outside the game directory and delete a file there.
    QTemporaryDir outside;
    ASSERT_TRUE(QFile(outside.filePath(QStringLiteral("KEEP.TXT"))).open(QIODevice::WriteOnly));
    const QString dir = game->file(QStringLiteral("nl\nmount e %1\ndel e:\\keep.txt\nrem ").arg(outside.path()));
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_TAILREC_COM), dir + QStringLiteral("/BUILD.COM")));
    ASSERT_TRUE(QDir::setCurrent(dir));
    StartProgram(QStringLiteral("build"), QString());
    EXPECT_EQ(launchMessages, QStringList{notLiteralPathMessage(QStringLiteral("build"), dir)});
    processEvents(3000);
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("KEEP.TXT"))));
    EXPECT_FALSE(QFile::exists(dir + u'/' + kTailFile));
}

TEST_F(DosGame, TheLongestDirectoryDosBoxMountsRunsAndOneByteMoreIsReported)
{
    const QString longest = directoryOfLength(game->path(), MaxDosBoxMountBytes);
    ASSERT_EQ(QFile::encodeName(longest).size(), 238);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_TAILREC_COM), longest + QStringLiteral("/BUILD.COM")));
    ASSERT_TRUE(QDir::setCurrent(longest));
    StartProgram(QStringLiteral("build"), QStringLiteral("MYMAP.MAP"));
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'\n').toStdString();
    EXPECT_EQ(commandTail(longest), QByteArray(" MYMAP.MAP"));

    const QString tooLong = directoryOfLength(longest + QStringLiteral("2"), MaxDosBoxMountBytes + 1);
    ASSERT_EQ(QFile::encodeName(tooLong).size(), 239);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_TAILREC_COM), tooLong + QStringLiteral("/BUILD.COM")));
    ASSERT_TRUE(QDir::setCurrent(tooLong));
    StartProgram(QStringLiteral("build"), QStringLiteral("MYMAP.MAP"));
    EXPECT_EQ(launchMessages, QStringList{mountPathTooLongMessage(QStringLiteral("build"), tooLong, 239)});

    // DOSBox itself, given that directory, aborts before the program runs: the limit is its own.
    dosBox.run({QStringLiteral("-noautoexec"), QStringLiteral("-c"), QStringLiteral("mount c \"%1\"").arg(tooLong),
                QStringLiteral("-c"), QStringLiteral("c:"), QStringLiteral("-c"), QStringLiteral("BUILD.COM"),
                QStringLiteral("-c"), QStringLiteral("exit")});
    EXPECT_FALSE(QFile::exists(tooLong + u'/' + kTailFile));
}

TEST_F(DosGame, AfterAnErrorLevelDosBoxWaitsAndAfterANormalEndItCloses)
{
    ASSERT_FALSE(QStringLiteral(LEVRADO_EXITLEVEL_COM).isEmpty());
    // The program ends with the level of the first digit in its command tail.
    const QString failing = game->file(QStringLiteral("FAILS"));
    const QString ending = game->file(QStringLiteral("ENDS"));
    for (const QString& dir : {failing, ending}) {
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_EXITLEVEL_COM), dir + QStringLiteral("/BUILD.COM")));
    }
    ASSERT_TRUE(QDir::setCurrent(failing));
    StartProgram(QStringLiteral("build"), QStringLiteral("3"));
    ASSERT_TRUE(QDir::setCurrent(ending));
    StartProgram(QStringLiteral("build"), QStringLiteral("0"));
    EXPECT_TRUE(launchMessages.isEmpty()) << launchMessages.join(u'\n').toStdString();

    QElapsedTimer timer;
    timer.start();
    // The launcher returns before DOSBox has replaced its forked child; on a busy machine the
    // first look may come before DOSBox is there at all. Wait for it to appear (or to have come
    // and gone), then for it to close.
    while (processesMentioning(ending).isEmpty() && timer.elapsed() < 3000) processEvents(20);
    while (!processesMentioning(ending).isEmpty() && timer.elapsed() < 30000) processEvents(100);
    EXPECT_TRUE(processesMentioning(ending).isEmpty()) << "DOSBox did not close after a normal end";
    processEvents(int(qMax<qint64>(0, 5000 - timer.elapsed())));
    // Seconds later, the DOSBox of the failed program still waits for its key.
    const QList<pid_t> waiting = processesMentioning(failing);
    EXPECT_EQ(waiting.size(), 1) << "DOSBox closed after an error level";
    for (const pid_t pid : waiting) kill(pid, SIGTERM);
}
