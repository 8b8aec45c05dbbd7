// Deleting and renaming level files: the file rules on their own, then the main window's
// "Löschen" (Del) and "Umbennen" (F2) with their boxes, messages and re-reads.
#include "FormsFixture.h"

#include "common/levels/LevelCommands.h"
#include "common/text/NameBytes.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/multiu.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QListWidget>
#include <QTest>

#include <cerrno>
#include <optional>

namespace {

// Reads the disk, not the window's list, and includes hidden files. Sorting without case puts
// a.map before B.MAP, where byte order would put the capital first.
QStringList filesIn(const GameDir& game)
{
    return QDir(game.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

TEST(RenameTarget, AppendsTheExtensionOnlyWithoutAFullStop)
{
    // One full stop anywhere is enough to keep the answer as typed, even at the end as in "x.". An
    // empty answer becomes ".MAP", so a caller that wants to refuse it has to check before this
    // step.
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

// The names passed are relative, so this works only while the game directory is the working
// directory. The result is 0 or an errno value.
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
    // None of the refusals may have touched the directory: both files keep their spelling and
    // their contents.
    EXPECT_EQ(filesIn(game), (QStringList{QStringLiteral("a.map"), QStringLiteral("B.MAP")}));
    EXPECT_EQ(game.read(QStringLiteral("a.map")), "A");
    EXPECT_EQ(game.read(QStringLiteral("B.MAP")), "B");

    // A file does not stand in its own way. The same name again is a success that changes nothing,
    // and a.map may become A.MAP although a search without case would find that name taken, by the
    // file itself.
    EXPECT_EQ(renameWithoutReplacing(QByteArrayLiteral("a.map"), QByteArrayLiteral("a.map")), 0);  // its own name
    EXPECT_EQ(game.read(QStringLiteral("a.map")), "A");
    EXPECT_EQ(renameWithoutReplacing(QByteArrayLiteral("a.map"), QByteArrayLiteral("A.MAP")), 0);  // new spelling
    EXPECT_EQ(renameWithoutReplacing(QByteArrayLiteral("A.MAP"), QByteArrayLiteral("c.map")), 0);
    EXPECT_EQ(filesIn(game), (QStringList{QStringLiteral("B.MAP"), QStringLiteral("c.map")}));
    EXPECT_EQ(game.read(QStringLiteral("c.map")), "A");
}

// On POSIX systems, removing a file needs write permission on its directory, not on the file. The
// EACCES for locked.map therefore has to come from a check of the file in deleteLevelFile(), and
// without it the file would be gone.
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
// Compared letter for letter with the window's message, so the spelling has to stay as the program
// has it, although the input box's title is spelled "Umbenennen".
const QString kRenameFailed = QStringLiteral("Fehler beim Umbennen !");
const QString kEmptyName = QStringLiteral("Bitte einen Namen eingeben. Das Level wurde nicht umbenannt.");

class DeleteRename : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        game->write(QStringLiteral("MYMAP.MAP"), "mine");
        game->write(QStringLiteral("arena.map"), "arena");
    }

    // The entries in the order the list shows them, so comparisons check the sorting as well as
    // the contents.
    static QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < MOXELForm->FileListBox1->count(); ++i) {
            names.append(MOXELForm->FileListBox1->item(i)->text());
        }
        return names;
    }

    // Unlike listed(), this also sees files the list leaves out, such as notes.txt or .hidden.map.
    QStringList filesOnDisk() const { return filesIn(*game); }

    // The files appear on disk but are not listed until a re-read.
    void addUnlistedFile(const QString& name)
    {
        game->write(name);
        // If the file were listed already, finding it later would prove nothing about a re-read.
        ASSERT_FALSE(listed().contains(name));
    }

    // The keys go to the list box, so the tests cover the way from the keyboard to the command;
    // other tests trigger the menu action directly.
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
    // late.map appears only because the list was read again after the deletion.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("late.map")}));
    // The current level was that file: no command names it any more.
    EXPECT_EQ(LevelPath, QByteArray());
    EXPECT_EQ(LevelName, QByteArray());
    // Guards the check for an empty LevelPath above, which would pass without any clearing had the
    // path been empty from the start.
    EXPECT_FALSE(path.isEmpty());
}

TEST_F(DeleteRename, DeleteAnsweredNoKeepsTheFileButStillReReads)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    addUnlistedFile(QStringLiteral("late.map"));
    // The queued false is the answer No to the one question that follows.
    dialogs->yesNoAnswers.enqueue(false);
    MOXELForm->Lschen1->trigger();
    EXPECT_EQ(dialogs->questions, QStringList{kDeleteQuestion});
    EXPECT_TRUE(game->exists(QStringLiteral("MYMAP.MAP")));
    EXPECT_TRUE(listed().contains(QStringLiteral("late.map")));
    // The re-read drops the selection even though nothing was deleted.
    EXPECT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty());
}

TEST_F(DeleteRename, DeleteWithNothingSelectedOrAReadOnlyFileDeletesNothing)
{
    // Right after a re-read the current level is still MYMAP, but no entry is selected.
    selectLevel(QStringLiteral("MYMAP.MAP"));
    // F5 reads the list again, which clears the selection but not the current level. Delete goes
    // by the selected entry, so it has no file to act on and MYMAP.MAP must survive. Rename goes
    // by the current level instead, as a later test shows.
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    pressDel();
    EXPECT_EQ(dialogs->messages, QStringList{kDeleteFailed});
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("MYMAP.MAP")}));

    game->makeReadOnly(QStringLiteral("arena.map"));
    selectLevel(QStringLiteral("arena.map"));
    pressDel();
    // The recorded messages add up over the test, so the second failure makes two equal entries.
    EXPECT_EQ(dialogs->messages, (QStringList{kDeleteFailed, kDeleteFailed}));
    EXPECT_TRUE(game->exists(QStringLiteral("arena.map")));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("MYMAP.MAP")}));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(DeleteRename, RenameAsksForTheNewNameAndReReads)
{
    game->write(QStringLiteral("lower.map"), "lower");
    game->write(QStringLiteral("Tower.MAP"), "tower");
    // The two files were written after the list was filled, so it has to be read again before they
    // can be selected.
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    // The cases are a chain and their order matters, since each starts from the files the one
    // before left. MYMAP.MAP becomes NEWMAP.MAP and then new.txt; lower.map becomes Renamed.MAP,
    // again.Map and then .hidden.map. The cases after that work on arena.map and must leave it
    // alone. Confirming the preset "arena.MAP" does so too: the file keeps its lower-case
    // extension, though a rename to a new spelling would be possible.
    const struct {
        const char* what;
        const char* level;                  // selected before F2
        std::optional<QString> answer;      // nothing: Cancel
        QStringList filesAfter;             // the files on disk afterwards, sorted without case
        QStringList messages;
        const char* currentAfter;           // the current level's file afterwards: null for
                                            // the same as before, empty for none
    } cases[] = {
        {"name without a full stop", "MYMAP.MAP", QStringLiteral("NEWMAP"),
         {"arena.map", "lower.map", "NEWMAP.MAP", "Tower.MAP"}, {}, "NEWMAP.MAP"},
        {"name with a full stop leaves the list", "NEWMAP.MAP", QStringLiteral("new.txt"),
         {"arena.map", "lower.map", "new.txt", "Tower.MAP"}, {}, ""},
        {"file spelled in lower case", "lower.map", QStringLiteral("Renamed"),
         {"arena.map", "new.txt", "Renamed.MAP", "Tower.MAP"}, {}, "Renamed.MAP"},
        {"any letter case of the extension stays in the list", "Renamed.MAP", QStringLiteral("again.Map"),
         {"again.Map", "arena.map", "new.txt", "Tower.MAP"}, {}, "again.Map"},
        {"a hidden name leaves the list", "again.Map", QStringLiteral(".hidden.map"),
         {".hidden.map", "arena.map", "new.txt", "Tower.MAP"}, {}, ""},
        {"onto an existing name", "arena.map", QStringLiteral("Tower"),
         {".hidden.map", "arena.map", "new.txt", "Tower.MAP"}, {kRenameFailed}, nullptr},
        {"onto an existing name spelled otherwise", "arena.map", QStringLiteral("TOWER.map"),
         {".hidden.map", "arena.map", "new.txt", "Tower.MAP"}, {kRenameFailed}, nullptr},
        {"cancel", "arena.map", std::nullopt, {".hidden.map", "arena.map", "new.txt", "Tower.MAP"}, {}, nullptr},
        {"preset confirmed", "arena.map", QStringLiteral("arena.MAP"),
         {".hidden.map", "arena.map", "new.txt", "Tower.MAP"}, {}, nullptr},
        {"empty answer", "arena.map", QString(), {".hidden.map", "arena.map", "new.txt", "Tower.MAP"}, {kEmptyName},
         nullptr},
    };
    for (const auto& c : cases) {
        selectLevel(QString::fromLatin1(c.level));
        // Taken before the rename, while the old name is still valid, to compare with afterwards.
        const QByteArray levelPath = LevelPath;
        const QString levelName = shownName(LevelName);
        const QByteArray contents = game->read(QString::fromLatin1(c.level));
        // Emptied in each round so that the comparisons below see this case's boxes and messages
        // alone.
        dialogs->messages.clear();
        dialogs->inputs.clear();
        // An empty answer is not the same as Cancel. The optional holding an empty string counts
        // as set, so it is queued as an answer and leads to kEmptyName; only nullopt cancels.
        if (c.answer) {
            dialogs->inputAnswers.enqueue(*c.answer);
        } else {
            dialogs->cancelInput();
        }
        // Added after the level is selected, so that only the re-read following F2 can bring it
        // into the list.
        addUnlistedFile(QStringLiteral("late.map"));
        pressF2();
        // The preset is the level's name with ".MAP" in capitals, whatever the file's own
        // extension looks like: lower.map gives "lower.MAP".
        EXPECT_EQ(dialogs->inputs,
                  QStringList{QStringLiteral("Umbenennen|Neuen Namen eingeben !|") + levelName + QStringLiteral(".MAP")})
            << c.what;
        QStringList expected = c.filesAfter;
        expected.append(QStringLiteral("late.map"));
        // The same order without case as filesIn(), so late.map falls between arena.map and
        // new.txt.
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(filesOnDisk(), expected) << c.what;
        EXPECT_EQ(dialogs->messages, c.messages) << c.what;
        // The null pointer has to be ruled out first, because the next branch reads the first
        // character.
        if (c.currentAfter == nullptr) {
            EXPECT_EQ(LevelPath, levelPath) << c.what;
            EXPECT_EQ(shownName(LevelName), levelName) << c.what;
        } else if (*c.currentAfter == '\0') {
            EXPECT_EQ(LevelPath, QByteArray()) << c.what;
            EXPECT_EQ(LevelName, QByteArray()) << c.what;
        } else {
            // The path the list gives for the renamed file.
            const int row = int(listed().indexOf(QString::fromLatin1(c.currentAfter)));
            // Stops here if the list lacks the name, since indexOf() gives -1 then and there is no
            // such row to ask for a path.
            ASSERT_GE(row, 0) << c.what;
            EXPECT_EQ(LevelPath, MOXELForm->FileListBox1->pathAt(row)) << c.what;
            // chopped(4) takes off the full stop and the three letters of the extension in any
            // case: "again.Map" leaves "again".
            EXPECT_EQ(LevelName, QByteArray(c.currentAfter).chopped(4)) << c.what;
        }
        EXPECT_TRUE(listed().contains(QStringLiteral("late.map"))) << c.what;  // re-read
        EXPECT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty()) << c.what;
        // Derives the list from the files on disk: names with .map in any case, without those that
        // start with a full stop. From .hidden.map, arena.map, late.map, new.txt and Tower.MAP,
        // that leaves arena.map, late.map and Tower.MAP.
        QStringList mapFiles = expected.filter(QStringLiteral(".map"), Qt::CaseInsensitive);
        mapFiles.removeIf([](const QString& name) { return name.startsWith(u'.'); });
        EXPECT_EQ(listed(), mapFiles) << c.what;
        // The renamed file keeps its contents.
        if (c.messages.isEmpty() && c.answer && *c.answer != levelName + QStringLiteral(".MAP")) {
            // Follows the rule of renameTarget(). Cancelled, refused and unchanged names do not
            // get here, so the target is a file that was really renamed.
            const QString target = c.answer->contains(u'.') ? *c.answer : *c.answer + QStringLiteral(".MAP");
            EXPECT_EQ(game->read(target), contents) << c.what;
        }
        // Takes late.map off the disk and out of the list again; otherwise addUnlistedFile() would
        // find it listed in the next round.
        QFile::remove(game->file(QStringLiteral("late.map")));
        QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F5);
    }
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(DeleteRename, RenameWithNoLevelChosenFindsNoFile)
{
    // With no level chosen the preset has no name before ".MAP". The answer is accepted, and it is
    // the rename that fails, for want of a source file.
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
    // Makes sure that nothing is selected, so the rename below can only have found its file
    // through the current level.
    ASSERT_TRUE(MOXELForm->FileListBox1->selectedItems().isEmpty());
    dialogs->inputAnswers.enqueue(QStringLiteral("later"));
    pressF2();
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("later.MAP")}));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("arena.map"), QStringLiteral("later.MAP")}));
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

namespace {

// What the main window shows of the current level, and the level line of the multiplayer
// window.
struct Shown {
    // The first four are captions of the main window; multiplayer is the level line of the other
    // window.
    QString edit, play, copy, copyToA, multiplayer;

    // Compares all five texts, which lets a single EXPECT_EQ check both windows at once.
    bool operator==(const Shown&) const = default;
};

Shown shown()
{
    return {MOXELForm->Button1->text(), MOXELForm->Button2->text(), MOXELForm->xport->text(),
            MOXELForm->xporttoa->text(), MultiPlay->Lvlabel->text()};
}

// GoogleTest uses this operator to print both sides when a comparison fails; without it the output
// would be raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << '[' << s.edit.toStdString() << " | " << s.play.toStdString() << " | " << s.copy.toStdString()
               << " | " << s.copyToA.toStdString() << " | " << s.multiplayer.toStdString() << ']';
}

// Takes the level's name without its extension. For MYMAP the edit button reads "MYMAP" in
// quotation marks followed by " &Editieren", while the multiplayer line has the bare name.
Shown showing(const QString& level)
{
    const QString q = u'"' + level + u'"';
    return {q + QStringLiteral(" &Editieren"), q + QStringLiteral(" &Spielen"), q + QStringLiteral(" kopieren ..."),
            q + QStringLiteral(" nach A:\\ kopieren ..."), level};
}

// These are not the captions above with the name left out: the one for copying to A: has no " ..."
// at its end here, and the multiplayer line is empty.
const Shown kNoLevel{QStringLiteral("Level &Editieren"), QStringLiteral("Level &Spielen"),
                     QStringLiteral("*Level* kopieren ..."), QStringLiteral("*Level* nach A:\\ kopieren"), QString()};

class CurrentLevelFollowsItsFile : public DeleteRename {
protected:
    void prepareGameDir() override
    {
        // The base class supplies MYMAP.MAP and arena.map, which the tests here select, so its
        // preparation has to run as well.
        DeleteRename::prepareGameDir();
        game->write(QStringLiteral("commit.dat"), "COMMTYPE = 3\r\nNUMPLAYERS = 4\r\n");
        game->write(QStringLiteral("duke3d.cfg"), "PlayerName = \"Duke\"\r\n");
        editor = game->installStandIn(QStringLiteral("build"));
        bareEditor = game->installStandIn(QStringLiteral("build.exe"));
        duke = game->installStandIn(QStringLiteral("duke3d.exe"));
    }

    void openMultiplayerWindow()
    {
        QTest::mouseClick(MOXELForm->Multi, Qt::LeftButton);
        processEvents();
        ASSERT_TRUE(MultiPlay->isVisible());
        // Brings the main window back to the front, because the keys and clicks that follow are
        // meant for it while the multiplayer window stays open.
        activate(MOXELForm);
    }

    // Plays and edits the current level: the arguments the game got, and the editor's program
    // ("build" with a level, "build.exe" without) and arguments.
    std::pair<QStringList, QStringList> playAndEdit()
    {
        QTest::mouseClick(MOXELForm->Button2, Qt::LeftButton);
        QTest::mouseClick(MOXELForm->Button1, Qt::LeftButton);
        // The records of a program's launches add up, so each call expects one more than the last
        // and reads the newest entry.
        const QList<Launch> played = GameDir::launches(duke, ++plays);
        // The empty pair cannot be mistaken for a result, since a real one always names the
        // editor's program in its second list.
        if (played.size() != plays) return {};
        const bool withLevel = !LevelPath.isEmpty();
        // A reference, so that the increment below goes to the counter of the editor that is
        // expected to start.
        int& count = withLevel ? edits : bareEdits;
        const QList<Launch> edited = GameDir::launches(withLevel ? editor : bareEditor, ++count);
        if (edited.size() != count) return {};
        return {played.last().args, QStringList{withLevel ? QStringLiteral("build") : QStringLiteral("build.exe")} +
                                        edited.last().args};
    }

    // The game gets a path with symbolic links resolved, so the expected one is built from the
    // canonical directory.
    QString levelPath(const QString& name) const { return QDir(game->path()).canonicalPath() + u'/' + name; }

    QString editor;
    QString bareEditor;
    QString duke;
    int plays = 0;
    int edits = 0;
    int bareEdits = 0;
};

}  // namespace

TEST_F(CurrentLevelFollowsItsFile, ARenameCarriesTheCurrentLevelAlongOrClearsIt)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    // Opened after the level is selected, so that the window has a level line that the rename can
    // change.
    openMultiplayerWindow();
    EXPECT_EQ(shown(), showing(QStringLiteral("MYMAP")));

    dialogs->inputAnswers.enqueue(QStringLiteral("NEWMAP"));
    pressF2();
    EXPECT_EQ(shown(), showing(QStringLiteral("NEWMAP")));
    // The game gets the full path behind "-map", the editor just the file name. Both must carry
    // the new name, or they would be sent to a file that no longer exists.
    EXPECT_EQ(playAndEdit(), std::make_pair(QStringList{QStringLiteral("-map"), levelPath(QStringLiteral("NEWMAP.MAP"))},
                                            QStringList{QStringLiteral("build"), QStringLiteral("NEWMAP.MAP")}));

    // Renamed out of the list: no level is current, and the commands start their programs bare.
    dialogs->inputAnswers.enqueue(QStringLiteral("notes.txt"));
    pressF2();
    EXPECT_EQ(shown(), kNoLevel);
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("Dateigröße"));
    // With no level the game starts without arguments, and build.exe takes the place of build.
    EXPECT_EQ(playAndEdit(), std::make_pair(QStringList{}, QStringList{QStringLiteral("build.exe")}));
    EXPECT_TRUE(game->exists(QStringLiteral("notes.txt")));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'|').toStdString();
}

TEST_F(CurrentLevelFollowsItsFile, DeletingTheCurrentLevelsFileClearsIt)
{
    selectLevel(QStringLiteral("arena.map"));
    openMultiplayerWindow();
    EXPECT_EQ(shown(), showing(QStringLiteral("arena")));
    // Shows that the label held a real date before, so that finding the bare caption after the
    // deletion means it was reset.
    EXPECT_NE(MOXELForm->Dat_dat->text(), QStringLiteral("Dateidatum"));

    // Delete needs a selected entry, so the level is selected again right before the key.
    selectLevel(QStringLiteral("arena.map"));
    pressDel();
    ASSERT_FALSE(game->exists(QStringLiteral("arena.map")));
    EXPECT_EQ(shown(), kNoLevel);
    EXPECT_EQ(MOXELForm->dat_siz->text(), QStringLiteral("Dateigröße"));
    EXPECT_EQ(MOXELForm->Dat_dat->text(), QStringLiteral("Dateidatum"));
    EXPECT_EQ(playAndEdit(), std::make_pair(QStringList{}, QStringList{QStringLiteral("build.exe")}));

    // A refused delete and a rename that fails leave the current level as it is.
    game->makeReadOnly(QStringLiteral("MYMAP.MAP"));
    selectLevel(QStringLiteral("MYMAP.MAP"));
    pressDel();
    EXPECT_EQ(dialogs->messages, QStringList{kDeleteFailed});
    game->write(QStringLiteral("taken.map"));
    // "TAKEN" becomes TAKEN.MAP, which differs from taken.map only in case, and so the rename is
    // refused.
    dialogs->inputAnswers.enqueue(QStringLiteral("TAKEN"));
    pressF2();
    EXPECT_EQ(dialogs->messages, (QStringList{kDeleteFailed, kRenameFailed}));
    // Both failures leave the name as it was, so the commands still have MYMAP to work on.
    EXPECT_EQ(LevelName, QByteArrayLiteral("MYMAP"));
    // The open window keeps the level it was opened with; only its own file's fate moves it.
    EXPECT_EQ(shown(), (Shown{showing(QStringLiteral("MYMAP")).edit, showing(QStringLiteral("MYMAP")).play,
                              showing(QStringLiteral("MYMAP")).copy, showing(QStringLiteral("MYMAP")).copyToA,
                              QString()}));
}
