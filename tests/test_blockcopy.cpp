// The block copy on real files: sizes around the block size, replacing, failures that must
// leave the old destination alone, a real full disk, copies onto the source itself, and the
// floppy drive's mapping.
#include "common/levels/BlockCopy.h"
#include "common/fs/FileOps.h"
#include "common/levels/Floppy.h"
#include "common/fs/IoError.h"

#include "FileAccessTools.h"
#include "GameDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

// The seed depends on the size alone, so each run gives the same bytes for the same size and a
// failing case can be repeated. bounded(256) yields 0 to 255, so zeros, CR and LF bytes can occur
// in the contents.
QByteArray bytesOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(static_cast<quint32>(size) + 7u);
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Truncating keeps an existing file's inode, mode and owner, so a second call on the same path
// changes the contents only. The ASSERT macros need a function returning void, and a failure here
// leaves this helper but not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An unreadable file gives the marker and not an empty array, so that it cannot pass for the empty
// file that the size 0 case expects.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

// A copy between two paths given as text (test paths are UTF-8); "A:\\NAME" stands for the
// file NAME on the floppy, as the transfer commands name it.
void copyFile(const QString& source, const QString& destination, QStringView tail, const CopyReport& report)
{
    const auto onFloppy = [](const QString& path) { return path.startsWith(FloppyDrive); };
    // floppyRoot() ends in a slash, so the name without its drive prefix is appended directly. It
    // throws when the drive is not ready, and for a floppy source that happens before a CopySource
    // exists.
    const QByteArray local =
        onFloppy(source) ? floppyRoot() + QFile::encodeName(source.mid(FloppyDrive.size())) : QFile::encodeName(source);
    // The source is opened before the destination is even looked at and without the report, so a
    // source that cannot be opened is reported first and with no start event.
    CopySource opened(local, source);
    BlockCopy(std::move(opened),
              onFloppy(destination) ? floppyDestination(QFile::encodeName(destination.mid(FloppyDrive.size())))
                                    : localDestination(QFile::encodeName(destination)),
              tail, report);
}

QStringList entriesOf(const QString& dir)
{
    // Hidden brings out work files, whose names begin with a dot, and System brings out pipes,
    // which QDir would otherwise leave out. Sorting by name lets the tests compare whole lists.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Records what the copy reported, in order.
struct Recorder {
    QStringList events;
    CopyReport report()
    {
        return CopyReport{[this](const QString& text) { events.append(QStringLiteral("started:") + text); },
                          [this] { events.append(QStringLiteral("ended")); },
                          [this](const QString& destination) { events.append(QStringLiteral("itself:") + destination); }};
    }
};

class BlockCopyTest : public ::testing::Test {
public:
    // The floppy root is a setting of the whole process and would otherwise still name a directory
    // inside this test's temporary one after that is deleted. A fixture that overrides TearDown
    // must call this one, as WorkFiles does.
    void TearDown() override { setFloppyRootForTests(QByteArray()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    Recorder recorder;
};

// ---------------------------------------------------------------------------------------
// Copies that succeed

struct SizeCase {
    const char* name;
    qsizetype size;
};
// Test output shows a case by its name.
inline void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class CopiesBytes : public BlockCopyTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CopiesBytes, ExactlyAndReportsStartAndEnd)
{
    const QByteArray bytes = bytesOf(GetParam().size);
    writeFile(path(QStringLiteral("src.map")), bytes);

    copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace,
             recorder.report());

    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), bytes);
    EXPECT_EQ(recorder.events,
              QStringList({QStringLiteral("started:Kopieren von %1 ( %2 Bytes )...")
                               .arg(path(QStringLiteral("src.map")))
                               .arg(bytes.size()),
                           QStringLiteral("ended")}));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({QStringLiteral("dst.map"), QStringLiteral("src.map")}))
        << "no work file is left behind";
}

// 2047, 2048 and 2049 end one short of, on and one past a block's end; the last leaves a block of
// a single byte. The large size is 1536 full blocks and 17 bytes. With size 0 an empty destination
// must still appear.
INSTANTIATE_TEST_SUITE_P(Sizes, CopiesBytes,
                         ::testing::Values(SizeCase{"empty", 0}, SizeCase{"oneShortOfABlock", 2047},
                                           SizeCase{"oneBlock", 2048}, SizeCase{"oneBlockAndOne", 2049},
                                           SizeCase{"large", 3 * 1024 * 1024 + 17}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(CopyStatusText, CarriesSourceSizeAndEachTail)
{
    const QString source = QStringLiteral("/games/duke3d/MYMAP.MAP");
    EXPECT_EQ(copyStatusText(source, 10240, CopyTail::ToFloppy),
              QStringLiteral("Kopieren von /games/duke3d/MYMAP.MAP ( 10240 Bytes ) nach A:\\..."));
    EXPECT_EQ(copyStatusText(source, 0, CopyTail::IntoProgramDir),
              QStringLiteral("Kopieren von /games/duke3d/MYMAP.MAP ( 0 Bytes ) ins Duke3D-Verzeichnis..."));
    EXPECT_EQ(copyStatusText(source, 7, CopyTail::ToChosenPlace),
              QStringLiteral("Kopieren von /games/duke3d/MYMAP.MAP ( 7 Bytes )..."));
}

// Old bytes left behind the 5 new ones would show in the comparison. The mode stays 0640 only
// where the source allows as much: with the usual umask 022 it has 0644, and 0640 & 0644 is 0640.
TEST_F(BlockCopyTest, ReplacesALongerDestinationCompletelyAndKeepsItsPermissions)
{
    writeFile(path(QStringLiteral("src.map")), "short");
    writeFile(path(QStringLiteral("dst.map")), bytesOf(5000));
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("dst.map"))).constData(), 0640), 0);

    copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace, {});

    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("short"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path(QStringLiteral("dst.map"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(BlockCopyTest, ReadOnlySourceIsCopiedAndStaysUntouched)
{
    writeFile(path(QStringLiteral("src.map")), "level");
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("src.map"))).constData(), 0444), 0);

    copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace, {});

    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("level"));
    EXPECT_EQ(readFile(path(QStringLiteral("src.map"))), QByteArray("level"));
}

// Putting a finished file under the destination's name would replace the link itself and leave
// real.map with its old contents, so both the link and its target are checked.
TEST_F(BlockCopyTest, LinkedDestinationStaysALinkAndItsTargetGetsTheCopy)
{
    writeFile(path(QStringLiteral("src.map")), "new");
    writeFile(path(QStringLiteral("real.map")), "old contents");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.map")), path(QStringLiteral("link.map"))));

    copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("link.map")), CopyTail::ToChosenPlace, {});

    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.map"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("real.map"))), QByteArray("new"));
}

TEST_F(BlockCopyTest, DestinationThatIsNoPlainFileIsWrittenInPlace)
{
    // A terminal's device (the far side of a pseudo terminal) must stay what it is and
    // receive the bytes.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QByteArray device = ptsname(master);
    {
        // Raw, so that the line discipline passes every byte unchanged.
        const int slave = open(device.constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios mode {};
        ASSERT_EQ(tcgetattr(slave, &mode), 0);
        // With output processing left on, an LF written to the device would reach the master as CR
        // LF and the sizes would differ. The mode outlives this descriptor because the master
        // stays open.
        cfmakeraw(&mode);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
        close(slave);
    }
    // Nothing reads the master until the copy has returned, so the bytes must fit into the
    // kernel's terminal buffer; a much larger size could leave the copy waiting for ever.
    const QByteArray bytes = bytesOf(3000);
    writeFile(path(QStringLiteral("src.map")), bytes);

    copyFile(path(QStringLiteral("src.map")), QFile::decodeName(device), CopyTail::ToChosenPlace, {});

    QByteArray received;
    // The bytes may come in several pieces. Two seconds without data, or a read error once the far
    // side is closed and drained, end the loop, and the comparison below then shows what is
    // lacking.
    while (received.size() < bytes.size()) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 2000) <= 0) break;
        char chunk[4096];
        const ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        received.append(chunk, n);
    }
    struct stat info {};
    // Taken before the master is closed, since the device's entry goes away with it. lstat() is
    // used so that a link put in its place would not pass for the device.
    EXPECT_EQ(lstat(device.constData(), &info), 0);
    close(master);
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// ---------------------------------------------------------------------------------------
// Copies that fail: the standard error with its code, the old destination intact, nothing
// half-written left behind, and the strip's end reported whenever its start was.

struct FailureCase {
    const char* name;
    std::function<void(BlockCopyTest&, QString& source, QString& destination)> prepare;
    int code;
    bool started;
};
inline void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CopyFails : public BlockCopyTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CopyFails, WithTheStandardErrorLeavingTheDestinationAlone)
{
    writeFile(path(QStringLiteral("dst.map")), "the old level");
    QString source = path(QStringLiteral("src.map"));
    QString destination = path(QStringLiteral("dst.map"));
    writeFile(source, bytesOf(5000));
    GetParam().prepare(*this, source, destination);
    // Listed after prepare(), so that what it created counts as present and only entries left by
    // the copy make a difference.
    const QStringList before = entriesOf(dir.path());

    std::optional<int> code;
    try {
        copyFile(source, destination, CopyTail::ToChosenPlace, recorder.report());
    } catch (const EInOutError& error) {
        code = error.code();
    }

    ASSERT_TRUE(code.has_value()) << "the copy must fail";
    EXPECT_EQ(*code, GetParam().code);
    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("the old level"));
    EXPECT_EQ(entriesOf(dir.path()), before);
    if (GetParam().started) {
        ASSERT_EQ(recorder.events.size(), 2);
        EXPECT_TRUE(recorder.events.at(0).startsWith(QStringLiteral("started:")));
        EXPECT_EQ(recorder.events.at(1), QStringLiteral("ended"));
    } else {
        EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(u',').toStdString();
    }
}

// The three source cases fail before a start is reported and so expect no events. The four
// destination cases, the floppy that is not ready among them, fail after the start was reported
// and must still report the end.
INSTANTIATE_TEST_SUITE_P(
    Failures, CopyFails,
    ::testing::Values(FailureCase{"missingSource",
                                  [](BlockCopyTest& fx, QString& source, QString&) {
                                      source = fx.path(QStringLiteral("gone.map"));
                                  },
                                  IoCode::FileNotFound, false},
                      FailureCase{"emptySourcePath", [](BlockCopyTest&, QString& source, QString&) { source.clear(); },
                                  IoCode::InvalidHandle, false},
                      FailureCase{"sourceIsADirectory",
                                  [](BlockCopyTest& fx, QString& source, QString&) {
                                      QDir(fx.dir.path()).mkdir(QStringLiteral("sub.map"));
                                      source = fx.path(QStringLiteral("sub.map"));
                                  },
                                  IoCode::AccessDenied, false},
                      FailureCase{"destinationInMissingDirectory",
                                  [](BlockCopyTest& fx, QString&, QString& destination) {
                                      destination = fx.path(QStringLiteral("nowhere/dst.map"));
                                  },
                                  IoCode::PathNotFound, true},
                      FailureCase{"destinationIsADirectory",
                                  [](BlockCopyTest& fx, QString&, QString& destination) {
                                      QDir(fx.dir.path()).mkdir(QStringLiteral("box"));
                                      destination = fx.path(QStringLiteral("box"));
                                  },
                                  IoCode::AccessDenied, true},
                      FailureCase{"destinationMarkedReadOnly",
                                  [](BlockCopyTest& fx, QString&, QString&) {
                                      // Replacing a directory entry needs write permission on the
                                      // directory only, so the file system alone would not stop a
                                      // rename over this file; the copy has to refuse by itself.
                                      chmod(QFile::encodeName(fx.path(QStringLiteral("dst.map"))).constData(), 0444);
                                  },
                                  IoCode::AccessDenied, true},
                      FailureCase{"floppyNotReady",
                                  [](BlockCopyTest& fx, QString&, QString& destination) {
                                      setFloppyRootForTests(QFile::encodeName(fx.path(QStringLiteral("no-floppy"))));
                                      destination = QStringLiteral("A:\\DST.MAP");
                                  },
                                  IoCode::NotReady, true}),
    [](const auto& c) { return std::string(c.param.name); });

// A real full disk: the copy runs in a child whose file-size limit the source exceeds.
// The child ignores SIGXFSZ, so the write that crosses the limit stores fewer bytes than it
// was handed, and the next one fails with EFBIG. Either must count as a full disk.
struct LimitCase {
    const char* name;
    // In bytes, for blocks of 2048. With 3000 the second write stores 3000 - 2048 = 952 bytes and
    // is the short one; with 4096 two blocks fit exactly and the third write fails at once.
    rlim_t limit;
};
inline void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class DiskFull : public BlockCopyTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DiskFull, IsReportedAndKeepsTheOldDestination)
{
    writeFile(path(QStringLiteral("src.map")), bytesOf(10000));
    writeFile(path(QStringLiteral("dst.map")), "the old level");
    const QString source = path(QStringLiteral("src.map"));
    const QString destination = path(QStringLiteral("dst.map"));

    // The limit is set in a child because an ordinary user cannot raise a lowered hard limit
    // again, and it would bind all later tests. The files are written before the fork, free of it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{GetParam().limit, GetParam().limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
        int ended = 0;
        CopyReport report{{}, [&ended] { ++ended; }, {}};
        try {
            copyFile(source, destination, CopyTail::ToFloppy, report);
        } catch (const EInOutError& error) {
            // The exit code carries the result to the parent: the error's code, 90 for a limit
            // that could not be set, 91 for an end not reported exactly once, 0 for a copy that
            // claims success. _exit() also keeps the child from returning into the test runner,
            // where it would delete the shared temporary directory and run further tests.
            _exit(ended == 1 ? error.code() : 91);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), IoCode::DiskFull);
    EXPECT_EQ(readFile(destination), QByteArray("the old level"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList({QStringLiteral("dst.map"), QStringLiteral("src.map")}));
}

INSTANTIATE_TEST_SUITE_P(Limits, DiskFull,
                         ::testing::Values(LimitCase{"shortWrite", 3000}, LimitCase{"failingWrite", 4096}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------------------
// A copy onto the source itself, however it is named, copies nothing and says so.

struct ItselfCase {
    const char* name;
    std::function<QString(BlockCopyTest&)> destination;
};
inline void PrintTo(const ItselfCase& c, std::ostream* out) { *out << c.name; }

class OntoItself : public BlockCopyTest, public ::testing::WithParamInterface<ItselfCase> {};

// Opening the destination for writing first would empty the source, so the identity has to be
// noticed before a byte is written. The message comes third, after the end of the strip, and names
// the destination as the caller wrote it, for instance with sub/../ in it.
TEST_P(OntoItself, LeavesTheFileIntactAndTellsSo)
{
    const QByteArray bytes = bytesOf(4100);
    writeFile(path(QStringLiteral("src.map")), bytes);
    const QString destination = GetParam().destination(*this);

    copyFile(path(QStringLiteral("src.map")), destination, CopyTail::IntoProgramDir, recorder.report());

    EXPECT_EQ(readFile(path(QStringLiteral("src.map"))), bytes);
    ASSERT_EQ(recorder.events.size(), 3);
    EXPECT_EQ(recorder.events.at(1), QStringLiteral("ended"));
    EXPECT_EQ(recorder.events.at(2), QStringLiteral("itself:") + destination);
}

// A comparison of path texts would find only the first case. Resolving dots and links adds the
// next two; the hard link has a resolved path of its own, and only the device and inode numbers
// show that it is the same file.
INSTANTIATE_TEST_SUITE_P(
    Paths, OntoItself,
    ::testing::Values(
        ItselfCase{"samePath", [](BlockCopyTest& fx) { return fx.path(QStringLiteral("src.map")); }},
        ItselfCase{"throughADotDirectory",
                   [](BlockCopyTest& fx) {
                       QDir(fx.dir.path()).mkdir(QStringLiteral("sub"));
                       return fx.path(QStringLiteral("sub/../src.map"));
                   }},
        ItselfCase{"throughALinkedDirectory",
                   [](BlockCopyTest& fx) {
                       QFile::link(fx.dir.path(), fx.path(QStringLiteral("alias")));
                       return fx.path(QStringLiteral("alias/src.map"));
                   }},
        ItselfCase{"throughAHardLink",
                   [](BlockCopyTest& fx) {
                       link(QFile::encodeName(fx.path(QStringLiteral("src.map"))).constData(),
                            QFile::encodeName(fx.path(QStringLiteral("other.map"))).constData());
                       return fx.path(QStringLiteral("other.map"));
                   }}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------------------
// Where the copy is written until it is complete: an unnamed file where the file system
// offers one, a short hidden work file elsewhere. Each case runs both ways.

int copyCode(const QString& source, const QString& destination)
{
    // 0 stands for success, so the result can serve as the exit code of inChild(). Codes from 100
    // upwards would be mixed up with its 100 + signal.
    try {
        copyFile(source, destination, CopyTail::ToChosenPlace, {});
    } catch (const EInOutError& error) {
        return error.code();
    }
    return 0;
}

void setModifiedSecondsAgo(const QString& file, int seconds)
{
    const timeval then{time(nullptr) - seconds, 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(utimes(QFile::encodeName(file).constData(), times), 0);
}

struct WayCase {
    const char* name;
    bool unnamed;
};
inline void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

class WorkFiles : public BlockCopyTest, public ::testing::WithParamInterface<WayCase> {
protected:
    void SetUp() override { FileOps::setUnnamedWorkFilesForTests(GetParam().unnamed); }
    void TearDown() override
    {
        FileOps::setUnnamedWorkFilesForTests(true);
        BlockCopyTest::TearDown();
    }
};

TEST_P(WorkFiles, ANewAndAReplacedDestinationGetTheWholeCopyAndNothingElseStays)
{
    const QByteArray bytes = bytesOf(70000);
    writeFile(path(QStringLiteral("src.map")), bytes);
    writeFile(path(QStringLiteral("old.map")), "an old and longer level that is replaced");
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("old.map"))).constData(), 0640), 0);

    copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("new.map")), CopyTail::ToChosenPlace, {});
    copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("old.map")), CopyTail::ToChosenPlace, {});

    EXPECT_EQ(readFile(path(QStringLiteral("new.map"))), bytes);
    EXPECT_EQ(readFile(path(QStringLiteral("old.map"))), bytes);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path(QStringLiteral("old.map"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(dir.path()),
              QStringList({QStringLiteral("new.map"), QStringLiteral("old.map"), QStringLiteral("src.map")}));
}

TEST_P(WorkFiles, ADestinationNameOfTheLongestLengthIsCopiedAndReplaced)
{
    // 255 bytes, the most a name may have on these file systems.
    const QString longName = QString(251, u'x') + QStringLiteral(".map");
    writeFile(path(QStringLiteral("src.map")), "level");

    // The first copy creates the name, the second replaces it. A work file named by adding even
    // one character to the destination would be 256 bytes long and could not be created.
    EXPECT_EQ(copyCode(path(QStringLiteral("src.map")), path(longName)), 0);
    writeFile(path(QStringLiteral("src.map")), "second level");
    EXPECT_EQ(copyCode(path(QStringLiteral("src.map")), path(longName)), 0);

    EXPECT_EQ(readFile(path(longName)), QByteArray("second level"));
    EXPECT_EQ(entriesOf(dir.path()).size(), 2);
}

TEST_P(WorkFiles, AKilledCopyLeavesTheOldFileAndItsLeftoverGoesWithTheNextCopy)
{
    writeFile(path(QStringLiteral("src.map")), bytesOf(100000));
    writeFile(path(QStringLiteral("dst.map")), "the old level");
    // Ended by the file-size limit halfway through, as a killed program is.
    const int ended = inChild([this] {
        // The default action, ending the process, must be in force for inChild() to return 100 +
        // the signal. Of the 100000 bytes, 20 blocks of 2048 reach the limit of 40960; a limit
        // between two blocks would first cause a short write, and the copy would report an error
        // instead of being killed.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{40960, 40960};  // a whole number of blocks: the next write is killed
        setrlimit(RLIMIT_FSIZE, &limit);
        return copyCode(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")));
    });
    ASSERT_EQ(ended, 100 + SIGXFSZ);
    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("the old level"));

    QStringList leftovers = entriesOf(dir.path()).filter(QRegularExpression(QStringLiteral("^\\.~lv")));
    // An unnamed file has no directory entry, so the kernel frees it when the killed process ends
    // and nothing is left to tidy up; the rest concerns named work files.
    if (GetParam().unnamed) {
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
        return;
    }
    ASSERT_EQ(leftovers.size(), 1);
    const QString killed = path(leftovers.first());
    // A leftover of a program still running (this one's parent) stays, however old.
    const QString running = path(QStringLiteral(".~lv%1-0").arg(getppid()));
    writeFile(running, "another copy");
    setModifiedSecondsAgo(running, 3600);

    // A fresh leftover may belong to a copy going on: it stays.
    EXPECT_EQ(copyCode(path(QStringLiteral("src.map")), path(QStringLiteral("a.map"))), 0);
    EXPECT_TRUE(QFileInfo::exists(killed));

    // Age and process must both speak for removal: the killed child's leftover is now 60 seconds
    // past the limit and its process is gone, while the other was aged by an hour but carries the
    // number of a live process. The copy to b.map does the tidying, though its destination has
    // nothing to do with the leftover.
    setModifiedSecondsAgo(killed, FileOps::kLeftoverAgeSeconds + 60);
    EXPECT_EQ(copyCode(path(QStringLiteral("src.map")), path(QStringLiteral("b.map"))), 0);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running));
}

TEST_P(WorkFiles, AFifoAsSourceOrDestinationFailsAtOnce)
{
    // Nobody is at the pipe's other end: an open that waited would never return.
    ASSERT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("pipe.map"))).constData(), 0600), 0);
    writeFile(path(QStringLiteral("src.map")), "level");
    // A hang would come back as 100 + SIGALRM, 114, and not as the expected code, so the test ends
    // in either case.
    EXPECT_EQ(inChild([this] { return copyCode(path(QStringLiteral("pipe.map")), path(QStringLiteral("x.map"))); }),
              IoCode::AccessDenied);
    EXPECT_EQ(inChild([this] { return copyCode(path(QStringLiteral("src.map")), path(QStringLiteral("pipe.map"))); }),
              IoCode::AccessDenied);
    EXPECT_EQ(entriesOf(dir.path()), QStringList({QStringLiteral("pipe.map"), QStringLiteral("src.map")}));
}

// ---- Who may use a copy: never more than the source allowed -------------------------------

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }
// The mask drops the file type but keeps the setuid, setgid and sticky bits, so a setuid bit
// carried over to a copy would be seen.
mode_t modeOf(const QString& path) { return FileAccessTools::statusOf(path).st_mode & 07777; }

// Brings the umask back after a test set it.
class UmaskScope {
public:
    // umask() can only be read by setting it, so the old value is taken from the same call. The
    // umask belongs to the whole process, hence the narrow scope around the copy alone.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_old;
};

}  // namespace

TEST_P(WorkFiles, ANewCopyGetsTheSourcesModeLessTheUmask)
{
    struct Case {
        mode_t source;
        mode_t umask;
        mode_t expected;
    };
    // The expected mode is source & 0777 & ~umask: 0666 under 022 gives 0644, and 0664 under 077
    // gives 0600. 04755 becomes 0755, without the setuid bit.
    const Case cases[] = {
        {0600, 022, 0600}, {0666, 022, 0644}, {0664, 077, 0600}, {0755, 002, 0755}, {04755, 022, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.source, 8).toStdString() + " umask " +
                     QString::number(c.umask, 8).toStdString());
        writeFile(path(QStringLiteral("src.map")), "level");
        ASSERT_EQ(chmod(local(path(QStringLiteral("src.map"))).constData(), c.source), 0);
        // Without this the second case would replace the 0600 file of the first and be narrowed to
        // 0600.
        QFile::remove(path(QStringLiteral("dst.map")));
        {
            const UmaskScope umask(c.umask);
            copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace, {});
        }
        EXPECT_EQ(modeOf(path(QStringLiteral("dst.map"))), c.expected);
    }
}

TEST_P(WorkFiles, ACopyOntoAFileAllowsOnlyWhatBothAllowed)
{
    struct Case {
        mode_t existing;
        mode_t source;
        mode_t expected;
    };
    // The expected mode is existing & source, bit by bit: 0640 & 0604 leaves 0600, since each
    // lacks the read bit that the other grants beyond the owner. The last case shows that the
    // umask plays no part in a replacement, as 022 would have made 0644 of 0666.
    const Case cases[] = {
        {0664, 0600, 0600}, {0600, 0644, 0600}, {0640, 0604, 0600}, {0755, 0644, 0644}, {0666, 0666, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.existing, 8).toStdString() + " onto " +
                     QString::number(c.source, 8).toStdString());
        writeFile(path(QStringLiteral("src.map")), "new");
        writeFile(path(QStringLiteral("dst.map")), "old");
        ASSERT_EQ(chmod(local(path(QStringLiteral("src.map"))).constData(), c.source), 0);
        ASSERT_EQ(chmod(local(path(QStringLiteral("dst.map"))).constData(), c.existing), 0);

        copyFile(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace, {});

        EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("new"));
        EXPECT_EQ(modeOf(path(QStringLiteral("dst.map"))), c.expected);
    }
}

TEST_P(WorkFiles, ACopyOntoAnotherUsersFileKeepsItsOwnerGroupAndAclNarrowedToTheSource)
{
    using namespace FileAccessTools;
    if (!isRoot()) GTEST_SKIP() << "only root may give a file to another user";
    struct Case {
        mode_t source;
        mode_t expectedMode;
        QByteArray expectedAcl;
    };
    // The destination: owner rw, user 1234 rw, owning group r, mask rw, others r (0664).
    const QByteArray existingAcl = aclOf(6, 1234, 6, 4, 6, 4);
    // A file with an ACL shows its mask in the group bits of the mode, so narrowing works on the
    // owner, mask and other entries: for source 0640 the mask becomes 6 & 4 = 4 and other 4 & 0 =
    // 0. The entry of user 1234 still says 6, but the mask holds it to reading.
    const Case cases[] = {
        {0666, 0664, existingAcl},
        {0640, 0640, aclOf(6, 1234, 6, 4, 4, 0)},
        {0400, 0400, aclOf(4, 1234, 6, 4, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.source, 8).toStdString());
        const QString dst = path(QStringLiteral("dst.map"));
        writeFile(path(QStringLiteral("src.map")), "new");
        ASSERT_EQ(chmod(local(path(QStringLiteral("src.map"))).constData(), c.source), 0);
        // Removed so that the owner, mode and ACL of the previous round do not carry over into
        // this one.
        QFile::remove(dst);
        writeFile(dst, "old");
        ASSERT_EQ(chown(local(dst).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(local(dst).constData(), 0664), 0);
        // Set last, because a chmod() on a file with an ACL would change its mask.
        if (!setAcl(dst, existingAcl)) GTEST_SKIP() << "the temporary directory's file system keeps no ACLs";

        copyFile(path(QStringLiteral("src.map")), dst, CopyTail::ToChosenPlace, {});

        EXPECT_EQ(readFile(dst), QByteArray("new"));
        const struct stat info = statusOf(dst);
        EXPECT_EQ(info.st_uid, kNobody);
        EXPECT_EQ(info.st_gid, kNobody);
        EXPECT_EQ(info.st_mode & 07777, c.expectedMode);
        EXPECT_EQ(aclAt(dst).toHex(), c.expectedAcl.toHex());
    }
}

TEST_P(WorkFiles, ACopyOntoAFileWhoseOwnerCannotBeKeptIsRefusedAndChangesNothing)
{
    using namespace FileAccessTools;
    if (!isRoot()) GTEST_SKIP() << "needs root to hand a file to another user and run as it";
    const QString dst = path(QStringLiteral("dst.map"));
    // With a directory open to all, user 65534 may create and rename files here, so the owner that
    // cannot be kept is the only reason left to refuse.
    ASSERT_EQ(chmod(local(dir.path()).constData(), 0777), 0);
    writeFile(path(QStringLiteral("src.map")), "new");
    writeFile(dst, "root's level");
    ASSERT_EQ(chmod(local(dst).constData(), 0666), 0);  // writable by nobody: not read-only

    // Empty when no process could be run as that user. The callback's text comes back as the
    // result, so an unreachable directory can be told from a refusal and skips the test.
    const std::optional<QByteArray> result = runAsNobody([&]() -> QByteArray {
        if (::access(local(dir.path()).constData(), X_OK) != 0) return "unreachable";
        try {
            copyFile(path(QStringLiteral("src.map")), dst, CopyTail::ToChosenPlace, {});
            return "copied";
        } catch (const FileOps::Refused& refusal) {
            return refusal.message().toUtf8();
        }
    });
    if (!result) GTEST_SKIP() << "this system cannot run a process as user 65534";
    if (*result == "unreachable") GTEST_SKIP() << "user 65534 cannot reach the temporary directory";

    EXPECT_EQ(QString::fromUtf8(*result), FileOps::ownerNotKeptMessage(local(dst)));
    EXPECT_EQ(readFile(dst), QByteArray("root's level"));
    EXPECT_EQ(statusOf(dst).st_uid, 0u);
    EXPECT_EQ(entriesOf(dir.path()), QStringList({QStringLiteral("dst.map"), QStringLiteral("src.map")}));
}

TEST_P(WorkFiles, ACopyOntoAFileWithoutAclGetsNoneFromTheDirectorysDefault)
{
    // A new file inherits the directory's default ACL; the replaced file had none, so the
    // user named there must not gain access through the copy.
    using namespace FileAccessTools;
    const QString dst = path(QStringLiteral("dst.map"));
    writeFile(path(QStringLiteral("src.map")), "new");
    writeFile(dst, "old");
    ASSERT_EQ(chmod(local(dst).constData(), 0644), 0);
    // Set after both files were created, since files made later in this directory inherit it, and
    // dst.map has to start without an ACL.
    if (!setDefaultAcl(dir.path(), aclOf(7, 1234, 7, 5, 7, 5))) GTEST_SKIP() << "no ACLs on this file system";

    copyFile(path(QStringLiteral("src.map")), dst, CopyTail::ToChosenPlace, {});

    EXPECT_EQ(readFile(dst), QByteArray("new"));
    EXPECT_TRUE(aclAt(dst).isEmpty()) << aclAt(dst).toHex().constData();
    EXPECT_EQ(modeOf(dst), 0644u);
}

INSTANTIATE_TEST_SUITE_P(Ways, WorkFiles,
                         ::testing::Values(WayCase{"unnamedFile", true}, WayCase{"shortNamedWorkFile", false}),
                         [](const auto& c) { return std::string(c.param.name); });

// A folder that takes no new file is named in the message (the program directory a copy is
// aimed at, say). The superuser writes anywhere: the copy then runs as another user.
TEST_F(BlockCopyTest, IntoAFolderThatCannotBeWrittenTheMessageNamesTheFolder)
{
    writeFile(path(QStringLiteral("src.map")), "level");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QByteArray locked = QFile::encodeName(path(QStringLiteral("locked")));
    const QByteArray source = QFile::encodeName(path(QStringLiteral("src.map")));
    // QTemporaryDir makes its directory for the owner alone; another user needs the search
    // permission to reach the source and the locked folder.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(source.constData(), 0644), 0);
    ASSERT_EQ(chmod(locked.constData(), 0555), 0);
    const QString expected = QStringLiteral("Dateizugriff verweigert. In den Ordner %1 kann nicht geschrieben werden")
                                 .arg(path(QStringLiteral("locked")));
    const int result = inChild([&] {
        // The group goes first: once the user is given up, the process may no longer change its
        // group. Only the child gives up its rights, and it exits with 90 if that fails, 91 for
        // another error or message, 92 if the copy went through.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
        try {
            BlockCopy(CopySource(source, QStringLiteral("src.map")), localDestination(locked + "/NEU.MAP"),
                      CopyTail::IntoProgramDir, {});
        } catch (const EInOutError& error) {
            return error.code() == IoCode::AccessDenied && error.message() == expected ? 0 : 91;
        }
        return 92;
    });
    // Writable again before the check, so that the fixture can delete a file that got inside after
    // all.
    chmod(locked.constData(), 0755);
    EXPECT_EQ(result, 0);
}

// ---------------------------------------------------------------------------------------
// The floppy drive "A:\".

class FloppyDriveTest : public BlockCopyTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("floppy")));
        setFloppyRootForTests(QFile::encodeName(path(QStringLiteral("floppy"))));
    }
};

TEST_F(FloppyDriveTest, PathsOnTheDriveMapOntoItsMountPointAndBack)
{
    const QByteArray root = QFile::encodeName(path(QStringLiteral("floppy"))) + '/';
    EXPECT_EQ(floppyRoot(), root);
    EXPECT_EQ(shownPath(root + "SUB/x.map"), QStringLiteral("A:\\SUB\\x.map"));
    // The single byte E4 is not valid UTF-8 here and is shown as the replacement character, so a
    // shown path cannot always be turned back into the file's name.
    EXPECT_EQ(shownPath(root + "SUB/\xe4.map"), QStringLiteral("A:\\SUB\\\uFFFD.map"));
    EXPECT_EQ(shownPath(QFile::encodeName(path(QStringLiteral("floppy")))), QStringLiteral("A:\\"));
    // The name begins with the same letters as the mount point but lies outside it, so a match has
    // to end at a slash.
    EXPECT_EQ(shownPath(QFile::encodeName(path(QStringLiteral("floppyish/x.map")))),
              path(QStringLiteral("floppyish/x.map")));
}

TEST_F(FloppyDriveTest, WithoutAMountedFloppyTheDriveIsNotReady)
{
    setFloppyRootForTests(QFile::encodeName(path(QStringLiteral("absent"))));
    try {
        (void)floppyRoot();
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), IoCode::NotReady);
        EXPECT_EQ(error.message(), QStringLiteral("E/A-Fehler 21"));
    }
    // Unlike floppyRoot(), shownPath() raises no error here: without a mounted floppy the path is
    // shown as it is.
    EXPECT_EQ(shownPath(QFile::encodeName(path(QStringLiteral("absent/x.map")))), path(QStringLiteral("absent/x.map")));
}

TEST_F(FloppyDriveTest, CopiesToAndFromTheDrive)
{
    writeFile(path(QStringLiteral("mymap.map")), "level");

    copyFile(path(QStringLiteral("mymap.map")), QStringLiteral("A:\\mymap.MAP"), CopyTail::ToFloppy, recorder.report());
    EXPECT_EQ(readFile(path(QStringLiteral("floppy/mymap.MAP"))), QByteArray("level"));

    copyFile(QStringLiteral("A:\\mymap.MAP"), path(QStringLiteral("back.map")), CopyTail::IntoProgramDir,
             recorder.report());
    EXPECT_EQ(readFile(path(QStringLiteral("back.map"))), QByteArray("level"));
    // Each copy reports two events, so index 2 is the start of the second one. Its text names the
    // source by its drive path and not by its mount point, and the 5 bytes are those of the word
    // level.
    EXPECT_EQ(recorder.events.at(2),
              QStringLiteral("started:Kopieren von A:\\mymap.MAP ( 5 Bytes ) ins Duke3D-Verzeichnis..."));
}

}  // namespace
