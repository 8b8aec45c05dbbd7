// The private folders in which Qt's dialogs keep their state during a run: at start-up only
// folders that carry a running Levrado's mark, whose lock nobody holds any more, are removed.
#include "common/fs/FileOps.h"
#include "platform/PrivateQtSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PrivateFolders : public ::testing::Test {
protected:
    QTemporaryDir temp;

    QByteArray path(const char* name) const { return QFile::encodeName(temp.filePath(QString::fromLatin1(name))); }

    // A folder with a file in it, as a user or a program would leave one.
    QByteArray folderWithNotes(const char* name) const
    {
        const QByteArray dir = path(name);
        EXPECT_EQ(::mkdir(dir.constData(), 0700), 0);
        QFile notes(QFile::decodeName(dir + "/notes.txt"));
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("keep me\n");
        return dir;
    }

    bool exists(const QByteArray& p) const { return FileOps::statusAt(p, FileOps::Links::DoNotFollow).has_value(); }
};

TEST_F(PrivateFolders, FoldersWithoutTheMarkStayWhateverTheirName)
{
    // A user's folder whose name looks like a private folder's (the number is no running
    // process), and a folder of an older Levrado, which carried no mark.
    const QByteArray backup = folderWithNotes("levrado-2023-backup");
    const QByteArray older = folderWithNotes("levrado-999999999-aB3dE9");
    removeStalePrivateFolders(temp.path());
    EXPECT_TRUE(exists(backup + "/notes.txt"));
    EXPECT_TRUE(exists(older + "/notes.txt"));
}

TEST_F(PrivateFolders, AHeldMarkKeepsTheFolderAndAStaleOneIsRemoved)
{
    // Held: as a Levrado in another PID namespace holds it, its process number meaning
    // nothing here.
    const QByteArray held = folderWithNotes("levrado-999999998-xYz123");
    const FileOps::Descriptor holder = FileOps::placeHeldMark(held);
    ASSERT_TRUE(holder.isOpen());
    // Stale: its program ended without removing it (killed outright); the lock went with it.
    const QByteArray stale = folderWithNotes("levrado-999999997-qWe456");
    FileOps::placeHeldMark(stale);  // closed at once

    removeStalePrivateFolders(temp.path());
    EXPECT_TRUE(exists(held + "/notes.txt"));
    EXPECT_TRUE(exists(held + "/" + FileOps::kHeldMarkName));
    EXPECT_FALSE(exists(stale));
}

TEST_F(PrivateFolders, OnlyARealFolderWithARealMarkIsRemoved)
{
    // A stale marked folder reached through a link: neither the link nor the folder goes.
    const QByteArray target = folderWithNotes("elsewhere");
    FileOps::placeHeldMark(target);
    const QByteArray link = path("levrado-999999996-link01");
    ASSERT_EQ(FileOps::placeSymbolicLink(target, link), 0);
    // A mark that is a link to some file: no mark.
    const QByteArray linkedMark = folderWithNotes("levrado-999999995-mark02");
    ASSERT_EQ(FileOps::placeSymbolicLink(target + "/notes.txt", linkedMark + "/" + FileOps::kHeldMarkName), 0);
    // A mark that is a folder: no mark.
    const QByteArray folderMark = folderWithNotes("levrado-999999994-mark03");
    ASSERT_EQ(::mkdir((folderMark + "/" + FileOps::kHeldMarkName).constData(), 0700), 0);

    removeStalePrivateFolders(temp.path());
    EXPECT_TRUE(exists(link));
    EXPECT_TRUE(exists(target + "/notes.txt"));
    EXPECT_TRUE(exists(linkedMark + "/notes.txt"));
    EXPECT_TRUE(exists(folderMark + "/notes.txt"));
}

TEST_F(PrivateFolders, TheRunningProgramsOwnFolderIsMarkedAndHeld)
{
    keepQtSettingsPrivate();
    const QByteArray own = QFile::encodeName(privateQtSettingsDir());
    ASSERT_FALSE(own.isEmpty());
    const auto mark = FileOps::statusAt(own + "/" + FileOps::kHeldMarkName, FileOps::Links::DoNotFollow);
    ASSERT_TRUE(mark.has_value());
    EXPECT_TRUE(S_ISREG(mark->st_mode));
    // Another run's clean-up (which does not know it as its own) leaves it alone while this
    // one runs.
    EXPECT_FALSE(FileOps::removeIfStaleMarkedFolder(own));
    EXPECT_TRUE(exists(own));
}

}  // namespace
