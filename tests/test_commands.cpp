// The game's programs and the main window's editor, game and tool commands: what is
// started, with which arguments, where, and when the level list is read around it.
#include "FormsFixture.h"

#include "common/launch/GamePrograms.h"
#include "common/launch/Launcher.h"
#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/multiu.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Reads the rows the widget shows, not the directory. A level on disk that has not been read in is
// missing here, and the re-read tests depend on that difference.
QStringList listed()
{
    QStringList names;
    for (int i = 0; i < MOXELForm->FileListBox1->count(); ++i) names.append(MOXELForm->FileListBox1->item(i)->text());
    return names;
}

void clickButton(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Sends the key to the list itself, so a shortcut pressed this way has to work while the list is
// the receiving widget.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(MOXELForm->FileListBox1, key, modifiers);
}

}  // namespace

// Compares the program and parameter texts only; nothing is started. The level and archive files
// are spelled differently from the names passed in, so the expected texts show where the spelling
// on disk wins and where a default is used.
TEST(GamePrograms, EachCallNamesItsProgramAndParameterText)
{
    GameDir game;
    game.write(QStringLiteral("mymap.map"));
    game.write(QStringLiteral("My Map.MAP"));
    game.write(QStringLiteral("DUKE3D.GRP"));
    using namespace GamePrograms;
    // Every call runs while this table is being built, so the files above must be written first.
    // "MYMAP" finds mymap.map and yields that spelling, while "NEWMAP" matches no file and becomes
    // NEWMAP.MAP. The program text counts as well: editing a level names "build", editing without
    // one names "build.exe".
    const struct {
        const char* what;
        ProgramCall call;
        ProgramCall expected;
    } cases[] = {
        {"edit, file spelled otherwise", editLevel(QByteArrayLiteral("MYMAP")), {"build", "mymap.map"}},
        {"edit, no such file", editLevel(QByteArrayLiteral("NEWMAP")), {"build", "NEWMAP.MAP"}},
        {"edit, name with a blank", editLevel(QByteArrayLiteral("my map")), {"build", "\"My Map.MAP\""}},
        {"edit, no level", editLevel(QByteArray()), {"build.exe", ""}},
        {"new level", newLevel(), {"build", ""}},
        {"play", playLevel(QByteArrayLiteral("/games/duke/MYMAP.MAP")), {"duke3d.exe", "-map /games/duke/MYMAP.MAP"}},
        {"play, path with a blank", playLevel(QByteArrayLiteral("/my games/x.map")), {"duke3d.exe", "-map \"/my games/x.map\""}},
        {"play, no level", playLevel(QByteArray()), {"duke3d.exe", ""}},
        {"game", startGame(), {"duke3d.exe", ""}},
        {"virtual test", virtualMultiplayerTest(QStringLiteral("/q3 /a /m"), QByteArrayLiteral("MyMap")),
         {"duke3d.exe", "/q3 /a /m -map mymap.map"}},
        {"network test", networkMultiplayerTest(QByteArrayLiteral("other")), {"commit.exe", " -map other.MAP"}},
        {"shipped level", playShippedLevel(QStringLiteral("11"), QStringLiteral("4")), {"duke3d", "/l11 /v4"}},
        {"extract, archive spelled otherwise", extractShipped(QStringLiteral("E3L10.MAP")),
         {"kextract", "DUKE3D.GRP E3L10.MAP"}},
        {"game setup", gameSetup(), {"setup.exe", ""}},
        {"editor setup", editorSetup(), {"bsetup.exe", ""}},
        {"art editor", artEditor(), {"editart.exe", ""}},
        {"DOS extractor", dosExtractor(), {"pelka.exe", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call.program, c.expected.program) << c.what;
        EXPECT_EQ(c.call.parameters, c.expected.parameters) << c.what;
    }
    // The calls in the table are already evaluated, so removing the archive affects only the next
    // line. With no file to take the spelling from, the parameter falls back to lower-case
    // duke3d.grp.
    QFile::remove(game.file(QStringLiteral("DUKE3D.GRP")));
    EXPECT_EQ(extractShipped(QStringLiteral("E2L*.MAP")).parameters, QStringLiteral("duke3d.grp E2L*.MAP"));

    // The simulated players' options, in their designed order and spacing.
    EXPECT_EQ(virtualTestOptions(true, QStringLiteral("5"), false), QStringLiteral(" /q5"));
    // A false first argument puts /m in front; a true one leaves that place empty but keeps the
    // blank, hence " /q5" above. An empty number leaves a bare /q, as the next line shows.
    EXPECT_EQ(virtualTestOptions(false, QStringLiteral("5"), true), QStringLiteral("/m /q5 /a"));
    EXPECT_EQ(virtualTestOptions(true, QString(), true), QStringLiteral(" /q /a"));
}

// Follows the quotes through a real start. The call carries "My Map.map" in quotation marks, and
// the started program must receive a single argument with the marks gone.
TEST(GamePrograms, ALevelWithABlankReachesTheEditorAsOneArgument)
{
    GameDir game;
    game.write(QStringLiteral("My Map.map"));
    const QString standIn = game.installStandIn(QStringLiteral("build.exe"));
    StartProgram(GamePrograms::editLevel(QByteArrayLiteral("My Map")));
    const QList<Launch> launches = GameDir::launches(standIn);
    // Fatal, because the next line indexes the first launch.
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].args, QStringList{QStringLiteral("My Map.map")});
}

namespace {

// The game directory holds stand-ins under every program name. "build" is found as
// build.com before build.exe, so the two program texts of the editor can be told apart.
class Commands : public FormsFixture {
protected:
    // Levels written here can be selected by the tests straight away. One written later, such as
    // lower.map, needs F5 before it has an entry.
    void prepareGameDir() override
    {
        game->write(QStringLiteral("MYMAP.MAP"), "level");
        game->write(QStringLiteral("arena.map"), "other");
        for (const char* name : {"build.com", "build.exe", "duke3d.exe", "editart.exe", "pelka.exe", "setup.exe",
                                 "bsetup.exe"}) {
            game->installStandIn(QString::fromLatin1(name));
        }
    }

    // Resolves symbolic links, so that a directory reached through a link still compares equal to
    // the working directory recorded for a started program.
    QString dir() const { return QDir(game->path()).canonicalPath(); }

    // One row holds the expectations for both states, with and without a level. The two program
    // fields differ only for the edit commands: build.com with a level, build.exe without.
    struct Command {
        const char* what;
        std::function<void()> trigger;
        const char* program;          // the stand-in that must start with a level chosen
        QStringList withLevel;        // its arguments with MYMAP current ("<path>": LevelPath)
        const char* programWithout;   // the stand-in that must start with no level chosen
        QStringList withoutLevel;
    };

    // The triggers capture nothing and look up MOXELForm when they run. Ctrl+N expects build.com
    // in both states because a new level is always started through the text "build", never
    // "build.exe".
    static QList<Command> commands()
    {
        const QStringList none;
        const QStringList edit{QStringLiteral("MYMAP.MAP")};
        const QStringList play{QStringLiteral("-map"), QStringLiteral("<path>")};
        return {
            {"Button1", [] { clickButton(MOXELForm->Button1); }, "build.com", edit, "build.exe", none},
            {"Editieren1", [] { MOXELForm->Editieren1->trigger(); }, "build.com", edit, "build.exe", none},
            {"Button2", [] { clickButton(MOXELForm->Button2); }, "duke3d.exe", play, "duke3d.exe", none},
            {"Spielen1", [] { MOXELForm->Spielen1->trigger(); }, "duke3d.exe", play, "duke3d.exe", none},
            {"Ctrl+N", [] { pressKey(Qt::Key_N, Qt::ControlModifier); }, "build.com", none, "build.com", none},
            {"Ctrl+D", [] { pressKey(Qt::Key_D, Qt::ControlModifier); }, "duke3d.exe", none, "duke3d.exe", none},
            {"Ctrl+A", [] { pressKey(Qt::Key_A, Qt::ControlModifier); }, "editart.exe", none, "editart.exe", none},
            {"ExtractorfrDSO1", [] { MOXELForm->ExtractorfrDSO1->trigger(); }, "pelka.exe", none, "pelka.exe", none},
            {"DukeSetup1", [] { MOXELForm->DukeSetup1->trigger(); }, "setup.exe", none, "setup.exe", none},
            {"BuildSetup1", [] { MOXELForm->BuildSetup1->trigger(); }, "bsetup.exe", none, "bsetup.exe", none},
        };
    }

    // Runs every command once and checks the one program it starts: its arguments and its
    // working directory; for the editor also that the other program text was not used.
    void checkEachCommand(bool withLevel)
    {
        for (const Command& command : commands()) {
            const QString program = QString::fromLatin1(withLevel ? command.program : command.programWithout);
            // Installed anew for every command, since several rows share a program. Button2 and
            // Spielen1 both start duke3d.exe, yet each must find exactly one launch.
            const QString standIn = game->installStandIn(program);
            // For build.com this is build.exe, and the other way round. For the remaining programs
            // it is build.com, whose record is then not looked at.
            const QString otherEditor = game->installStandIn(
                program == QStringLiteral("build.com") ? QStringLiteral("build.exe") : QStringLiteral("build.com"));
            command.trigger();
            processEvents();
            const QList<Launch> launches = GameDir::launches(standIn);
            // A failure here leaves only this helper, so the remaining commands are not tried and
            // the calling test carries on after it.
            ASSERT_EQ(launches.size(), 1) << command.what;
            EXPECT_EQ(launches[0].cwd, dir()) << command.what;
            QStringList expected = withLevel ? command.withLevel : command.withoutLevel;
            // Works on a copy of the row. {"-map", "<path>"} becomes "-map" followed by the
            // current LevelPath; lists without the placeholder stay as they are.
            expected.replaceInStrings(QStringLiteral("<path>"), LevelPath);
            EXPECT_EQ(launches[0].args, expected) << command.what;
            if (program.startsWith(QStringLiteral("build"))) {
                EXPECT_TRUE(GameDir::neverLaunched(otherEditor)) << command.what;
            }
        }
        // Checked once after the loop, so it covers all the commands together: none may have
        // produced a launch message or an error dialog.
        EXPECT_TRUE(launchMessages.isEmpty());
        EXPECT_TRUE(dialogs->errors.isEmpty());
    }
};

}  // namespace

TEST_F(Commands, WithoutALevelEachCommandStartsItsProgramBare)
{
    // The premise of the test. With a level current, the edit rows would start build.com with a
    // file name instead of build.exe with nothing.
    ASSERT_TRUE(LevelName.isEmpty());
    checkEachCommand(false);
}

TEST_F(Commands, WithALevelTheEditorGetsItsFileAndTheGameItsFullPath)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    ASSERT_EQ(LevelPath, game->file(QStringLiteral("MYMAP.MAP")));
    checkEachCommand(true);
}

TEST_F(Commands, EditorGetsTheFileAsTheFileSystemSpellsIt)
{
    game->write(QStringLiteral("lower.map"));
    // Reads the new file into the list; without it there would be no entry to select.
    pressKey(Qt::Key_F5);
    selectLevel(QStringLiteral("lower.map"));
    ASSERT_EQ(LevelName, QStringLiteral("lower"));
    const QString standIn = game->installStandIn(QStringLiteral("build.com"));
    clickButton(MOXELForm->Button1);
    const QList<Launch> launches = GameDir::launches(standIn);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].args, QStringList{QStringLiteral("lower.map")});  // not lower.MAP
}

TEST_F(Commands, AfterTheLevelFileIsGoneEditAndPlayStillNameIt)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    // Kept as a separate copy, so the final comparison uses the path from before the file was
    // removed and the list read again.
    const QString path = LevelPath;
    QFile::remove(path);
    pressKey(Qt::Key_F5);
    const QString editor = game->installStandIn(QStringLiteral("build.com"));
    const QString duke = game->installStandIn(QStringLiteral("duke3d.exe"));
    clickButton(MOXELForm->Button1);
    clickButton(MOXELForm->Button2);
    ASSERT_EQ(GameDir::launches(editor).size(), 1);
    ASSERT_EQ(GameDir::launches(duke).size(), 1);
    // No file is left to supply a spelling, so the name with .MAP appended is used, as for NEWMAP
    // in the table of calls.
    EXPECT_EQ(GameDir::launches(editor)[0].args, QStringList{QStringLiteral("MYMAP.MAP")});
    EXPECT_EQ(GameDir::launches(duke)[0].args, (QStringList{QStringLiteral("-map"), path}));
}

namespace {

// No programs here: the shell stand-in reports each start at once, which lets the test see
// the level list at the moment the program is started.
class ReReadOrder : public FormsFixture {};

}  // namespace

TEST_F(ReReadOrder, PlayReadsBeforeStartingEditNewAndTheDosExtractorAfterOthersNever)
{
    // The two flags together tell when the list is read: true and true means before the start,
    // false and true after it, false and false not at all.
    const struct {
        const char* what;
        std::function<void()> trigger;
        bool listedAtStart;
        bool listedAfter;
    } cases[] = {
        {"Button1", [] { clickButton(MOXELForm->Button1); }, false, true},
        {"Button2", [] { clickButton(MOXELForm->Button2); }, true, true},
        {"Neu1", [] { MOXELForm->Neu1->trigger(); }, false, true},
        {"ExtractorfrDSO1", [] { MOXELForm->ExtractorfrDSO1->trigger(); }, false, true},
        {"Duke3Dstarten1", [] { MOXELForm->Duke3Dstarten1->trigger(); }, false, false},
        {"EditArt1", [] { MOXELForm->EditArt1->trigger(); }, false, false},
        {"DukeSetup1", [] { MOXELForm->DukeSetup1->trigger(); }, false, false},
        {"BuildSetup1", [] { MOXELForm->BuildSetup1->trigger(); }, false, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A new name each round, case1.map for Button1, case2.map for Button2 and so on, so an
        // entry listed in an earlier round cannot satisfy the check.
        const QString name = QStringLiteral("case%1.map").arg(++index);
        game->write(name);  // there, but not listed yet
        ASSERT_FALSE(listed().contains(name));
        int starts = 0;
        bool atStart = false;
        // Looks at the list from inside the start itself, which a check after the trigger could
        // not do. It refers to this round's local variables, so each round must set its own
        // reporter before triggering.
        setLaunchReporter([&](const QString&) {
            ++starts;
            atStart = listed().contains(name);
        });
        c.trigger();
        processEvents();
        EXPECT_EQ(starts, 1) << c.what;
        EXPECT_EQ(atStart, c.listedAtStart) << c.what;
        EXPECT_EQ(listed().contains(name), c.listedAfter) << c.what;
        // Brings the list level with the directory again, as the commands that never re-read leave
        // their file unlisted.
        pressKey(Qt::Key_F5);
    }
}

namespace {

// An editor that writes a new level as soon as the test lets it (a file "go" appears).
class EditorWritesALevel : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        // Both names are needed: with no level chosen, Button1 starts build.exe, while Neu1 starts
        // "build", which is found as build.com.
        for (const char* name : {"build.com", "build.exe"}) {
            // Waits for "go" in steps of 0.01 seconds, at most 1000 times, so about ten seconds,
            // and then creates an empty SAVED.MAP. The limit lets the script end even if the test
            // stops early. Both names are relative, so it relies on being started in the game
            // directory.
            game->write(QString::fromLatin1(name), "#!/bin/sh\n"
                                                   "i=0\n"
                                                   "while [ ! -e go ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                                   ": > SAVED.MAP\n");
            // The script can only be started with the execute right. The call replaces the whole
            // set of rights, so reading and writing are named too.
            QFile::setPermissions(game->file(QString::fromLatin1(name)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // Polls for up to 500 times 10 ms, about five seconds, with the event loop running. The
    // further events processed at the end give the window a chance to react to the new file, so
    // that finding it unlisted afterwards means something.
    void letTheEditorWrite()
    {
        game->write(QStringLiteral("go"));
        for (int i = 0; i < 500 && !game->exists(QStringLiteral("SAVED.MAP")); ++i) QTest::qWait(10);
        ASSERT_TRUE(game->exists(QStringLiteral("SAVED.MAP")));
        processEvents(50);
    }
};

}  // namespace

// Shows that the re-read belonging to Edit and New does not wait for the editor to finish: a level
// saved later stays unlisted until F5.
TEST_F(EditorWritesALevel, ItsLevelIsListedOnlyAfterALaterReRead)
{
    for (const char* what : {"Edit", "New"}) {
        // Both leftovers of the first round must go before the editor starts again. An old "go"
        // would let it write at once, and an old SAVED.MAP would end the wait too early. F5 then
        // drops the old entry from the list.
        QFile::remove(game->file(QStringLiteral("go")));
        QFile::remove(game->file(QStringLiteral("SAVED.MAP")));
        pressKey(Qt::Key_F5);
        if (QByteArray(what) == "Edit") {
            clickButton(MOXELForm->Button1);
        } else {
            MOXELForm->Neu1->trigger();
        }
        letTheEditorWrite();
        EXPECT_FALSE(listed().contains(QStringLiteral("SAVED.MAP"))) << what;
        pressKey(Qt::Key_F5);
        EXPECT_TRUE(listed().contains(QStringLiteral("SAVED.MAP"))) << what;
    }
}

namespace {

// Takes over the game directory and helpers of Commands; the tests written for Commands do not run
// again under this name.
class Keys : public Commands {};

}  // namespace

TEST_F(Keys, EnterInTheListPlaysTheCurrentLevel)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    const QString duke = game->installStandIn(QStringLiteral("duke3d.exe"));
    const QString editor = game->installStandIn(QStringLiteral("build.com"));
    MOXELForm->FileListBox1->setFocus();
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_Return);
    // The keypad's Enter as well.
    QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_Enter, Qt::KeypadModifier);
    processEvents();
    const QList<Launch> launches = GameDir::launches(duke, 2);
    ASSERT_EQ(launches.size(), 2);
    EXPECT_EQ(launches[0].args, (QStringList{QStringLiteral("-map"), LevelPath}));
    EXPECT_EQ(launches[1].args, launches[0].args);
    // Enter in the list must play only, without also setting off the edit button.
    EXPECT_TRUE(GameDir::neverLaunched(editor));
}

TEST_F(Keys, EnterOnAFocusedButtonPressesThatButton)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    const QString duke = game->installStandIn(QStringLiteral("duke3d.exe"));
    const QString editor = game->installStandIn(QStringLiteral("build.com"));
    // As after clicking the edit button and coming back from the editor.
    clickButton(MOXELForm->Button1);
    // Confirms the first start before more keys are sent, so that the later total of three is one
    // click plus two Enter keys.
    ASSERT_EQ(GameDir::launches(editor).size(), 1);
    // The mouse click must have given the button the focus, or the key presses below would not
    // represent the case being tested.
    ASSERT_TRUE(MOXELForm->Button1->hasFocus());
    QTest::keyClick(MOXELForm->Button1, Qt::Key_Return);
    QTest::keyClick(MOXELForm->Button1, Qt::Key_Enter, Qt::KeypadModifier);
    processEvents();
    const QList<Launch> launches = GameDir::launches(editor, 3);
    ASSERT_EQ(launches.size(), 3);
    EXPECT_EQ(launches[2].args, QStringList{QStringLiteral("MYMAP.MAP")});
    // In the list the same key plays the level, so this shows that the focused button takes it
    // instead.
    EXPECT_TRUE(GameDir::neverLaunched(duke));

    // The multiplayer button too: it opens its window and plays nothing.
    MOXELForm->Multi->setFocus();
    QTest::keyClick(MOXELForm->Multi, Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(MultiPlay->isVisible());
    EXPECT_TRUE(GameDir::neverLaunched(duke));
}

TEST_F(Keys, DoubleClickSelectsTheEntryThenPlaysIt)
{
    // Starts from another level on purpose: if playing came before selecting, the game would be
    // given MYMAP.MAP rather than arena.map.
    selectLevel(QStringLiteral("MYMAP.MAP"));
    const QString duke = game->installStandIn(QStringLiteral("duke3d.exe"));
    QListWidget* list = MOXELForm->FileListBox1;
    // value(0) gives a null pointer when nothing matches, which the next check catches before the
    // item is used.
    QListWidgetItem* arena = list->findItems(QStringLiteral("arena.map"), Qt::MatchExactly).value(0);
    ASSERT_NE(arena, nullptr);
    // A person's double click: press and release, then the second press comes as a double click.
    const QPoint where = list->visualItemRect(arena).center();
    // The item's rectangle is in viewport coordinates, so the mouse events go to the viewport and
    // not to the list. The single launch expected below also means that this first click plays
    // nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    processEvents();
    EXPECT_EQ(LevelName, QStringLiteral("arena"));
    const QList<Launch> launches = GameDir::launches(duke);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].args, (QStringList{QStringLiteral("-map"), game->file(QStringLiteral("arena.map"))}));
}

TEST_F(Keys, DelAndF2WorkFromAnEditInAnotherWindowAndNeverReachIt)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    MultiPlay->show();
    auto* edit = new QLineEdit(QStringLiteral("abc"), MultiPlay);
    edit->show();
    activate(MultiPlay);
    edit->setFocus();
    // With the cursor in front, a Delete that reached the edit would turn "abc" into "bc", so the
    // unchanged text below is real evidence.
    edit->setCursorPosition(0);
    // The answers must be ready before the keys open the dialogs. Declining the deletion and
    // cancelling the renaming leave MYMAP.MAP in place for the last check.
    dialogs->yesNoAnswers.enqueue(false);
    dialogs->cancelInput();

    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_F2);
    processEvents();
    EXPECT_EQ(dialogs->questions,
              QStringList{QStringLiteral("Obacht !|Sie wollen da gerade ein Level löschen. Sind sich über die Folgen im "
                                         "klaren ?")});
    // The last part is the text offered for editing, the current file name with its extension.
    EXPECT_EQ(dialogs->inputs, QStringList{QStringLiteral("Umbenennen|Neuen Namen eingeben !|MYMAP.MAP")});
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(game->exists(QStringLiteral("MYMAP.MAP")));

    // Ctrl+A starts the art editor rather than selecting the edit's text.
    const QString art = game->installStandIn(QStringLiteral("editart.exe"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(GameDir::launches(art).size(), 1);
    // A line edit normally selects all its text on Ctrl+A, so an empty selection shows that the
    // key did not get through to it.
    EXPECT_FALSE(edit->hasSelectedText());
    // The edit was made a child of MultiPlay, so deleting it here takes it out of that window
    // again.
    delete edit;
}
