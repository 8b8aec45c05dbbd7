// Start-up: the window set, the shared state and the main window's first re-read.
#include "FormsFixture.h"

#include "platform/FileListBox.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include <QCoreApplication>

class Startup : public FormsFixture {
protected:
    void prepareGameDir() override { game->write(QStringLiteral("MYMAP.MAP"), "x"); }
};

TEST_F(Startup, CreatesTheSixWindowsWithOnlyTheMainWindowVisible)
{
    ASSERT_NE(MOXELForm, nullptr);
    EXPECT_TRUE(MOXELForm->isVisible());
    EXPECT_EQ(MOXELForm->windowTitle(), QStringLiteral("Levrado"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{MultiPlay, kop, imfroma, Info, Hilfe}) {
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->isVisible()) << hidden->windowTitle().toStdString();
    }
    EXPECT_EQ(MultiPlay->windowTitle(), QStringLiteral("MultiPlayer Test"));
    EXPECT_EQ(kop->windowTitle(), QStringLiteral("Kopieren ..."));
    EXPECT_EQ(imfroma->windowTitle(), QStringLiteral("MAP von A:\\ kopieren"));
    EXPECT_EQ(Info->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Hilfe->windowTitle(), QStringLiteral("Hilfe"));
}

TEST_F(Startup, FirstActivationListsTheStartingDirectoryAndNothingIsCurrent)
{
    EXPECT_EQ(MOXELForm->FileListBox1->count(), 1);
    EXPECT_TRUE(LevelPath.isEmpty());
    EXPECT_TRUE(LevelName.isEmpty());
}

TEST(ProgramDirectory, IsTheExecutablesDirectoryWithATrailingSlash)
{
    EXPECT_EQ(programDirectory(), QCoreApplication::applicationDirPath() + u'/');
}
