// Start-up: the window set, the shared state and the main window's first re-read.
#include "FormsFixture.h"

#include "platform/FileListBox.h"
#include "units/Forms.h"
#include "platform/GroupBox.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

class Startup : public FormsFixture {
protected:
    void prepareGameDir() override { game->write(QStringLiteral("MYMAP.MAP"), "x"); }
};

TEST_F(Startup, CreatesTheSixWindowsWithOnlyTheMainWindowVisible)
{
    ASSERT_NE(MOXELForm, nullptr);
    EXPECT_TRUE(MOXELForm->isVisible());
    EXPECT_EQ(MOXELForm->windowTitle(), QStringLiteral("Levrado"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{MultiPlay, kop, imfroma, Info, Hilfe}) {
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->isVisible()) << hidden->windowTitle().toStdString();
    }
    EXPECT_EQ(MultiPlay->windowTitle(), QStringLiteral("MultiPlayer Test"));
    EXPECT_EQ(kop->windowTitle(), QStringLiteral("Kopieren ..."));
    EXPECT_EQ(imfroma->windowTitle(), QStringLiteral("MAP von A:\\ kopieren"));
    EXPECT_EQ(Info->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Hilfe->windowTitle(), QStringLiteral("Hilfe"));
}

TEST_F(Startup, EveryWindowShowsTheProgramsIconFrom16To256Pixels)
{
    PrepareApplication();
    const QList<QSize> sizes = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    const qint64 programIcon = QApplication::windowIcon().cacheKey();
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), sizes);
    for (QWidget* window : std::initializer_list<QWidget*>{MOXELForm, MultiPlay, kop, imfroma, Info, Hilfe}) {
        EXPECT_EQ(window->windowIcon().cacheKey(), programIcon) << window->windowTitle().toStdString();
    }
}

TEST_F(Startup, FirstActivationListsTheStartingDirectoryAndNothingIsCurrent)
{
    EXPECT_EQ(MOXELForm->FileListBox1->count(), 1);
    EXPECT_TRUE(LevelPath.isEmpty());
    EXPECT_TRUE(LevelName.isEmpty());
}

namespace {

// Starts the probe program as a shell would: in `cwd` (the file system's bytes), through
// `command` (a path, or a bare name looked up along `searchPath`), with `argv0` as its
// argument zero; returns what it prints.
QByteArray programDirStartedThrough(const QByteArray& cwd, const QString& command, const QString& argv0,
                                    const QString& searchPath = QString())
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!searchPath.isEmpty()) environment.insert(QStringLiteral("PATH"), searchPath);
    shell.setProcessEnvironment(environment);
    // The directory travels in hexadecimal: an argument is text, the directory need not be.
    QString hex;
    for (const char byte : cwd) hex += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    shell.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), QStringLiteral("cd \"$(printf \"$2\")\" && exec -a \"$0\" \"$1\""), argv0,
                 command, hex});
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0) return "(failed)";
    return shell.readAllStandardOutput();
}

}  // namespace

TEST(ProgramDirectory, IsTheStartDirectoryForABareNameElseTheDirectoryOfThePathStartedThrough)
{
    QTemporaryDir root;
    const QByteArray rootBytes = QFile::encodeName(root.path());
    const QString game = root.filePath(QStringLiteral("Duke 3D Spiele ä"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(game) && QDir().mkpath(elsewhere) && QDir().mkpath(bin));
    const QString probe = QFileInfo(QStringLiteral(LEVRADO_PROGRAMDIR_PROBE)).absoluteFilePath();
    const QString link = game + QStringLiteral("/levrado");
    ASSERT_TRUE(QFile::link(probe, link));
    ASSERT_TRUE(QFile::link(probe, bin + QStringLiteral("/levrado")));
    // A game directory whose own name is Latin-1, with a link of its own.
    const QByteArray latin1 = rootBytes + "/Spiele-\xe4";
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(probe).constData(), (latin1 + "/levrado").constData()), 0);
    const QByteArray gameBytes = QFile::encodeName(game);
    const QByteArray elsewhereBytes = QFile::encodeName(elsewhere);

    const struct {
        const char* how;
        QByteArray cwd;
        QString command;
        QString argv0;
        QString searchPath;
        QByteArray expected;
    } cases[] = {
        {"the link by its full path", elsewhereBytes, link, link, {}, gameBytes + '/'},
        {"the link as ./levrado in the game directory",
         gameBytes,
         QStringLiteral("./levrado"),
         QStringLiteral("./levrado"),
         {},
         gameBytes + '/'},
        {"the link by a path relative to the start directory",
         rootBytes,
         QStringLiteral("Duke 3D Spiele ä/levrado"),
         QStringLiteral("Duke 3D Spiele ä/levrado"),
         {},
         gameBytes + '/'},
        {"the link, with an argv[0] naming another place",
         elsewhereBytes,
         link,
         QStringLiteral("/usr/bin/levrado"),
         {},
         gameBytes + '/'},
        {"the program itself", elsewhereBytes, probe, probe, {}, QFile::encodeName(QFileInfo(probe).path()) + '/'},
        // Typed by its bare name, found along PATH: the directory the user stands in.
        {"a bare name along PATH, standing elsewhere", elsewhereBytes, QStringLiteral("levrado"),
         QStringLiteral("levrado"), bin, elsewhereBytes + '/'},
        {"a bare name along PATH, standing in the game directory", gameBytes, QStringLiteral("levrado"),
         QStringLiteral("levrado"), bin, gameBytes + '/'},
        {"a bare name along PATH in a Latin-1 directory", latin1, QStringLiteral("levrado"), QStringLiteral("levrado"),
         bin, latin1 + '/'},
        {"./levrado in a Latin-1 directory",
         latin1,
         QStringLiteral("./levrado"),
         QStringLiteral("./levrado"),
         {},
         latin1 + '/'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(programDirStartedThrough(c.cwd, c.command, c.argv0, c.searchPath), c.expected) << c.how;
    }
    ::unlink((latin1 + "/levrado").constData());
    ::rmdir(latin1.constData());
}

TEST(Program, ReadsNoCommandLineNotEvenQtsOwnOptions)
{
    GameDir game;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(game.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Read by Qt, this option would end the program at once: there is no such platform.
    program.start(QStringLiteral(LEVRADO_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("no-such-platform"),
                                                    QStringLiteral("-reverse")});
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAll().toStdString();
    program.kill();
    program.waitForFinished();
}

TEST_F(Startup, TheFileInfoFrameRunsThroughItsCaptionAboveTheLabels)
{
    QGroupBox* box = MOXELForm->GroupBox1;
    const QColor background = box->palette().color(QPalette::Window);
    const QImage image = box->grab().toImage();
    const int captionMiddle = box->fontMetrics().height() / 2;
    // Right of the labels, the first line from the top is the frame's top line.
    const int column = MOXELForm->dat_siz->geometry().right() + 3;
    ASSERT_LT(column, box->width() - 2);
    int frameTop = -1;
    for (int y = 0; y < image.height() && frameTop < 0; ++y) {
        if (QColor(image.pixel(column, y)) != background) frameTop = y;
    }
    EXPECT_NEAR(frameTop, captionMiddle, 1);
    EXPECT_LT(frameTop, MOXELForm->dat_siz->y());
    // Nothing of the frame crosses the labels' rows between the side lines.
    for (int y = MOXELForm->dat_siz->y(); y <= MOXELForm->Dat_dat->geometry().bottom(); ++y) {
        EXPECT_EQ(QColor(image.pixel(column, y)), background) << "row " << y;
    }
    // The caption is drawn in yellow on the frame's top line.
    bool yellowCaption = false;
    for (int y = 0; y < box->fontMetrics().height(); ++y) {
        for (int x = 8; x < 8 + box->fontMetrics().horizontalAdvance(box->title()); ++x) {
            if (QColor(image.pixel(x, y)) == QColor(Qt::yellow)) yellowCaption = true;
        }
    }
    EXPECT_TRUE(yellowCaption);
}

TEST_F(Startup, TabWalksTheControlsInTheDesignedOrderStartingAtTheList)
{
    QWidget* expected[] = {MOXELForm->Button1, MOXELForm->Button2, MOXELForm->Multi, MOXELForm->Button5,
                           MOXELForm->Button4, MOXELForm->TreeView1, MOXELForm->Button3, MOXELForm->FileListBox1};
    EXPECT_EQ(QApplication::focusWidget(), MOXELForm->FileListBox1);
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(Startup, ClosingTheMainWindowEndsTheEventLoop)
{
    bool ended = false;
    QTimer::singleShot(0, [] { MOXELForm->Button5->click(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    ended = QCoreApplication::exec() == 0;
    EXPECT_TRUE(ended);
}
