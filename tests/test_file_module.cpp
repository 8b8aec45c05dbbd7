// The file module's questions about a path and its changes of names, on real files: what is
// asked in one place now must answer as each caller asked before (links followed or not).
#include "common/fs/FileReplace.h"
#include "common/fs/FileStatus.h"
#include "common/fs/IoError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

class FileModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeFile("file", "bytes");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("dir")));
        ASSERT_EQ(::symlink("file", at("link-to-file").constData()), 0);
        ASSERT_EQ(::symlink("dir", at("link-to-dir").constData()), 0);
        ASSERT_EQ(::symlink("missing", at("dangling").constData()), 0);
        ASSERT_EQ(::mkfifo(at("fifo").constData(), 0600), 0);
    }

    QByteArray at(const char* name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

    void writeFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(QFile::decodeName(at(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(FileModule, TellsWhatAPathNamesWithLinksFollowedOrNot)
{
    const struct {
        const char* name;
        bool directory;
        bool regular;
        bool namesSomething;
    } cases[] = {
        {"file", false, true, true},        {"dir", true, false, true},          {"link-to-file", false, true, true},
        {"link-to-dir", true, false, true}, {"dangling", false, false, true},    {"fifo", false, false, true},
        {"missing", false, false, false},   {"file/below", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileOps::isDirectory(at(c.name)), c.directory) << c.name;
        EXPECT_EQ(FileOps::isRegularFile(at(c.name)), c.regular) << c.name;
        EXPECT_EQ(FileOps::namesSomething(at(c.name)), c.namesSomething) << c.name;
    }
    const auto link = FileOps::statusAt(at("link-to-file"), FileOps::Links::DoNotFollow);
    ASSERT_TRUE(link);
    EXPECT_TRUE(S_ISLNK(link->st_mode));
    EXPECT_FALSE(FileOps::statusAt(at("missing")));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileModule, SameFileMeansTheSameEntryAndALinkIsItsOwnFile)
{
    ASSERT_EQ(::link(at("file").constData(), at("hard").constData()), 0);
    EXPECT_TRUE(FileOps::isSameFile(at("file"), at("hard")));
    EXPECT_TRUE(FileOps::isSameFile(at("file"), at("dir/../file")));
    EXPECT_FALSE(FileOps::isSameFile(at("file"), at("link-to-file")));
    EXPECT_FALSE(FileOps::isSameFile(at("file"), at("missing")));
    EXPECT_EQ(FileOps::realPathOf(at("link-to-dir")), FileOps::realPathOf(at("dir")));
    EXPECT_TRUE(FileOps::realPathOf(at("dangling")).isEmpty());
}

TEST_F(FileModule, RenamingNeverReplacesAndRemovingTakesTheLinkNotItsTarget)
{
    writeFile("other", "other");
    EXPECT_EQ(FileOps::renameWithoutReplacing(at("file"), at("other")), EEXIST);
    EXPECT_EQ(FileOps::renameWithoutReplacing(at("file"), at("dangling")), EEXIST);
    EXPECT_TRUE(FileOps::isRegularFile(at("file")));
    EXPECT_EQ(FileOps::renameWithoutReplacing(at("file"), at("renamed")), 0);
    EXPECT_FALSE(FileOps::namesSomething(at("file")));
    EXPECT_TRUE(FileOps::isRegularFile(at("renamed")));

    EXPECT_EQ(FileOps::removeName(at("link-to-dir")), 0);
    EXPECT_TRUE(FileOps::isDirectory(at("dir")));
    EXPECT_EQ(FileOps::removeName(at("missing")), ENOENT);
}

TEST_F(FileModule, DirectoriesAreMadeAllTheWayDownAndNotOverAFile)
{
    EXPECT_TRUE(FileOps::makeDirectories(at("a/b/c")));
    EXPECT_TRUE(FileOps::isDirectory(at("a/b/c")));
    EXPECT_TRUE(FileOps::makeDirectories(at("a/b/c")));
    EXPECT_FALSE(FileOps::makeDirectories(at("file/x")));
    EXPECT_TRUE(FileOps::makeDirectories(at("link-to-dir/inside")));
    EXPECT_TRUE(FileOps::isDirectory(at("dir/inside")));
}

TEST_F(FileModule, ALinkIsPlacedOnlyOnAFreeNameUnlessAnotherLinkIsToBeReplaced)
{
    EXPECT_EQ(FileOps::placeSymbolicLink("dir", at("fresh")), 0);
    EXPECT_TRUE(FileOps::isDirectory(at("fresh")));
    EXPECT_EQ(FileOps::placeSymbolicLink("dir", at("link-to-file")), EEXIST);
    EXPECT_TRUE(FileOps::isRegularFile(at("link-to-file")));

    EXPECT_EQ(FileOps::placeSymbolicLink("dir", at("link-to-file"), FileOps::Replace::Link), 0);
    EXPECT_TRUE(FileOps::isDirectory(at("link-to-file")));
    EXPECT_TRUE(FileOps::isRegularFile(at("file")));
    // Nothing of the step is left beside the link.
    EXPECT_EQ(
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({"dangling", "dir", "fifo", "file", "fresh", "link-to-dir", "link-to-file"}));
}

TEST_F(FileModule, KindsAndStatusAnswerInTheProgramsOwnTerms)
{
    using FileOps::FileKind;
    const struct {
        const char* name;
        std::optional<FileKind> followed;
        std::optional<FileKind> itself;
    } cases[] = {
        {"file", FileKind::Regular, FileKind::Regular},
        {"dir", FileKind::Directory, FileKind::Directory},
        {"link-to-file", FileKind::Regular, FileKind::Link},
        {"link-to-dir", FileKind::Directory, FileKind::Link},
        {"dangling", std::nullopt, FileKind::Link},
        {"fifo", FileKind::Fifo, FileKind::Fifo},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileOps::kindAt(at(c.name)), c.followed) << c.name;
        EXPECT_EQ(FileOps::kindAt(at(c.name), FileOps::Links::DoNotFollow), c.itself) << c.name;
    }
    EXPECT_EQ(FileOps::kindAt("/dev/null"), FileKind::CharacterDevice);
    EXPECT_FALSE(FileOps::kindAt(at("missing")));
    EXPECT_EQ(errno, ENOENT);

    ASSERT_EQ(::chmod(at("file").constData(), 0640), 0);
    const auto status = FileOps::fileStatusAt(at("link-to-file"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isRegular());
    EXPECT_EQ(status->size, 5);
    EXPECT_EQ(status->permissions, mode_t(0640));
    EXPECT_EQ(status->owner, ::getuid());
    EXPECT_EQ(status->identity, FileOps::identityAt(at("file")));
    EXPECT_EQ(status->stamp, FileOps::stampAt(at("file")));
    const auto link = FileOps::fileStatusAt(at("link-to-file"), FileOps::Links::DoNotFollow);
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isLink());
    EXPECT_NE(link->identity, status->identity);
}

TEST_F(FileModule, AHeadIsReadFromARegularFileOnlyAndNeverWaits)
{
    writeFile("long", QByteArray(200000, 'x') + "end");
    const struct {
        const char* name;
        qint64 limit;
        QByteArray bytes;
    } read[] = {
        {"file", 3, "byt"}, {"file", 5, "bytes"}, {"file", 1 << 30, "bytes"}, {"link-to-file", 100, "bytes"},
        {"file", 0, ""},
    };
    for (const auto& c : read) {
        const FileOps::FileHead head = FileOps::readHead(at(c.name), c.limit);
        EXPECT_EQ(head.bytes, c.bytes) << c.name << ' ' << c.limit;
        EXPECT_TRUE(head.file.isOpen());
        EXPECT_EQ(head.status.size, 5);
        // A large limit costs nothing on a small file.
        EXPECT_LT(head.bytes.capacity(), 4096) << c.limit;
    }
    EXPECT_EQ(FileOps::readHead(at("long"), 1 << 20).bytes.size(), 200003);
    EXPECT_TRUE(FileOps::readHead(at("long"), 1 << 20).bytes.endsWith("end"));
    // A file whose size the system does not know beforehand is read all the same.
    EXPECT_TRUE(FileOps::readHead("/proc/self/status", 1 << 20).bytes.contains("Name:"));

    // A FIFO without a writer would block an open or a read for good: it is refused at once,
    // as are a directory, a device and, when asked, a link.
    const struct {
        const char* name;
        FileOps::Links links;
        int code;
    } refused[] = {
        {"fifo", FileOps::Links::Follow, IoCode::AccessDenied},
        {"dir", FileOps::Links::Follow, IoCode::AccessDenied},
        {"link-to-file", FileOps::Links::DoNotFollow, IoCode::AccessDenied},
        {"missing", FileOps::Links::Follow, IoCode::FileNotFound},
        {"file/below", FileOps::Links::Follow, IoCode::PathNotFound},
    };
    for (const auto& c : refused) {
        try {
            FileOps::readHead(at(c.name), 16, c.links);
            ADD_FAILURE() << c.name << " was read";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), c.code) << c.name;
        }
    }
    try {
        FileOps::readHead("/dev/zero", 16);
        ADD_FAILURE() << "/dev/zero was read";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), IoCode::AccessDenied);
    }
}

TEST_F(FileModule, AMountPointIsTheRootOfAMountedFileSystem)
{
    EXPECT_TRUE(FileOps::isMountPoint("/"));
    EXPECT_TRUE(FileOps::isMountPoint("/proc"));
    EXPECT_TRUE(FileOps::isMountPoint("/proc/self/.."));
    for (const char* name : {"dir", "link-to-dir", "file", "missing"})
        EXPECT_FALSE(FileOps::isMountPoint(at(name))) << name;
}

}  // namespace
