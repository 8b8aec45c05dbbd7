// Start-up: the window set, the shared state and the main window's first re-read.
#include "FormsFixture.h"

#include "platform/FileListBox.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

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

TEST_F(Startup, EveryWindowShowsTheProgramsIconFrom16To256Pixels)
{
    PrepareApplication();
    const QList<QSize> sizes = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    const qint64 programIcon = QApplication::windowIcon().cacheKey();
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), sizes);
    for (QWidget* window : std::initializer_list<QWidget*>{MOXELForm, MultiPlay, kop, imfroma, Info, Hilfe}) {
        EXPECT_EQ(window->windowIcon().cacheKey(), programIcon) << window->windowTitle().toStdString();
    }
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

TEST_F(Startup, TabWalksTheControlsInTheDesignedOrderStartingAtTheList)
{
    QWidget* expected[] = {MOXELForm->Button1, MOXELForm->Button2, MOXELForm->Multi, MOXELForm->Button5,
                           MOXELForm->Button4, MOXELForm->TreeView1, MOXELForm->Button3, MOXELForm->FileListBox1};
    EXPECT_EQ(QApplication::focusWidget(), MOXELForm->FileListBox1);
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(Startup, ClosingTheMainWindowEndsTheEventLoop)
{
    bool ended = false;
    QTimer::singleShot(0, [] { MOXELForm->Button5->click(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    ended = QCoreApplication::exec() == 0;
    EXPECT_TRUE(ended);
}
