// The entry of the tests of common/: one application object without widgets, on the
// offscreen platform (pictures of levels are painted into images).
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Levrado"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
