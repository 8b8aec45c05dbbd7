// Start-up: the window set, the shared state and the main window's first re-read.
#include "FormsFixture.h"

#include "common/fs/FileOps.h"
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
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

// Fixture whose game directory holds a single map. The count of one in the first activation test
// rests on that file.
class Startup : public FormsFixture {
protected:
    void prepareGameDir() override { game->write(QStringLiteral("MYMAP.MAP"), "x"); }
};

TEST_F(Startup, CreatesTheSixWindowsWithOnlyTheMainWindowVisible)
{
    ASSERT_NE(MOXELForm, nullptr);
    EXPECT_TRUE(MOXELForm->isVisible());
    EXPECT_EQ(MOXELForm->windowTitle(), QStringLiteral("Levrado"));
    // The windows are of different classes, so the list's type is spelled out; a bare braced list
    // has no common type to deduce.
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
    // Copies of one QIcon share their cache key, so equal keys mean that a window uses the
    // application's icon itself and not one that merely looks alike.
    const qint64 programIcon = QApplication::windowIcon().cacheKey();
    // The comparison is sensitive to order, so the sizes must also be reported from small to
    // large.
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), sizes);
    for (QWidget* window : std::initializer_list<QWidget*>{MOXELForm, MultiPlay, kop, imfroma, Info, Hilfe}) {
        EXPECT_EQ(window->windowIcon().cacheKey(), programIcon) << window->windowTitle().toStdString();
    }
}

TEST_F(Startup, FirstActivationListsTheStartingDirectoryAndNothingIsCurrent)
{
    // The one entry is MYMAP.MAP. Being listed does not make it the current level, so path and
    // name stay empty.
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
    // Starts from the inherited environment so that a given search path replaces PATH and leaves
    // the rest alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!searchPath.isEmpty()) environment.insert(QStringLiteral("PATH"), searchPath);
    shell.setProcessEnvironment(environment);
    // The directory travels in hexadecimal: an argument is text, the directory need not be.
    QString hex;
    // Every byte is escaped, so quotes, spaces or percent signs in a name mean nothing to printf:
    // 'a' becomes \x61 and the Latin-1 byte e4 becomes \xe4. The cast to uchar matters where char
    // is signed, since e4 would otherwise be a negative number.
    for (const char byte : cwd) hex += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
    // What follows the script text becomes $0, $1 and $2: argument zero, the command and the
    // directory. exec -a sets the probe's argument zero and replaces the shell, so exit code and
    // output are the probe's own, and a command without a slash is looked up along PATH.
    shell.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), QStringLiteral("cd \"$(printf \"$2\")\" && exec -a \"$0\" \"$1\""), argv0,
                 command, hex});
    // The expected directories end in a slash, so this text cannot be mistaken for a right answer.
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0) return "(failed)";
    return shell.readAllStandardOutput();
}

}  // namespace

TEST(ProgramDirectory, IsTheStartDirectoryForABareNameElseTheDirectoryOfThePathStartedThrough)
{
    QTemporaryDir root;
    // Paths are compared as bytes, because one of the directories below has a name that is not
    // valid UTF-8.
    const QByteArray rootBytes = QFile::encodeName(root.path());
    // Spaces and an umlaut, so that a path split at blanks or decoded wrongly would show.
    const QString game = root.filePath(QStringLiteral("Duke 3D Spiele ä"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(game) && QDir().mkpath(elsewhere) && QDir().mkpath(bin));
    // Made absolute because the probe is a link target and is also started from other directories,
    // where a relative path would lead nowhere.
    const QString probe = QFileInfo(QStringLiteral(LEVRADO_PROGRAMDIR_PROBE)).absoluteFilePath();
    const QString link = game + QStringLiteral("/levrado");
    ASSERT_TRUE(QFile::link(probe, link));
    ASSERT_TRUE(QFile::link(probe, bin + QStringLiteral("/levrado")));
    // A game directory whose own name is Latin-1, with a link of its own.
    const QByteArray latin1 = rootBytes + "/Spiele-\xe4";
    // Made with the system calls, which take bytes: a lone e4 is not valid UTF-8 and would not
    // survive a trip through QString.
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(probe).constData(), (latin1 + "/levrado").constData()), 0);
    const QByteArray gameBytes = QFile::encodeName(game);
    const QByteArray elsewhereBytes = QFile::encodeName(elsewhere);

    // A start through a link has to give the link's directory, not that of the probe it points to,
    // and this holds even when argument zero names /usr/bin. A bare name found along PATH gives
    // the start directory instead, not the bin directory where the link was found.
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
    // Lets the window open without a display, so the run does not depend on the machine.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(game.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Read by Qt, this option would end the program at once: there is no such platform.
    program.start(QStringLiteral(LEVRADO_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("no-such-platform"),
                                                    QStringLiteral("-reverse")});
    ASSERT_TRUE(program.waitForStarted());
    // Still running after 1.5 seconds is the success here, so a false result is wanted.
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAll().toStdString();
    // The program would run on by itself; the wait after the kill collects it before the QProcess
    // is destroyed.
    program.kill();
    program.waitForFinished();
}

namespace {

// The result of one run. Look at finished first: after a timeout the other fields describe the
// kill and not an end of the program's own.
struct Ended {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString out;
    QString err;
};

// The program's environment for a child: `platform` as Qt's platform (none when empty), no
// display when `display` is false, and `tmp` as the temporary directory.
QProcessEnvironment programEnvironment(const QString& platform, bool display, const QString& tmp = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed rather than left alone, because the tests may themselves run with a platform set,
    // which the child would inherit.
    if (platform.isEmpty())
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // Either variable could lead Qt to a display, so both have to go.
    if (!display) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    // Qt takes its temporary directory from TMPDIR. With a directory of its own, a test sees no
    // folders left there by other runs.
    if (!tmp.isEmpty()) environment.insert(QStringLiteral("TMPDIR"), tmp);
    return environment;
}

Ended runProgram(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // Lives until the function returns, so the working directory exists for the whole run.
    GameDir game;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(game.path());
    program.start(QStringLiteral(LEVRADO_PROGRAM), arguments);
    Ended ended;
    ended.finished = program.waitForFinished(15000);
    if (!ended.finished) program.kill();
    // Returns at once if the program has already ended; after a kill it waits for the end, so that
    // status and output are complete when read.
    program.waitForFinished();
    ended.status = program.exitStatus();
    ended.exitCode = program.exitCode();
    ended.out = QString::fromUtf8(program.readAllStandardOutput());
    ended.err = QString::fromUtf8(program.readAllStandardError());
    return ended;
}

// The private folders in `dir`, by name.
QStringList privateFolders(const QString& dir)
{
    // The filters let files, folders, links and hidden entries through, so anything named
    // levrado-* counts as left behind, whatever its kind.
    return QDir(dir).entryList({QStringLiteral("levrado-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

}  // namespace

TEST(Program, HelpAndVersionPrintGermanTextAndEndBeforeAnyWindowWhateverElseIsGiven)
{
    QTemporaryDir tmp;
    // Without a display: a window would end the program with status 1.
    const QProcessEnvironment noDisplay = programEnvironment({}, false, tmp.path());
    // The first known option wins and other arguments are passed over: "level.map --version
    // --help" prints the version. In the last row the platform option is skipped with its value
    // and --help is still found.
    const struct {
        QStringList arguments;
        const char* begins;
    } cases[] = {
        {{QStringLiteral("--help")}, "Aufruf: levrado [--help | --version]\n"},
        {{QStringLiteral("--version")}, "Levrado 1.0\n"},
        {{QStringLiteral("level.map"), QStringLiteral("--version"), QStringLiteral("--help")}, "Levrado 1.0\n"},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--help")}, "Aufruf: levrado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Ended ended = runProgram(c.arguments, noDisplay);
        ASSERT_TRUE(ended.finished);
        EXPECT_EQ(ended.status, QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode, 0) << ended.err.toStdString();
        EXPECT_TRUE(ended.out.startsWith(QString::fromUtf8(c.begins))) << ended.out.toStdString();
        EXPECT_TRUE(ended.err.isEmpty()) << ended.err.toStdString();
    }
    // The word has an umlaut, so finding it also shows that the output is UTF-8.
    EXPECT_TRUE(runProgram({QStringLiteral("--help")}, noDisplay).out.contains(QStringLiteral("öffnet")));
    // Ending this early must leave nothing behind in the temporary directory.
    EXPECT_TRUE(privateFolders(tmp.path()).isEmpty());
}

TEST(Program, WithoutADisplaySaysSoInGermanAndEndsWithStatusOne)
{
    QTemporaryDir tmp;
    // An empty platform leaves the choice to Qt, while xcb asks for X11 by name; without a display
    // both must end in the same way.
    for (const QString& platform : {QString(), QStringLiteral("xcb")}) {
        SCOPED_TRACE(platform.toStdString());
        // Qt's -platform option is not read: it would bring the offscreen platform.
        const Ended ended = runProgram({QStringLiteral("-platform"), QStringLiteral("offscreen")},
                                       programEnvironment(platform, false, tmp.path()));
        ASSERT_TRUE(ended.finished);
        // Qt by itself aborts when no platform can be loaded, which would show as CrashExit. A
        // normal exit means that the program ended on its own terms.
        EXPECT_EQ(ended.status, QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_TRUE(ended.err.startsWith(QStringLiteral("Levrado: Es ist keine grafische Anzeige erreichbar")))
            << ended.err.toStdString();
        // Qt's logging categories begin with this prefix, as in qt.qpa.plugin.
        EXPECT_FALSE(ended.err.contains(QStringLiteral("qt."))) << "Qt's own messages: " << ended.err.toStdString();
        EXPECT_TRUE(ended.out.isEmpty());
    }
}

TEST(Program, EndsOnTermHangUpAndInterruptAsOnBeendenAndClearsFoldersOfDeadRuns)
{
    QTemporaryDir tmp;
    QTemporaryDir outside;
    // A process that has ended: its folder is stale, its mark no longer held. This process
    // runs and holds its folder's mark: the folder stays.
    const pid_t dead = ::fork();
    // _exit() skips the exit handlers and buffered output that the child has copied from the test
    // process.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    // A folder's name carries the process number of its run, followed by a suffix. The dead
    // child's number marks this one as stale.
    const QString stale = tmp.filePath(QStringLiteral("levrado-%1-AbC123").arg(dead));
    const QString live = tmp.filePath(QStringLiteral("levrado-%1-XyZ789").arg(::getpid()));
    const QString staleLink = tmp.filePath(QStringLiteral("levrado-%1-LnK000").arg(dead));
    // The nested folder and the file in it make clearing prove that it removes a whole tree and
    // not just an empty folder.
    ASSERT_TRUE(QDir().mkpath(stale + QStringLiteral("/QtProject")) && QDir().mkpath(live));
    QFile(stale + QStringLiteral("/QtProject/state.conf")).open(QIODevice::WriteOnly);
    FileOps::placeHeldMark(QFile::encodeName(stale));  // released at once, as by a killed run
    // The named variable keeps the mark held to the end of the test. The descriptor returned one
    // line above is a temporary and is gone when its statement ends.
    const FileOps::Descriptor liveMark = FileOps::placeHeldMark(QFile::encodeName(live));
    ASSERT_TRUE(liveMark.isOpen());
    QFile(outside.filePath(QStringLiteral("keep"))).open(QIODevice::WriteOnly);
    // The link bears a dead run's number but leads outside. Clearing that followed it would delete
    // the file "keep".
    ASSERT_TRUE(QFile::link(outside.path(), staleLink));

    GameDir game;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess program;
        program.setProcessEnvironment(programEnvironment(QStringLiteral("offscreen"), true, tmp.path()));
        program.setWorkingDirectory(game.path());
        program.start(QStringLiteral(LEVRADO_PROGRAM), QStringList());
        ASSERT_TRUE(program.waitForStarted());
        // The child's own process number tells its folder from the three laid out above.
        const QString own = QStringLiteral("levrado-%1-").arg(program.processId());
        const auto ownFolders = [&] { return privateFolders(tmp.path()).filter(own); };
        // Looks every 20 ms for up to 15 seconds. The signal has to wait for the folder, since one
        // sent right after the start could arrive before there is anything to clean up.
        for (int waited = 0; ownFolders().isEmpty() && waited < 15000; waited += 20) QTest::qWait(20);
        ASSERT_EQ(ownFolders().size(), 1) << "no private folder made";
        ::kill(static_cast<pid_t>(program.processId()), signal);
        // QProcess reports an end by signal as CrashExit, so that status is the wanted one below.
        ASSERT_TRUE(program.waitForFinished(15000));
        // Ended by the signal, as its sender expects, and cleaned up as after "Beenden".
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(ownFolders().isEmpty()) << ownFolders().join(u' ').toStdString();
    }
    // Checked after all three runs, so the live folder and the link have to survive each of them.
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo(live).isDir());
    EXPECT_TRUE(QFileInfo(staleLink).isSymLink()) << "a link is never taken for a folder";
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep"))));
}

TEST_F(Startup, TheFileInfoFrameRunsThroughItsCaptionAboveTheLabels)
{
    QGroupBox* box = MOXELForm->GroupBox1;
    const QColor background = box->palette().color(QPalette::Window);
    const QImage image = box->grab().toImage();
    // The frame's top line is expected at half the caption's height.
    const int captionMiddle = box->fontMetrics().height() / 2;
    // Right of the labels, the first line from the top is the frame's top line.
    const int column = MOXELForm->dat_siz->geometry().right() + 3;
    // The column must stay clear of the frame's right side line, which would otherwise be found at
    // every row.
    ASSERT_LT(column, box->width() - 2);
    // Stays at -1 if no pixel in the column differs from the background.
    int frameTop = -1;
    for (int y = 0; y < image.height() && frameTop < 0; ++y) {
        if (QColor(image.pixel(column, y)) != background) frameTop = y;
    }
    // One pixel of tolerance takes up the rounding of the halved height: with a height of 15 the
    // middle is 7, and 6 to 8 pass.
    EXPECT_NEAR(frameTop, captionMiddle, 1);
    EXPECT_LT(frameTop, MOXELForm->dat_siz->y());
    // Nothing of the frame crosses the labels' rows between the side lines.
    for (int y = MOXELForm->dat_siz->y(); y <= MOXELForm->Dat_dat->geometry().bottom(); ++y) {
        EXPECT_EQ(QColor(image.pixel(column, y)), background) << "row " << y;
    }
    // The caption is drawn in yellow on the frame's top line.
    bool yellowCaption = false;
    for (int y = 0; y < box->fontMetrics().height(); ++y) {
        // Covers the caption's width from x = 8. Smoothed edges blend with the background, so a
        // single pixel of pure yellow is enough.
        for (int x = 8; x < 8 + box->fontMetrics().horizontalAdvance(box->title()); ++x) {
            if (QColor(image.pixel(x, y)) == QColor(Qt::yellow)) yellowCaption = true;
        }
    }
    EXPECT_TRUE(yellowCaption);
}

TEST_F(Startup, TabWalksTheControlsInTheDesignedOrderStartingAtTheList)
{
    // The order is a closed ring: focus starts at the list, and the eighth Tab brings it back
    // there. Button4 and TreeView1 belong to it even while the window is narrow and they lie
    // outside its client area.
    QWidget* expected[] = {MOXELForm->Button1, MOXELForm->Button2, MOXELForm->Multi, MOXELForm->Button5,
                           MOXELForm->Button4, MOXELForm->TreeView1, MOXELForm->Button3, MOXELForm->FileListBox1};
    EXPECT_EQ(QApplication::focusWidget(), MOXELForm->FileListBox1);
    for (QWidget* next : expected) {
        // The key goes to whatever has the focus now, so each step builds on the one before and
        // the first wrong stop is the one to look at.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(Startup, ClosingTheMainWindowEndsTheEventLoop)
{
    bool ended = false;
    // Queued so that it runs once the event loop is turning; an exit asked for before exec() would
    // have no effect on it.
    QTimer::singleShot(0, [] { MOXELForm->Button5->click(); });
    // Ends the loop with status 1 if closing does not, so a failure shows after five seconds
    // instead of hanging the test run.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    // exec() returns the exit code, which tells the two ends apart: 0 from closing the window, 1
    // from the time limit.
    ended = QCoreApplication::exec() == 0;
    EXPECT_TRUE(ended);
}
