// Starting outside programs: the shell's search, and what a started program receives.
#include "GameDir.h"

#include "common/Launcher.h"
#include "common/LevelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLaunchReporter([this](const QString& message) { messages.append(message); });
    }
    void TearDown() override { setLaunchReporter({}); }

    GameDir game;
    QStringList messages;
};

}  // namespace

TEST_F(Launcher, SearchesTheCurrentDirectoryWithoutRegardToCaseThenPath)
{
    QTemporaryDir pathDir;
    game.installStandIn(QStringLiteral("BUILD.EXE"));
    game.installStandIn(QStringLiteral("duke3d.exe"), pathDir.path());
    game.installStandIn(QStringLiteral("kextract"), pathDir.path());
    game.installStandIn(QStringLiteral("kextract.exe"));
    const QString here = game.path();
    const QString path = pathDir.path();
    const struct {
        const char* program;
        QString expected;
    } cases[] = {
        {"build", game.file(QStringLiteral("BUILD.EXE"))},       // completed, case ignored
        {"build.exe", game.file(QStringLiteral("BUILD.EXE"))},
        {"duke3d.exe", pathDir.filePath(QStringLiteral("duke3d.exe"))},  // not here: PATH
        {"duke3d", pathDir.filePath(QStringLiteral("duke3d.exe"))},
        {"kextract", game.file(QStringLiteral("kextract.exe"))},  // the current directory first
        {"setup.exe", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findProgram(QString::fromLatin1(c.program), here, path), c.expected) << c.program;
    }
}

TEST_F(Launcher, CompletesExtensionsInTheOrderComExeBat)
{
    game.installStandIn(QStringLiteral("tool.bat"));
    game.installStandIn(QStringLiteral("tool.exe"));
    EXPECT_EQ(findProgram(QStringLiteral("tool"), game.path(), QString()), game.file(QStringLiteral("tool.exe")));
    game.installStandIn(QStringLiteral("tool.com"));
    EXPECT_EQ(findProgram(QStringLiteral("tool"), game.path(), QString()), game.file(QStringLiteral("tool.com")));
    game.installStandIn(QStringLiteral("tool"));
    EXPECT_EQ(findProgram(QStringLiteral("tool"), game.path(), QString()), game.file(QStringLiteral("tool")));
}

TEST_F(Launcher, StartedProgramReceivesItsArgumentsInTheCurrentDirectory)
{
    const QString standIn = game.installStandIn(QStringLiteral("duke3d.exe"));
    const QString longPath = QStringLiteral("/games/") + QString(90, u'x') + QStringLiteral("/MYMAP.MAP");
    StartProgram(QStringLiteral("duke3d.exe"), QStringLiteral("-map ") + longPath);
    StartProgram(QStringLiteral("duke3d.exe"), QString());
    StartProgram(QStringLiteral("duke3d.exe"),
                 QStringLiteral("-map ") + quoteArgument(QStringLiteral("/my games/a;$(rm -rf x)`id`'q\"m.map")));
    const QList<Launch> launches = GameDir::launches(standIn, 3);
    ASSERT_EQ(launches.size(), 3);
    for (const Launch& launch : launches) EXPECT_EQ(launch.cwd, QDir(game.path()).canonicalPath());
    EXPECT_EQ(launches[0].args, (QStringList{QStringLiteral("-map"), longPath}));
    EXPECT_TRUE(launches[1].args.isEmpty());
    EXPECT_EQ(launches[2].args,
              (QStringList{QStringLiteral("-map"), QStringLiteral("/my games/a;$(rm -rf x)`id`'q\"m.map")}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Launcher, ReportsAProgramThatCannotBeFoundOrStarted)
{
    StartProgram(QStringLiteral("levrado-no-such-program"), QString());
    game.write(QStringLiteral("editart.exe"), "not a program");
    StartProgram(QStringLiteral("editart.exe"), QString());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], programNotFoundMessage(QStringLiteral("levrado-no-such-program")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\"levrado-no-such-program\"")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("\"editart.exe\"")));
}

TEST(QuoteArgument, QuotesOnlyTextsWithBlanksOrQuotes)
{
    EXPECT_EQ(quoteArgument(QStringLiteral("/games/duke3d/MYMAP.MAP")), QStringLiteral("/games/duke3d/MYMAP.MAP"));
    EXPECT_EQ(quoteArgument(QStringLiteral("/my games/a.map")), QStringLiteral("\"/my games/a.map\""));
}
