// The file module's questions about a path and its changes of names, on real files: what is
// asked in one place now must answer as each caller asked before (links followed or not).
#include "common/fs/FileCopy.h"
#include "common/fs/FileReplace.h"
#include "common/fs/FileStatus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Every test gets a folder of its own holding the same six entries: a file, a directory, a link to
// each, a link to nothing and a FIFO. Tests name them through at() and may change them freely,
// since the folder goes with the fixture object. An entry added in SetUp also belongs in the full
// listing that the link placing test expects.
class FileModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeFile("file", "bytes");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("dir")));
        // The link targets are relative, so they resolve from the folder the link lies in, not
        // from the process's current directory.
        ASSERT_EQ(::symlink("file", at("link-to-file").constData()), 0);
        ASSERT_EQ(::symlink("dir", at("link-to-dir").constData()), 0);
        ASSERT_EQ(::symlink("missing", at("dangling").constData()), 0);
        ASSERT_EQ(::mkfifo(at("fifo").constData(), 0600), 0);
    }

    // The name is appended as it stands, without cleaning, so a path such as "dir/../file" reaches
    // the tested function in that form.
    QByteArray at(const char* name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

    // Empties a file that already exists. The bytes are flushed when the QFile goes out of scope,
    // so they can be read once this returns.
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
    // "dangling" names something although following it finds nothing, so namesSomething looks at
    // the entry itself while the other two follow links. "file/below" has a regular file where a
    // directory is needed and counts as naming nothing.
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
    // The reason for the failure is read from errno on the next line, so no other call belongs
    // between the two.
    EXPECT_FALSE(FileOps::statusAt(at("missing")));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileModule, SameFileMeansTheSameEntryAndALinkIsItsOwnFile)
{
    // A hard link is a second name for the same inode, whereas a symbolic link has an inode of its
    // own.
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
    // A dangling link still occupies its name; a check that followed links would take the name for
    // free and the rename would replace the link.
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
    // Directories that are already there count as success.
    EXPECT_TRUE(FileOps::makeDirectories(at("a/b/c")));
    EXPECT_FALSE(FileOps::makeDirectories(at("file/x")));
    EXPECT_TRUE(FileOps::makeDirectories(at("link-to-dir/inside")));
    EXPECT_TRUE(FileOps::isDirectory(at("dir/inside")));
}

TEST_F(FileModule, ALinkIsPlacedOnlyOnAFreeNameUnlessAnotherLinkIsToBeReplaced)
{
    // The first argument becomes the link's text, so "dir" is resolved from the folder that holds
    // "fresh".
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

}  // namespace

namespace {

// The largest this process has been in memory so far, in bytes.
qint64 peakMemory()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. The peak never falls, so the difference of two calls is
    // the growth beyond the earlier peak.
    return qint64(usage.ru_maxrss) * 1024;
}

// Gives fewer bytes than asked for at the end of the file, and none when opening or reading fails.
QByteArray bytesAt(const QByteArray& path, off_t offset, qsizetype count)
{
    QByteArray bytes(count, '?');
    const int fd = ::open(path.constData(), O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), size_t(count), offset);
    if (fd >= 0) ::close(fd);
    bytes.truncate(got < 0 ? 0 : got);
    return bytes;
}

}  // namespace

// A save of 1 GB that holds little data (a sparse file) is copied without being held in
// memory, its holes staying holes: by the system's own copy, by blocks, and from another file
// system (tmpfs), where the system refuses (EXDEV) and blocks take over. A piece of data
// larger than a block, at an odd place, arrives whole.
TEST_F(FileModule, ASparseFileIsCopiedInBlocksWithItsHoles)
{
    constexpr off_t kSize = off_t(1) << 30;
    constexpr off_t kMiddle = (off_t(1) << 29) + 123;
    // 64 MiB, the bound for both memory growth and disk space, against a file size of 1 GiB.
    constexpr qint64 kFarBelow = 64 << 20;
    QByteArray middle(300000, Qt::Uninitialized);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 1792 + 1, stored as 1. A piece that lands a block off therefore shows.
    for (qsizetype i = 0; i < middle.size(); ++i) middle[i] = char(i * 7 + i / 251);
    const auto writeSparse = [&middle](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        // The ranges between the three writes are never written and become holes; the last write
        // sets the size to exactly kSize.
        const bool written = ::pwrite(fd, "head", 4, 0) == 4 &&
                             ::pwrite(fd, middle.constData(), size_t(middle.size()), kMiddle) == middle.size() &&
                             ::pwrite(fd, "tail", 4, kSize - 4) == 4;
        struct stat info {};
        // st_blocks counts units of 512 bytes whatever the file system's block size, so this is
        // the space really taken.
        const bool sparse = ::fstat(fd, &info) == 0 && qint64(info.st_blocks) * 512 < kFarBelow;
        ::close(fd);
        return written && sparse;
    };
    const QByteArray here = at("GAME0.SAV");
    if (!writeSparse(here)) GTEST_SKIP() << "the temporary folder keeps no holes";
    QTemporaryDir memoryDir(QStringLiteral("/dev/shm/levrado-test-XXXXXX"));
    const QByteArray elsewhere = QFile::encodeName(memoryDir.path()) + "/GAME1.SAV";
    struct stat hereInfo {};
    struct stat elsewhereInfo {};
    // Differing device numbers prove that there are two file systems; otherwise the third case is
    // left out.
    const bool otherFileSystem =
        memoryDir.isValid() && writeSparse(elsewhere) && ::stat(here.constData(), &hereInfo) == 0 &&
        ::stat(elsewhere.constData(), &elsewhereInfo) == 0 && hereInfo.st_dev != elsewhereInfo.st_dev;

    const struct {
        const char* what;
        QByteArray from;
        bool bySystem;
    } cases[] = {
        {"by the system", here, true},
        {"in blocks", here, false},
        {"from another file system", elsewhere, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.from == elsewhere && !otherFileSystem) continue;
        // The setting outlasts the call, so each case sets it anew and it is switched back on
        // after the loop.
        FileOps::setSystemCopyForTests(c.bySystem);
        const QByteArray to = at("copy");
        const qint64 before = peakMemory();
        FileOps::copyToNewFile(c.from, to, 0600);
        EXPECT_LT(peakMemory() - before, kFarBelow);
        struct stat copy {};
        ASSERT_EQ(::stat(to.constData(), &copy), 0);
        EXPECT_EQ(copy.st_size, kSize);
        EXPECT_LT(qint64(copy.st_blocks) * 512, kFarBelow);
        // The source was created with 0644, so the mode must come from the argument.
        EXPECT_EQ(copy.st_mode & 0777, 0600u);
        // The length is given because the literal holds zero bytes; bytes 4 and 5 lie in the first
        // hole.
        EXPECT_EQ(bytesAt(to, 0, 6), QByteArray("head\0\0", 6));
        EXPECT_TRUE(bytesAt(to, kMiddle, middle.size()) == middle);
        EXPECT_EQ(bytesAt(to, kMiddle + middle.size(), 2), QByteArray(2, '\0'));
        // Ten bytes are asked for but only six remain, so this also shows that nothing follows
        // "tail".
        EXPECT_EQ(bytesAt(to, kSize - 6, 10), QByteArray("\0\0tail", 6));
        ::unlink(to.constData());
    }
    FileOps::setSystemCopyForTests(true);
}
