// The game's configuration files as a copy from DOS names them ("COMMIT.DAT", "DUKE3D.CFG"),
// through the multiplayer window's reading and rewrite; the player name read line by line;
// and what the window hands the network test on this computer.
#include "FormsFixture.h"

#include "common/config/GameConfig.h"
#include "common/launch/Launcher.h"
#include "common/netplay/LocalNetCheck.h"
#include "units/MOXEL2u.h"
#include "units/multiu.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Every item gets its own CRLF, the last one too, so the text ends with a complete line. The byte
// comparisons below depend on that.
QByteArray lines(std::initializer_list<const char*> items)
{
    QByteArray bytes;
    for (const char* item : items) bytes += QByteArray(item) + "\r\n";
    return bytes;
}

// The two values the player copy changes further down are COMMTYPE and NUMPLAYERS; the comment
// line, the port settings and the quoted launch name are there to be carried over unchanged.
const QByteArray kCommit = lines({"; network launcher", "COMMTYPE = 1", "NUMPLAYERS = 2", "COMPORT = 2",
                                  "PORTSPEED = 9600", "LAUNCHNAME = \"DUKE3D.EXE\""});

QByteArray cfg(const char* name)
{
    // The temporary that holds the PlayerName line lives until the end of this full expression,
    // and lines() has copied its bytes by then, so passing its data() pointer is fine.
    QByteArray bytes = lines({"[Comm Setup]", "NumberPlayers = 2", (QByteArray("PlayerName = \"") + name + '"').data()});
    // Keys and texts both count from 0, so a macro that lands in the wrong place shows:
    // CommbatMacro#9 holds "Macro 9", which the window test expects in Edit10.
    for (int k = 0; k < kMacroCount; ++k) {
        bytes += "CommbatMacro#" + QByteArray::number(k) + " = \"Macro " + QByteArray::number(k) + "\"\r\n";
    }
    return bytes + lines({"[Screen Setup]", "ScreenMode = 1"});
}

// The texts say "Makro" where cfg() says "Macro", so a typed macro can be told from the file's own
// one with the same number.
MacroTexts typedMacros()
{
    MacroTexts macros;
    for (int k = 0; k < kMacroCount; ++k) macros[k] = QStringLiteral("Makro %1").arg(k);
    return macros;
}

}  // namespace

class ConfigCase : public FormsFixture {
protected:
    // open() selects this level, so it has to be in the game directory.
    void prepareGameDir() override { game->write(QStringLiteral("MYMAP.MAP"), "map"); }
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    void open()
    {
        selectLevel(QStringLiteral("MYMAP.MAP"));
        QTest::mouseClick(MOXELForm->Multi, Qt::LeftButton);
        processEvents();
        ASSERT_TRUE(MultiPlay->isVisible());
    }
    void close()
    {
        QTest::mouseClick(MultiPlay->Button2, Qt::LeftButton);
        processEvents();
    }
    // Puts the texts into the edits directly, with no key events. The array has ten entries and
    // the loop runs to kMacroCount, so that constant must not exceed ten. Edit1 gets "Makro 0" and
    // Edit10 gets "Makro 9".
    void typeNameAndMacros()
    {
        MultiPlay->PageControl1->setCurrentWidget(MultiPlay->TabSheet2);
        MultiPlay->Name->setText(QStringLiteral("Nukem"));
        TEdit* const edits[] = {MultiPlay->Edit1, MultiPlay->Edit2, MultiPlay->Edit3, MultiPlay->Edit4,
                                MultiPlay->Edit5, MultiPlay->Edit6, MultiPlay->Edit7, MultiPlay->Edit8,
                                MultiPlay->Edit9, MultiPlay->Edit10};
        for (int k = 0; k < kMacroCount; ++k) edits[k]->setText(typedMacros()[k]);
    }
    QStringList settingsFiles() const
    {
        // QDir matches name filters without regard to case unless told otherwise, so "*.dat" finds
        // COMMIT.DAT and would also find a second commit.dat beside it. The .da2 and .cf2 patterns
        // bring in files with those endings, should a rewrite leave one behind.
        return QDir(game->path()).entryList({QStringLiteral("*.dat"), QStringLiteral("*.cfg"), QStringLiteral("*.da2"),
                                             QStringLiteral("*.cf2")},
                                            QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(ConfigCase, FilesInCapitalsAreReadAndRewrittenByteForByteUnderTheirOwnNames)
{
    const QString commit = game->installStandIn(QStringLiteral("commit.exe"));
    game->write(QStringLiteral("COMMIT.DAT"), kCommit);
    game->write(QStringLiteral("DUKE3D.CFG"), cfg("Duke"));
    open();
    EXPECT_EQ(dialogs->errors, QStringList());
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Duke"));
    EXPECT_EQ(MultiPlay->Edit10->text(), QStringLiteral("Macro 9"));
    typeNameAndMacros();
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    EXPECT_EQ(dialogs->errors, QStringList());
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    EXPECT_EQ(GameDir::launches(commit).size(), 1);
    // The expected bytes come from the planning function itself, fed with the same input. The test
    // therefore shows that the window writes exactly what was planned, not that the plan is right.
    const ConfigRewritePlan expected =
        planConfigRewrite(kCommit, cfg("Duke"), MultiPlay->NetzSp->text(), QStringLiteral("Nukem"), typedMacros());
    ASSERT_TRUE(expected.refusal.isEmpty());
    EXPECT_EQ(game->read(QStringLiteral("COMMIT.DAT")), expected.commitDat);
    EXPECT_EQ(game->read(QStringLiteral("DUKE3D.CFG")), expected.duke3dCfg);
    // Exactly the two capital names may remain; a rewrite saved under a lower-case name would
    // appear here as an additional file.
    EXPECT_EQ(settingsFiles(), (QStringList{QStringLiteral("COMMIT.DAT"), QStringLiteral("DUKE3D.CFG")}));
}

// The pairs of names can only exist side by side where the file system tells case apart. The file
// not taken holds different contents, so reading it would show in the name box and writing it
// would show in the final comparisons.
TEST_F(ConfigCase, OfTwoNamesThatDifferOnlyInCaseTheLowerCaseOneIsTaken)
{
    game->installStandIn(QStringLiteral("commit.exe"));
    game->write(QStringLiteral("commit.dat"), kCommit);
    game->write(QStringLiteral("COMMIT.DAT"), "not this one\r\n");
    game->write(QStringLiteral("duke3d.cfg"), cfg("Duke"));
    game->write(QStringLiteral("Duke3D.cfg"), cfg("Other"));
    open();
    EXPECT_EQ(MultiPlay->Name->text(), QStringLiteral("Duke"));
    typeNameAndMacros();
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(u'\n').toStdString();
    EXPECT_TRUE(game->read(QStringLiteral("duke3d.cfg")).contains("PlayerName = \"Nukem\""));
    EXPECT_EQ(game->read(QStringLiteral("COMMIT.DAT")), "not this one\r\n");
    EXPECT_EQ(game->read(QStringLiteral("Duke3D.cfg")), cfg("Other"));
}

TEST_F(ConfigCase, ReadOnlyFilesGiveTheirBoxesAndTheLocalTestGetsTheTypedNameAndMacros)
{
    // PATH and the network test program apply to the whole process. Both are set for this test and
    // put back at its end, after the window is closed.
    const QByteArray savedPath = qgetenv("PATH");
    const QString programs = game->file(QStringLiteral("programme"));
    ASSERT_TRUE(QDir().mkpath(programs));
    const QString netTest = game->installStandIn(QStringLiteral("levrado-netztest"), programs);
    setLocalNetTestProgramForTests(QFile::encodeName(netTest));
    qputenv("PATH", QFile::encodeName(programs));
    {
        QFile wrapper(game->file(QStringLiteral("commit.exe")));
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\n" + QByteArray(kPortWrapperMarker) + "\n");
        wrapper.close();
        wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    game->write(QStringLiteral("COMMIT.DAT"), kCommit);
    game->write(QStringLiteral("DUKE3D.CFG"), cfg("Duke"));
    // The files are locked only after their contents are in place, and before the window opens.
    game->makeReadOnly(QStringLiteral("COMMIT.DAT"));
    game->makeReadOnly(QStringLiteral("DUKE3D.CFG"));
    open();
    typeNameAndMacros();
    MultiPlay->AlleHier->setChecked(true);
    MultiPlay->TrackBar2->setValue(3);
    QTest::mouseClick(MultiPlay->NetzTest, Qt::LeftButton);
    // The order counts: the message about DUKE3D.CFG comes before the one about COMMIT.DAT. The
    // launch below is expected in spite of both.
    EXPECT_EQ(dialogs->messages, (QStringList{duke3dCfgWriteProtectedMessage(), commitDatWriteProtectedMessage()}));
    const QList<Launch> launched = GameDir::launches(netTest);
    ASSERT_EQ(launched.size(), 1);
    const QStringList args = launched[0].args;
    // indexOf() compares whole arguments, so looking for "--makro1" does not stop at "--makro10".
    // value() gives an empty string past the end, so an option without its value fails the
    // comparison and does not read out of range.
    const qsizetype name = args.indexOf(QStringLiteral("--name"));
    ASSERT_GE(name, 0);
    EXPECT_EQ(args.value(name + 1), QStringLiteral("Nukem"));
    for (int k = 0; k < kMacroCount; ++k) {
        // The options count from 1 and the array from 0: k = 0 is "--makro1" with "Makro 0", k = 9
        // is "--makro10" with "Makro 9".
        const qsizetype macro = args.indexOf(QStringLiteral("--makro%1").arg(k + 1));
        ASSERT_GE(macro, 0);
        EXPECT_EQ(args.value(macro + 1), typedMacros()[k]);
    }
    EXPECT_EQ(game->read(QStringLiteral("DUKE3D.CFG")), cfg("Duke"));
    close();
    qputenv("PATH", savedPath);
    setLocalNetTestProgramForTests({});
}

TEST(PlayerNameLineByLine, TheNameIsFoundWhereverItStandsAndWhateverTheLineEnds)
{
    GameDir dir;
    const QByteArray filler(1 << 20, 'x');  // a line of 1 MiB
    // The first case also has a PlayerName behind a semicolon, which must not count. The second is
    // 300000 lines of 6 bytes, and its name line has no line end. In the third, 65535 filler bytes
    // and the carriage return make 65536, so the line feed is the first byte after 64 KiB. Behind
    // Ctrl+Z the name is not found, and the result is empty, as for a file with no name.
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray name;
    } cases[] = {
        {"after 1 MiB", "[Comm Setup]\r\n" + filler + "\r\n;PlayerName = \"no\"\r\nPlayerName = \"Duke\"\r\n", "Duke"},
        {"after many lines", QByteArray("A = 1\n").repeated(300000) + "PlayerName = \"Duke\"", "Duke"},
        // A carriage return at the end of one block and its line feed at the start of the next.
        {"a line end across two blocks", QByteArray(65535, 'x') + "\r\nPlayerName = \"Duke\"\r\n", "Duke"},
        {"old Mac line ends", "A = 1\rPlayerName = \"Duke\"\rB = 2\r", "Duke"},
        {"behind Ctrl+Z", "A = 1\r\n\x1APlayerName = \"Duke\"\r\n", ""},
        {"none", "A = 1\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(QStringLiteral("duke3d.cfg"), c.bytes);
        EXPECT_EQ(readPlayerName(dir.fileBytes("duke3d.cfg")), c.name);
    }
}

TEST(PlayerCopies, TheTestsSettingsWrittenOverTheGameDirectorysWhateverTheySay)
{
    // From kCommit, COMMTYPE goes from 1 to 3 and NUMPLAYERS from 2 to the 4 passed in; the other
    // lines stay byte for byte.
    EXPECT_EQ(playerCommitDat(kCommit, 4), lines({"; network launcher", "COMMTYPE = 3", "NUMPLAYERS = 4", "COMPORT = 2",
                                                  "PORTSPEED = 9600", "LAUNCHNAME = \"DUKE3D.EXE\""}));
    // A key the file lacks stays missing; a last line without a line end keeps having none.
    EXPECT_EQ(playerCommitDat("COMMTYPE = 1\nX = 1", 2), QByteArray("COMMTYPE = 3\nX = 1"));
    QString refusal;
    const std::optional<QByteArray> copy = playerDuke3dCfg(cfg("Duke"), 3, QStringLiteral("Duke 2"), typedMacros(), refusal);
    ASSERT_TRUE(copy) << refusal.toStdString();
    // The count is a number here and a text in the plan; 3 and "3" must lead to the same file.
    EXPECT_EQ(*copy, planConfigRewrite(kCommit, cfg("Duke"), QStringLiteral("3"), QStringLiteral("Duke 2"), typedMacros())
                         .duke3dCfg);
    // Without macros the file's own stay.
    const std::optional<QByteArray> own = playerDuke3dCfg(cfg("Duke"), 2, QStringLiteral("Duke 2"), std::nullopt, refusal);
    ASSERT_TRUE(own);
    // The file already says two players and the call passes 2, so the name line is the only one
    // that may differ.
    EXPECT_EQ(*own, QByteArray(cfg("Duke")).replace("PlayerName = \"Duke\"", "PlayerName = \"Duke 2\""));
    // Ā lies outside Latin-1. The name is turned down as a whole: no copy comes back, and the
    // reason is in refusal.
    EXPECT_FALSE(playerDuke3dCfg(cfg("Duke"), 2, QStringLiteral("Ā"), std::nullopt, refusal));
    EXPECT_FALSE(refusal.isEmpty());
}
