#pragma once
// A fixture for window tests: a temporary game directory as the current directory, the
// program's windows created there as at start-up, the dialogs and launch messages recorded.
#include "GameDir.h"
#include "TestDialogs.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

class FormsFixture : public ::testing::Test {
protected:
    // Files to create before the windows are created (the level list is read on the
    // first activation, which SetUp waits for).
    virtual void prepareGameDir() {}
    // The game directory's own name (the file system's bytes); empty for a plain temporary one.
    virtual QByteArray gameDirName() const { return {}; }

    void SetUp() override;
    void TearDown() override;

    // Lets queued events (activation, timers due) run.
    static void processEvents(int milliseconds = 0);
    // Selects the entry `name` in the main level list, as a click would.
    void selectLevel(const QString& name);
    // Makes `window` the active window and lets the activation run.
    static void activate(QWidget* window);

    std::unique_ptr<GameDir> game;
    std::unique_ptr<RecordingDialogs> dialogs;
    QStringList launchMessages;  // what the shell stand-in reported
};
