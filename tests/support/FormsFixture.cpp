/*
 * Brings the program's windows up inside a temporary directory and takes them down again around
 * each test. SetUp keeps an order: the directory and its files come before CreateForms, and the
 * reporter and recording dialogs are in place before a window can use them. TearDown destroys the
 * windows first, while all of that is still there.
 */
#include "FormsFixture.h"

#include "common/launch/Launcher.h"
#include "platform/FileListBox.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidgetItem>
#include <QTest>

void FormsFixture::SetUp()
{
    game = std::make_unique<GameDir>(gameDirName());
    dialogs = std::make_unique<RecordingDialogs>();
    setLaunchReporter([this](const QString& message) { launchMessages.append(message); });
    LevelPath.clear();
    LevelName.clear();
    prepareGameDir();
    CreateForms();
    ProgramDir = game->pathBytes() + '/';
    ASSERT_TRUE(QTest::qWaitForWindowActive(MOXELForm));
    processEvents();
}

void FormsFixture::TearDown()
{
    DestroyForms();
    setLaunchReporter({});
    dialogs.reset();
    game.reset();
    LevelPath.clear();
    LevelName.clear();
}

void FormsFixture::processEvents(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Runs at least one round, so the default of 0 still handles what is queued.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (timer.elapsed() < milliseconds);
}

void FormsFixture::selectLevel(const QString& name)
{
    const QList<QListWidgetItem*> items = MOXELForm->FileListBox1->findItems(name, Qt::MatchExactly);
    // A failed assertion leaves this function, not the test that called it.
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    MOXELForm->FileListBox1->setCurrentItem(items.constFirst());
    processEvents();
}

void FormsFixture::activate(QWidget* window)
{
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    processEvents();
}
