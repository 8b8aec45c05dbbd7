// The main window's file dialogs as a person meets them: Qt's own, in German, listing every
// level file whatever its letter case, and keeping nothing of theirs in the user's home.
#include "FileDialogProbe.h"
#include "FormsFixture.h"

#include "platform/Dialogs.h"
#include "platform/PrivateQtSettings.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

class RealFileDialogs : public FormsFixture {
protected:
    void SetUp() override
    {
        PrepareApplication();  // German texts, private settings: as at start-up
        FormsFixture::SetUp();
        m_previous = setDialogBackend(&widgetDialogs());
    }
    void TearDown() override
    {
        setDialogBackend(m_previous);
        FormsFixture::TearDown();
    }
    void prepareGameDir() override
    {
        for (const char* name : {"MYMAP.MAP", "Tower.Map", "arena.map", "notes.txt"}) {
            game->write(QString::fromLatin1(name), "level");
        }
    }

    // Makes the main window active, has `act` handle the file dialog that `key` opens there,
    // and presses the key where the focus is.
    static void pressForFileDialog(Qt::Key key, std::function<void(QFileDialog*)> act)
    {
        activate(MOXELForm);
        whenFileDialogShows(std::move(act));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : MOXELForm, key);
    }

private:
    DialogBackend* m_previous = nullptr;
};

}  // namespace

TEST_F(RealFileDialogs, F9AndF10ShowQtsOwnGermanDialogListingEveryLevelWhateverItsCase)
{
    selectLevel(QStringLiteral("MYMAP.MAP"));
    const struct {
        Qt::Key key;
        const char* title;
        const char* acceptButton;
    } cases[] = {
        {Qt::Key_F9, "Öffnen", "Öffnen"},
        {Qt::Key_F10, "Speichern unter", "Speichern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        FileDialogView seen;
        pressForFileDialog(c.key, [&](QFileDialog* dialog) {
            seen = viewOf(dialog);
            dialog->reject();
        });
        EXPECT_TRUE(seen.shownAsQtWidget);
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        EXPECT_EQ(seen.acceptButton, QString::fromUtf8(c.acceptButton));
        EXPECT_EQ(seen.cancelButton, QStringLiteral("Abbrechen"));
        EXPECT_EQ(seen.fileNameLabel, QStringLiteral("Datei&name:"));
        EXPECT_EQ(seen.filter, QStringLiteral("Duke 3D - Levels (*.map)"));
        EXPECT_EQ(seen.listed,
                  (QStringList{QStringLiteral("arena.map"), QStringLiteral("MYMAP.MAP"), QStringLiteral("Tower.Map")}));
    }
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(RealFileDialogs, F9FindsANameTypedIntoTheDialogInAnyLetterCase)
{
    QTemporaryDir source;
    QFile typed(source.filePath(QStringLiteral("typed.MAP")));
    ASSERT_TRUE(typed.open(QIODevice::WriteOnly));
    typed.write("typed level");
    typed.close();
    const struct {
        const char* typed;
        bool found;
    } cases[] = {{"typed", true}, {"TYPED.map", true}, {"typed.MAP", true}, {"missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QFile::remove(game->file(QStringLiteral("typed.MAP")));
        QString qtsOwnBox;  // what Qt's dialog says itself when it finds no file
        pressForFileDialog(Qt::Key_F9, [&](QFileDialog* dialog) {
            dialog->setDirectory(source.path());
            auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(fileName, nullptr);
            // Typed where a person types: a name typed there stands for itself, not for a file
            // still highlighted in the dialog's list.
            dialog->activateWindow();
            fileName->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([fileName] { return fileName->hasFocus(); }, 2000));
            fileName->clear();
            QTest::keyClicks(fileName, QString::fromLatin1(c.typed));
            // Qt's own box would wait for a person: note it and close it.
            QTimer::singleShot(300, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    qtsOwnBox = box->text();
                    box->done(0);
                }
            });
            QTest::keyClick(fileName, Qt::Key_Return);
            if (dialog->isVisible()) dialog->reject();
        });
        processEvents(100);
        EXPECT_EQ(game->exists(QStringLiteral("typed.MAP")), c.found);
        if (c.found) {
            EXPECT_EQ(game->read(QStringLiteral("typed.MAP")), QByteArray("typed level"));
        }
        EXPECT_EQ(qtsOwnBox.isEmpty(), c.found) << qtsOwnBox.toStdString();
    }
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join(u'|').toStdString();
}

TEST_F(RealFileDialogs, F9CopiesTheFileChosenInQtsDialogAndItsStateGoesToThePrivateFolder)
{
    QTemporaryDir elsewhere;
    QFile::copy(game->file(QStringLiteral("Tower.Map")), elsewhere.filePath(QStringLiteral("NEW.MAP")));
    pressForFileDialog(Qt::Key_F9, [&](QFileDialog* dialog) {
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(fileName, nullptr);
        fileName->setText(elsewhere.filePath(QStringLiteral("NEW.MAP")));
        QTest::keyClick(fileName, Qt::Key_Return);
    });
    processEvents(100);
    EXPECT_EQ(game->read(QStringLiteral("NEW.MAP")), QByteArray("level"));

    // Qt's dialog kept its state where the program told it to: in a folder of this run, the
    // user's only, outside the home.
    const QString folder = privateQtSettingsDir();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/QtProject.conf")));
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
              folder + QStringLiteral("/QtProject.conf"));
    EXPECT_FALSE(folder.startsWith(QDir::homePath() + u'/'));
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}
