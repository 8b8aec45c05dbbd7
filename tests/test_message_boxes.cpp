// Message boxes show their whole text within the screen: the longest texts of the program,
// as the real boxes show them. Run once on the offscreen platform's own screen and once on
// each screen size under tests/screens/.
#include "RealBoxes.h"

#include "common/levels/BlockCopy.h"
#include "common/launch/DosCommand.h"
#include "common/text/ForeignNames.h"
#include "common/launch/Launcher.h"
#include "platform/Dialogs.h"
#include "units/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

namespace {

// A path as deep as a real collection's: long, and with few places to break a line.
QString deepPath()
{
    QString path = QStringLiteral("/home/spieler/Spiele/Duke_Nukem_3D_Atomic_Edition");
    for (int i = 0; path.size() < 300; ++i) path += QStringLiteral("/Levelsammlung_Nummer_%1").arg(i);
    return path;
}

struct Shown {
    QString text;
    QRect box;        // the box's frame, in screen coordinates
    QRect available;  // the screen's area for windows
    QRect label;      // the text's label, in the box
    int neededHeight = 0;
    int neededWidth = 0;
};

}  // namespace

class MessageBoxes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrepareApplication(); }
};

TEST_F(MessageBoxes, ShowTheProgramsLongestTextsWhollyWithinTheScreen)
{
    const QString path = deepPath();
    const QStringList texts = {
        programNotFoundMessage(QStringLiteral("build")),
        programNotFoundMessage(QStringLiteral("duke3d.exe")),
        programNotStartedMessage(QStringLiteral("duke3d.exe")),
        dosBoxMissingMessage(QStringLiteral("DUKE3D.EXE")),
        wineMissingMessage(QStringLiteral("EDITART.EXE")),
        mountPathTooLongMessage(QStringLiteral("BUILD.EXE"), path, path.toUtf8().size()),
        unusableWineDirectoryMessage(QStringLiteral("EDITART.EXE"), path + QStringLiteral("/<a|b>"),
                                     QStringLiteral("< | >")),
        notTheListedFileMessage(path + QStringLiteral("/MYMAP.MAP")),
        QStringLiteral("E/A-Fehler 21."),
    };
    QList<Shown> shown;
    RealBoxes real;
    real.inspect = [&shown](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!box || !label) return;
        Shown seen;
        seen.text = box->text();
        seen.box = box->frameGeometry();
        seen.available = box->screen()->availableGeometry();
        seen.label = label->geometry();
        seen.neededWidth = label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
        seen.neededHeight = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        shown.append(seen);
    };
    for (const QString& text : texts) {
        dialogs().showMessage(text);
        dialogs().showError(text);
        dialogs().askYesNo(QStringLiteral("Obacht !"), text);
    }

    ASSERT_EQ(shown.size(), 3 * texts.size());
    for (const Shown& box : shown) {
        SCOPED_TRACE(box.text.toStdString());
        EXPECT_TRUE(box.available.contains(box.box))
            << "box " << box.box.width() << "x" << box.box.height() << " on a screen of " << box.available.width()
            << "x" << box.available.height();
        EXPECT_LE(box.label.right(), box.box.width()) << "the text runs past the box's edge";
        EXPECT_GE(box.label.width(), box.neededWidth) << "a line of the text is cut";
        EXPECT_GE(box.label.height(), box.neededHeight) << "lines of the text are cut";
    }
}
