// The block copy on real files: sizes around the block size, replacing, failures that must
// leave the old destination alone, a real full disk, copies onto the source itself, and the
// floppy drive's mapping.
#include "common/BlockCopy.h"
#include "common/Floppy.h"
#include "common/IoError.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

QByteArray bytesOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(static_cast<quint32>(size) + 7u);
    for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

QStringList entriesOf(const QString& dir)
{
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
    void TearDown() override { setFloppyRootForTests(QString()); }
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

    BlockCopy(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace,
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

TEST_F(BlockCopyTest, ReplacesALongerDestinationCompletelyAndKeepsItsPermissions)
{
    writeFile(path(QStringLiteral("src.map")), "short");
    writeFile(path(QStringLiteral("dst.map")), bytesOf(5000));
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("dst.map"))).constData(), 0640), 0);

    BlockCopy(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace, {});

    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("short"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path(QStringLiteral("dst.map"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(BlockCopyTest, ReadOnlySourceIsCopiedAndStaysUntouched)
{
    writeFile(path(QStringLiteral("src.map")), "level");
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("src.map"))).constData(), 0444), 0);

    BlockCopy(path(QStringLiteral("src.map")), path(QStringLiteral("dst.map")), CopyTail::ToChosenPlace, {});

    EXPECT_EQ(readFile(path(QStringLiteral("dst.map"))), QByteArray("level"));
    EXPECT_EQ(readFile(path(QStringLiteral("src.map"))), QByteArray("level"));
}

TEST_F(BlockCopyTest, LinkedDestinationStaysALinkAndItsTargetGetsTheCopy)
{
    writeFile(path(QStringLiteral("src.map")), "new");
    writeFile(path(QStringLiteral("real.map")), "old contents");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real.map")), path(QStringLiteral("link.map"))));

    BlockCopy(path(QStringLiteral("src.map")), path(QStringLiteral("link.map")), CopyTail::ToChosenPlace, {});

    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.map"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("real.map"))), QByteArray("new"));
}

TEST_F(BlockCopyTest, DestinationThatIsNoPlainFileIsWrittenInPlace)
{
    // A named pipe stands for a device: it must stay what it is and receive the bytes.
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("pipe")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const int reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const QByteArray bytes = bytesOf(3000);
    writeFile(path(QStringLiteral("src.map")), bytes);

    BlockCopy(path(QStringLiteral("src.map")), path(QStringLiteral("pipe")), CopyTail::ToChosenPlace, {});

    QByteArray received(8192, '\0');
    const ssize_t n = read(reader, received.data(), static_cast<size_t>(received.size()));
    close(reader);
    EXPECT_EQ(received.left(n), bytes);
    struct stat info {};
    ASSERT_EQ(lstat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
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
    const QStringList before = entriesOf(dir.path());

    std::optional<int> code;
    try {
        BlockCopy(source, destination, CopyTail::ToChosenPlace, recorder.report());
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

INSTANTIATE_TEST_SUITE_P(
    Failures, CopyFails,
    ::testing::Values(
        FailureCase{"missingSource",
                    [](BlockCopyTest& fx, QString& source, QString&) { source = fx.path(QStringLiteral("gone.map")); },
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
                        chmod(QFile::encodeName(fx.path(QStringLiteral("dst.map"))).constData(), 0444);
                    },
                    IoCode::AccessDenied, true},
        FailureCase{"floppyNotReady",
                    [](BlockCopyTest& fx, QString&, QString& destination) {
                        setFloppyRootForTests(fx.path(QStringLiteral("no-floppy")));
                        destination = QStringLiteral("A:\\DST.MAP");
                    },
                    IoCode::NotReady, true}),
    [](const auto& c) { return std::string(c.param.name); });

// A real full disk: the copy runs in a child whose file-size limit the source exceeds.
// The child ignores SIGXFSZ, so the write that crosses the limit stores fewer bytes than it
// was handed, and the next one fails with EFBIG. Either must count as a full disk.
struct LimitCase {
    const char* name;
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

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{GetParam().limit, GetParam().limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
        int ended = 0;
        CopyReport report{{}, [&ended] { ++ended; }, {}};
        try {
            BlockCopy(source, destination, CopyTail::ToFloppy, report);
        } catch (const EInOutError& error) {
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

TEST_P(OntoItself, LeavesTheFileIntactAndTellsSo)
{
    const QByteArray bytes = bytesOf(4100);
    writeFile(path(QStringLiteral("src.map")), bytes);
    const QString destination = GetParam().destination(*this);

    BlockCopy(path(QStringLiteral("src.map")), destination, CopyTail::IntoProgramDir, recorder.report());

    EXPECT_EQ(readFile(path(QStringLiteral("src.map"))), bytes);
    ASSERT_EQ(recorder.events.size(), 3);
    EXPECT_EQ(recorder.events.at(1), QStringLiteral("ended"));
    EXPECT_EQ(recorder.events.at(2), QStringLiteral("itself:") + destination);
}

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
// The floppy drive "A:\".

class FloppyDriveTest : public BlockCopyTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("floppy")));
        setFloppyRootForTests(path(QStringLiteral("floppy")));
    }
};

TEST_F(FloppyDriveTest, PathsOnTheDriveMapOntoItsMountPointAndBack)
{
    const QString root = path(QStringLiteral("floppy")) + u'/';
    EXPECT_EQ(floppyRoot(), root);
    EXPECT_EQ(localPath(QStringLiteral("A:\\")), root);
    EXPECT_EQ(localPath(QStringLiteral("A:\\SUB\\mymap.MAP")), root + QStringLiteral("SUB/mymap.MAP"));
    EXPECT_EQ(localPath(QStringLiteral("/games/x.map")), QStringLiteral("/games/x.map"));
    EXPECT_EQ(shownPath(root + QStringLiteral("SUB/x.map")), QStringLiteral("A:\\SUB\\x.map"));
    EXPECT_EQ(shownPath(path(QStringLiteral("floppy"))), QStringLiteral("A:\\"));
    EXPECT_EQ(shownPath(path(QStringLiteral("floppyish/x.map"))), path(QStringLiteral("floppyish/x.map")));
}

TEST_F(FloppyDriveTest, WithoutAMountedFloppyTheDriveIsNotReady)
{
    setFloppyRootForTests(path(QStringLiteral("absent")));
    try {
        (void)localPath(QStringLiteral("A:\\X.MAP"));
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), IoCode::NotReady);
        EXPECT_EQ(error.message(), QStringLiteral("E/A-Fehler 21"));
    }
    EXPECT_EQ(shownPath(path(QStringLiteral("absent/x.map"))), path(QStringLiteral("absent/x.map")));
}

TEST_F(FloppyDriveTest, CopiesToAndFromTheDrive)
{
    writeFile(path(QStringLiteral("mymap.map")), "level");

    BlockCopy(path(QStringLiteral("mymap.map")), QStringLiteral("A:\\mymap.MAP"), CopyTail::ToFloppy,
              recorder.report());
    EXPECT_EQ(readFile(path(QStringLiteral("floppy/mymap.MAP"))), QByteArray("level"));

    BlockCopy(QStringLiteral("A:\\mymap.MAP"), path(QStringLiteral("back.map")), CopyTail::IntoProgramDir,
              recorder.report());
    EXPECT_EQ(readFile(path(QStringLiteral("back.map"))), QByteArray("level"));
    EXPECT_EQ(recorder.events.at(2),
              QStringLiteral("started:Kopieren von A:\\mymap.MAP ( 5 Bytes ) ins Duke3D-Verzeichnis..."));
}

}  // namespace
