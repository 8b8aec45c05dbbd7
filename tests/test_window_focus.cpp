// Boxes, dialogs and the focus between the program's windows as a person meets them: a box
// belongs to the window active when it opens, is shown above it and gives it the focus
// back; closing a box never re-reads the level list; after a copy the focus goes to the
// uppermost normal window; a minimised about or help window comes back by its command.
//
// The real boxes are used where the order of events matters: each is closed inside its own
// event loop and destroyed before the window it returns to is active again.
#include "FormsFixture.h"
#include "RealBoxes.h"

#include "common/levels/Floppy.h"
#include "platform/Dialogs.h"
#include "platform/FileListBox.h"
#include "platform/HandlerGuard.h"
#include "units/MOXEL2u.h"
#include "units/froma_u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

QStringList listed()
{
    QStringList names;
    for (int i = 0; i < MOXELForm->FileListBox1->count(); ++i) names.append(MOXELForm->FileListBox1->item(i)->text());
    return names;
}

bool staysOnTop(const QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

class WindowFocus : public FormsFixture {
protected:
    void prepareGameDir() override
    {
        game->write(QStringLiteral("MYMAP.MAP"), "level");
        game->write(QStringLiteral("ab.map"), "ab");
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("floppy")));
        setFloppyRootForTests(QFile::encodeName(floppy()));
        FormsFixture::SetUp();
    }

    void TearDown() override
    {
        FormsFixture::TearDown();
        setFloppyRootForTests(QByteArray());
    }

    QString floppy() const { return elsewhere.filePath(QStringLiteral("floppy")); }

    // Presses a key where the keyboard focus is, as a person would, and lets the events run.
    static void press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target ? target : MOXELForm, key);
        processEvents(50);
    }

    // Shows one of the program's windows through its command and makes it the active one.
    static void open(QWidget* window)
    {
        if (window == MultiPlay) MOXELForm->Multi->click();
        if (window == imfroma) MOXELForm->mport->trigger();
        if (window == Info) MOXELForm->Info1->trigger();
        if (window == Hilfe) MOXELForm->Hilfe2->trigger();
        processEvents(20);
        activate(window);
    }

    QTemporaryDir elsewhere;
};

// ---------------------------------------------------------------------------------------
// Closing a box never re-reads the list

TEST_F(WindowFocus, ClosingAnyBoxOrDialogLeavesTheListAndItsSelectionAsTheyWere)
{
    const struct {
        const char* what;
        std::function<void()> open;
    } boxes[] = {
        {"simple message", [] { ShowMessage(QStringLiteral("Diskette in A: einlegen")); }},
        {"Yes/No question", [] { AskYesNo(QStringLiteral("Obacht !"), QStringLiteral("Wirklich ?")); }},
        {"input box", [] { InputBox(QStringLiteral("Umbenennen"), QStringLiteral("Neuen Namen eingeben !"), QStringLiteral("X.MAP")); }},
        {"error box", [] { ::dialogs().showError(QStringLiteral("Datei nicht gefunden.")); }},
        {"open dialog", [] { ::dialogs().openFile(MOXELForm->openDialogRequest()); }},
        {"save dialog", [] { ::dialogs().saveFile(MOXELForm->saveDialogRequest(LevelPath)); }},
    };
    RealBoxes real;
    selectLevel(QStringLiteral("MYMAP.MAP"));
    int written = 0;
    for (const auto& box : boxes) {
        const QString fresh = QStringLiteral("fresh%1.map").arg(++written);
        game->write(fresh);
        runGuarded(box.open);
        // The box is gone; the window manager hands the focus back to the main window.
        activate(MOXELForm);
        ASSERT_EQ(real.boxes.size(), written) << box.what;
        EXPECT_FALSE(listed().contains(fresh)) << box.what;
        EXPECT_EQ(MOXELForm->FileListBox1->selectedName(), QStringLiteral("MYMAP.MAP")) << box.what;
    }
}

TEST_F(WindowFocus, ACommandsOwnReReadAfterItsBoxStillHappens)
{
    RealBoxes real;  // the question is closed with No
    selectLevel(QStringLiteral("MYMAP.MAP"));
    game->write(QStringLiteral("fresh.map"));
    press(Qt::Key_Delete);
    activate(MOXELForm);
    ASSERT_EQ(real.boxes.size(), 1);
    EXPECT_EQ(real.boxes[0].caption, QStringLiteral("Obacht !"));
    EXPECT_TRUE(game->exists(QStringLiteral("MYMAP.MAP")));
    EXPECT_TRUE(listed().contains(QStringLiteral("fresh.map")));
}

TEST_F(WindowFocus, F5InAVanishedDirectoryShowsItsErrorOncePerReRead)
{
    RealBoxes real;
    const QStringList before = listed();
    QTemporaryDir parent;
    const QString moved = parent.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(game->path(), moved));

    press(Qt::Key_F5);
    activate(MOXELForm);
    processEvents(100);
    EXPECT_EQ(real.texts(), QStringList(QStringLiteral("Ungültiger Dateiname.")));
    EXPECT_EQ(listed(), before);

    press(Qt::Key_F5);
    activate(MOXELForm);
    processEvents(100);
    EXPECT_EQ(real.boxes.size(), 2);
    EXPECT_EQ(listed(), before);
    ASSERT_TRUE(QDir().rename(moved, game->path()));
}

// ---------------------------------------------------------------------------------------
// A box belongs to the window active when it opens

TEST_F(WindowFocus, ABoxBelongsToTheActiveWindowStandsAboveItAndHandsItTheFocusBack)
{
    const struct {
        const char* what;
        QWidget* window;
        QWidget* alsoShown;
    } cases[] = {
        {"main window", MOXELForm, nullptr},
        {"multiplayer window", MultiPlay, nullptr},
        {"import window", imfroma, nullptr},
        {"about window", Info, nullptr},
        {"help window", Hilfe, nullptr},
        {"main window with the help window shown", MOXELForm, Hilfe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RealBoxes real;
        if (c.alsoShown) open(c.alsoShown);
        open(c.window);
        ASSERT_EQ(QApplication::activeWindow(), c.window);
        const qsizetype before = real.boxes.size();  // the import window's own message
        game->write(QStringLiteral("fresh.map"));

        // No level chosen: the floppy copy asks for the disk, then fails ("E/A-Fehler 6").
        press(Qt::Key_F12);

        ASSERT_EQ(real.boxes.size(), before + 2);
        for (qsizetype i = before; i < real.boxes.size(); ++i) {
            EXPECT_EQ(real.boxes[i].owner, c.window) << real.boxes[i].text.toStdString();
            EXPECT_EQ(real.boxes[i].staysOnTop, staysOnTop(c.window) || c.alsoShown != nullptr);
        }
        EXPECT_EQ(QApplication::activeWindow(), c.window);
        EXPECT_FALSE(listed().contains(QStringLiteral("fresh.map")));

        for (QWidget* window : std::initializer_list<QWidget*>{MultiPlay, imfroma, Info, Hilfe}) {
            window->hide();
        }
        activate(MOXELForm);  // a return from a program window: re-reads
        QFile::remove(game->file(QStringLiteral("fresh.map")));
        MOXELForm->FileListBox1->Update();
    }
}

TEST_F(WindowFocus, TheImportWindowsBoxesAndTheOpenDialogStandAboveIt)
{
    RealBoxes real;
    open(imfroma);
    const qsizetype before = real.boxes.size();

    QTest::mouseClick(imfroma->Button1, Qt::LeftButton);  // OK with nothing chosen
    processEvents(50);
    press(Qt::Key_F9);  // "Öffnen", cancelled

    ASSERT_EQ(real.boxes.size(), before + 2);
    EXPECT_EQ(real.boxes[before].text, QStringLiteral("E/A-Fehler 6."));
    EXPECT_TRUE(real.boxes[before + 1].fileDialog);
    for (qsizetype i = before; i < real.boxes.size(); ++i) {
        EXPECT_EQ(real.boxes[i].owner, imfroma);
        EXPECT_TRUE(real.boxes[i].staysOnTop);
    }
    EXPECT_TRUE(imfroma->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), imfroma);
}

TEST_F(WindowFocus, TheShowHandlersBoxesBelongToTheWindowBeingShown)
{
    // No disk, and no game settings for the multiplayer window to read.
    setFloppyRootForTests(QFile::encodeName(elsewhere.filePath(QStringLiteral("no-disk"))));

    MOXELForm->mport->trigger();  // "Diskette in A: einlegen", then "E/A-Fehler 21."
    MOXELForm->Multi->click();    // the settings cannot be read
    processEvents(50);

    ASSERT_EQ(dialogs->owners.size(), 3);
    EXPECT_EQ(dialogs->owners[0], imfroma);
    EXPECT_EQ(dialogs->owners[1], imfroma);
    EXPECT_EQ(dialogs->owners[2], MultiPlay);
}

TEST_F(WindowFocus, BoxesKeepTheirCaptionReadableAndAShortTextOnOneLine)
{
    struct Seen {
        QString text;
        int width = 0;
        int captionWidth = 0;
        int textHeight = 0;
        int lineHeight = 0;
    };
    QList<Seen> seen;
    RealBoxes real;
    real.inspect = [&seen](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!box || !label) return;
        seen.append({label->text(), box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()),
                     label->height(), label->fontMetrics().lineSpacing()});
    };
    MOXELForm->xporttoa->trigger();  // no level: "Diskette in A: einlegen", then "E/A-Fehler 6."
    selectLevel(QStringLiteral("MYMAP.MAP"));
    MOXELForm->Lschen1->trigger();  // "Obacht !", answered No

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1].text, QStringLiteral("E/A-Fehler 6."));
    EXPECT_EQ(seen[2].text,
              QStringLiteral("Sie wollen da gerade ein Level löschen. Sind sich über die Folgen im klaren ?"));
    for (const Seen& box : seen) {
        SCOPED_TRACE(box.text.toStdString());
        // Room for the caption beside a title bar's icon and buttons.
        EXPECT_GE(box.width, box.captionWidth + 150);
        EXPECT_LT(box.textHeight, 2 * box.lineHeight) << "one line";
    }
}

// ---------------------------------------------------------------------------------------
// Where the focus goes after a copy

TEST_F(WindowFocus, AfterACopyTheFocusGoesToTheUppermostNormalWindow)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));

    // From the multiplayer window: it stays in front, and the main list is not re-read.
    open(MultiPlay);
    dialogs->errors.clear();  // no game settings to read here
    game->write(QStringLiteral("fresh.map"));
    press(Qt::Key_F12);
    EXPECT_TRUE(QFile::exists(floppy() + QStringLiteral("/MYMAP.MAP")));
    EXPECT_FALSE(kop->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), MultiPlay);
    EXPECT_FALSE(listed().contains(QStringLiteral("fresh.map")));

    // From the always-on-top help window, with the main window above the multiplayer one.
    activate(MOXELForm);
    open(Hilfe);
    QFile::remove(floppy() + QStringLiteral("/MYMAP.MAP"));
    game->write(QStringLiteral("fresher.map"));
    press(Qt::Key_F12);
    EXPECT_TRUE(QFile::exists(floppy() + QStringLiteral("/MYMAP.MAP")));
    EXPECT_EQ(QApplication::activeWindow(), MOXELForm);
    EXPECT_TRUE(listed().contains(QStringLiteral("fresher.map")));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(WindowFocus, TheErrorBoxOfAFailedCopyBelongsToTheWindowThatStartedIt)
{
    setFloppyRootForTests(QFile::encodeName(elsewhere.filePath(QStringLiteral("no-disk"))));
    selectLevel(QStringLiteral("MYMAP.MAP"));
    open(MultiPlay);
    dialogs->errors.clear();  // no game settings to read here
    const qsizetype before = dialogs->owners.size();

    press(Qt::Key_F12);

    EXPECT_EQ(dialogs->errors, QStringList(QStringLiteral("E/A-Fehler 21.")));
    ASSERT_EQ(dialogs->owners.size(), before + 2);  // "Diskette in A: einlegen", the error
    EXPECT_EQ(dialogs->owners[before], MultiPlay);
    EXPECT_EQ(dialogs->owners[before + 1], MultiPlay);
    EXPECT_FALSE(kop->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), MultiPlay);
}

// ---------------------------------------------------------------------------------------
// A minimised about or help window comes back by its command

TEST_F(WindowFocus, AMinimisedAboutOrHelpWindowComesBackRestoredAndInFront)
{
    const struct {
        const char* what;
        QWidget* window;
        std::function<void()> command;
    } cases[] = {
        {"Info ...", Info, [] { MOXELForm->Info1->trigger(); }},
        {"double-click on the picture",
         Info, [] { QTest::mouseDClick(MOXELForm->Image1, Qt::LeftButton); }},
        {"Hilfe !!!", Hilfe, [] { MOXELForm->Hilfe2->trigger(); }},
        {"F1", Hilfe, [] { QTest::keyClick(MOXELForm->FileListBox1, Qt::Key_F1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.window);
        c.window->setWindowState(Qt::WindowMinimized);
        activate(MOXELForm);
        processEvents(20);
        ASSERT_TRUE(c.window->isMinimized());

        c.command();
        processEvents(50);

        EXPECT_TRUE(c.window->isVisible());
        EXPECT_FALSE(c.window->isMinimized());
        EXPECT_EQ(QApplication::activeWindow(), c.window);
        c.window->hide();
        activate(MOXELForm);
    }
}

}  // namespace
