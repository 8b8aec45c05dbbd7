// Deleting and renaming level files: the file rules on their own, then the main window's
// "Löschen" (Del) and "Umbennen" (F2) with their boxes, messages and re-reads.
#include "FormsFixture.h"

#include "common/LevelCommands.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include <cerrno>
#include <optional>

namespace {

QStringList filesIn(const GameDir& game)
{
    return QDir(game.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

TEST(RenameTarget, AppendsTheExtensionOnlyWithoutAFullStop)
{
    const struct {
        const char* answer;
        const char* target;
    } cases[] = {
        {"NEWMAP", "NEWMAP.MAP"}, {"new.txt", "new.txt"}, {"x.", "x."}, {"a b", "a b.MAP"}, {"", ".MAP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renameTarget(QString::fromUtf8(c.answer)), QString::fromUtf8(c.target)) << c.answer;
    }
}

TEST(LevelFileOperations, RenameNeverReplacesAnotherFile)
{
    GameDir game;
    game.write(QStringLiteral("a.map"), "A");
    game.write(QStringLiteral("B.MAP"), "B");
    const struct {
        const char* from;
        const char* to;
        int result;
    } refused[] = {
        {"a.map", "B.MAP", EEXIST},   // the same spelling
        {"a.map", "b.map", EEXIST},   // another spelling of an existing name
        {"gone.map", "c.map", ENOENT},
        {"", "c.map", ENOENT},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(renameWithoutReplacing(QByteArray(c.from), QByteArray(c.to)), c.result)
            << c.from << " -> " << c.to;
    }
    EXPECT_EQ(filesIn(game), (QStringList{QStringLiteral("a.map"), QStringLiteral("B.MAP")}));
    EXPECT_EQ(game.read(QStringLiteral("a.map")), "A");
    EXPECT_EQ(game.read(QStringLiteral("B.MAP")), "B");

    EXPECT_EQ(renameWithoutReplacing(QByteArrayLiteral("a.map"), QByteArrayLiteral("a.map")), 0);  // its own name
    EXPECT_EQ(game.read(QStringLiteral("a.map")), "A");
    EXPECT_EQ(renameWithoutReplacing(QByteArrayLiteral("a.map"), QByteArrayLiteral("A.MAP")), 0);  // new spelling
    EXPECT_EQ(renameWithoutReplacing(QByteArrayLiteral("A.MAP"), QByteArrayLiteral("c.map")), 0);
    EXPECT_EQ(filesIn(game), (QStringList{QStringLiteral("B.MAP"), QStringLiteral("c.map")}));
    EXPECT_EQ(game.read(QStringLiteral("c.map")), "A");
}

TEST(LevelFileOperations, DeleteRefusesReadOnlyAndMissingFiles)
{
    GameDir game;
    game.write(QStringLiteral("a.map"));
    game.write(QStringLiteral("locked.map"));
    game.makeReadOnly(QStringLiteral("locked.map"));
    EXPECT_EQ(deleteLevelFile(QByteArray()), ENOENT);
    EXPECT_EQ(deleteLevelFile(QFile::encodeName(game.file(QStringLiteral("gone.map")))), ENOENT);
    EXPECT_EQ(deleteLevelFile(QFile::encodeName(game.file(QStringLiteral("locked.map")))), EACCES);
    EXPECT_TRUE(game.exists(QStringLiteral("locked.map")));
    EXPECT_EQ(deleteLevelFile(QFile::encodeName(game.file(QStringLiteral("a.map")))), 0);
    EXPECT_FALSE(game.exists(QStringLiteral("a.map")));
}

namespace {

const QString kDeleteQuestion =
    QStringLiteral("Obacht !|Sie wollen da gerade ein Level löschen. Sind sich über die Folgen im klaren ?");
const QString kDeleteFailed = QStringLiteral("Datei konnte nicht gelöscht werden");
const QString kRenameFailed = QStringLiteral("Fehler beim Umbennen !");
const QString kEmptyName = QStringLiteral("Bitte einen Namen eingeben. Das Level wurde nicht umbenannt.");

class DeleteRename : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        game->write(QStringLiteral("MYMAP.MAP"), "mine");
        game->write(QStringLiteral("arena.map"), "arena");
    }

    static QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < MOXELForm->FileListBox1->count(); ++i) {
            names.append(MOXELForm->FileListBox1->item(i)->text());
        }
        return names;
    }

    QStringList filesOnDisk() const { return filesIn(*game); }

    // The files appear on disk but are not listed until a re-read.
    void addUnlistedFile(const QString& name)
    {
        game->write(name);
        ASSERT_FALSE(listed().contains(name));
    }

    static void pressDel() { QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_Delete); }
    static void pressF2() { QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F2); }
};

}  // namespace

TEST_F(DeleteRename, DeleteAsksAndOnYesDeletesTheSelectedFile)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    const QString path = LevelPath;
    addUnlistedFile(QStringLiteral("late.map"));
    pressDel();
    EXPECT_EQ(dialogs->questions, QStringList{kDeleteQuestion});
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_FALSE(game->exists(QStringLiteral("MYMAP.MAP")));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("late.map")}));
    EXPECT_EQ(LevelPath, path);  // still the old file
    EXPECT_EQ(LevelName, QStringLiteral("MYMAP"));
}

TEST_F(DeleteRename, DeleteAnsweredNoKeepsTheFileButStillReReads)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    addUnlistedFile(QStringLiteral("late.map"));
    dialogs->yesNoAnswers.enqueue(false);
    MOXELForm->Lschen1->trigger();
    EXPECT_EQ(dialogs->questions, QStringList{kDeleteQuestion});
    EXPECT_TRUE(game->exists(QStringLiteral("MYMAP.MAP")));
    EXPECT_TRUE(listed().contains(QStringLiteral("late.map")));
    EXPECT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty());
}

TEST_F(DeleteRename, DeleteWithNothingSelectedOrAReadOnlyFileDeletesNothing)
{
    // Right after a re-read the current level is still MYMAP, but no entry is selected.
    selectLevel(QStringLiteral("MYMAP.MAP"));
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    pressDel();
    EXPECT_EQ(dialogs->messages, QStringList{kDeleteFailed});
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("MYMAP.MAP")}));

    game->makeReadOnly(QStringLiteral("arena.map"));
    selectLevel(QStringLiteral("arena.map"));
    pressDel();
    EXPECT_EQ(dialogs->messages, (QStringList{kDeleteFailed, kDeleteFailed}));
    EXPECT_TRUE(game->exists(QStringLiteral("arena.map")));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("MYMAP.MAP")}));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(DeleteRename, RenameAsksForTheNewNameAndReReads)
{
    game->write(QStringLiteral("lower.map"), "lower");
    game->write(QStringLiteral("Tower.MAP"), "tower");
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    const struct {
        const char* what;
        const char* level;                  // selected before F2
        std::optional<QString> answer;      // nothing: Cancel
        QStringList filesAfter;             // the files on disk afterwards, sorted without case
        QStringList messages;
    } cases[] = {
        {"name without a full stop", "MYMAP.MAP", QStringLiteral("NEWMAP"),
         {"arena.map", "lower.map", "NEWMAP.MAP", "Tower.MAP"}, {}},
        {"name with a full stop leaves the list", "NEWMAP.MAP", QStringLiteral("new.txt"),
         {"arena.map", "lower.map", "new.txt", "Tower.MAP"}, {}},
        {"file spelled in lower case", "lower.map", QStringLiteral("Renamed"),
         {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {}},
        {"onto an existing name", "arena.map", QStringLiteral("Tower"),
         {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {kRenameFailed}},
        {"onto an existing name spelled otherwise", "arena.map", QStringLiteral("TOWER.map"),
         {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {kRenameFailed}},
        {"cancel", "arena.map", std::nullopt, {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {}},
        {"preset confirmed", "arena.map", QStringLiteral("arena.MAP"),
         {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {}},
        {"empty answer", "arena.map", QString(), {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {kEmptyName}},
    };
    for (const auto& c : cases) {
        selectLevel(QString::fromLatin1(c.level));
        const QString levelPath = LevelPath;
        const QString levelName = LevelName;
        const QByteArray contents = game->read(QString::fromLatin1(c.level));
        dialogs->messages.clear();
        dialogs->inputs.clear();
        if (c.answer) {
            dialogs->inputAnswers.enqueue(*c.answer);
        } else {
            dialogs->cancelInput();
        }
        addUnlistedFile(QStringLiteral("late.map"));
        pressF2();
        EXPECT_EQ(dialogs->inputs,
                  QStringList{QStringLiteral("Umbenennen|Neuen Namen eingeben !|") + levelName + QStringLiteral(".MAP")})
            << c.what;
        QStringList expected = c.filesAfter;
        expected.append(QStringLiteral("late.map"));
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(filesOnDisk(), expected) << c.what;
        EXPECT_EQ(dialogs->messages, c.messages) << c.what;
        EXPECT_EQ(LevelPath, levelPath) << c.what;
        EXPECT_EQ(LevelName, levelName) << c.what;
        EXPECT_TRUE(listed().contains(QStringLiteral("late.map"))) << c.what;  // re-read
        EXPECT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty()) << c.what;
        QStringList mapFiles = expected.filter(QStringLiteral(".map"), Qt::CaseInsensitive);
        EXPECT_EQ(listed(), mapFiles) << c.what;
        // The renamed file keeps its contents.
        if (c.messages.isEmpty() && c.answer && *c.answer != levelName + QStringLiteral(".MAP")) {
            const QString target = c.answer->contains(u'.') ? *c.answer : *c.answer + QStringLiteral(".MAP");
            EXPECT_EQ(game->read(target), contents) << c.what;
        }
        QFile::remove(game->file(QStringLiteral("late.map")));
        QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    }
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(DeleteRename, RenameWithNoLevelChosenFindsNoFile)
{
    ASSERT_TRUE(LevelName.isEmpty());
    dialogs->inputAnswers.enqueue(QStringLiteral("x"));
    MOXELForm->Umbennen1->trigger();
    EXPECT_EQ(dialogs->inputs, QStringList{QStringLiteral("Umbenennen|Neuen Namen eingeben !|.MAP")});
    EXPECT_EQ(dialogs->messages, QStringList{kRenameFailed});
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("MYMAP.MAP")}));
}

TEST_F(DeleteRename, RenameActsOnTheCurrentLevelEvenWhenNotSelected)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    ASSERT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty());
    dialogs->inputAnswers.enqueue(QStringLiteral("later"));
    pressF2();
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("later.MAP")}));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("later.MAP")}));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}
