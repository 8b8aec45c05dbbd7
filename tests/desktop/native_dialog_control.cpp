// The control for running the file dialog tests under a desktop's platform theme: a file
// dialog left to the theme is shown as the desktop's native dialog, so the theme is in effect
// and the program's dialogs pass only because they are Qt's own.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>

TEST(DesktopTheme, WouldShowItsNativeFileDialog)
{
    QFileDialog dialog;
    dialog.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000));
    QTest::qWait(500);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_DontShowOnScreen)) << "Qt's own dialog came up: no native dialog here";
    dialog.reject();
}
