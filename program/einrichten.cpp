// levrado-einrichten: readies a Duke Nukem 3D game directory for the installed Levrado and
// starts Levrado there. The menu entry of the installed program starts this one.
#include "common/GameDirSetup.h"
#include "platform/ApplicationStart.h"
#include "platform/EndSignals.h"
#include "platform/PrivateQtSettings.h"
#include "platform/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

const QString kTitle = QStringLiteral("Levrado einrichten");

void showProblem(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok);
    box.exec();
}

// A question before anything is written; true for Yes. No question: true.
bool agrees(const QString& question)
{
    if (question.isEmpty()) return true;
    QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::NoButton);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// One directory chooser, Qt's own (German, and it shows upper-case names like any other).
QString chooseGameDir()
{
    QFileDialog dialog(nullptr, QStringLiteral("Levrado einrichten: Duke-Nukem-3D-Spielverzeichnis wählen"),
                       QDir::homePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Einrichten"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

// Asks for the game directory, readies it after the questions its plan asks, and starts
// Levrado there. The exit status.
int readyChosenGameDir()
{
    const QString gameDir = chooseGameDir();
    if (gameDir.isEmpty()) return 0;
    // The installed Levrado beside this program (links resolved: the link must outlive any
    // link this program was started through).
    const QString levradoProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/levrado");
    try {
        const GameDirPlan plan = planGameDir(gameDir, levradoProgram);
        if (!agrees(notAGameDirQuestion(plan))) return 0;
        const QString replace = replaceLinkQuestion(plan);
        if (!agrees(replace)) return 0;
        const ReadiedGameDir readied = readyGameDir(plan, !replace.isEmpty());
        if (!startLevradoIn(readied.gameDir, readied.levrado)) {
            showProblem(QStringLiteral("Levrado konnte in %1 nicht gestartet werden.").arg(readied.gameDir));
            return 1;
        }
    } catch (const GameDirSetupError& error) {
        showProblem(error.message());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int result = 0;
    {
        int qtArgc = 1;  // the command line is not read, Qt's own options included
        (void)argc;
        const auto app = startApplication(qtArgc, argv, "Levrado einrichten");
        // A signal ends every dialog: nothing further is written.
        endOnSignals([] { QCoreApplication::exit(0); });
        QApplication::setApplicationName(kTitle);
        QApplication::setWindowIcon(programIcon());
        keepQtSettingsPrivate();  // the directory chooser's state stays out of the home
        static QTranslator qtGerman;
        if (qtGerman.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QApplication::installTranslator(&qtGerman);
        }
        result = readyChosenGameDir();
    }
    endBySignalIfOneArrived();
    return result;
}
