// levrado-einrichten: readies a Duke Nukem 3D game directory for the installed Levrado and
// starts Levrado there. The menu entry of the installed program starts this one; from a
// terminal it takes the game directory as its argument, which reaches any directory, also
// one whose name Qt's chooser cannot show.
#include "common/fs/PathBytes.h"
#include "common/setup/GameDirSetup.h"
#include "platform/ApplicationStart.h"
#include "platform/EndSignals.h"
#include "platform/PrivateQtSettings.h"
#include "platform/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

const QString kTitle = QStringLiteral("Levrado einrichten");

constexpr char kHelp[] =
    "Aufruf: levrado-einrichten [--help | --version | [--] VERZEICHNIS]\n"
    "\n"
    "Richtet ein Duke-Nukem-3D-Spielverzeichnis für Levrado ein: legt dort eine\n"
    "Verknüpfung \"levrado\" auf das installierte Programm an, schreibt einen\n"
    "Menüeintrag für das Verzeichnis und startet Levrado darin. Liegt dort (oder\n"
    "im Suchpfad) der Port EDuke32 statt des DOS-Spiels, bietet es an, Levrados\n"
    "Begleitskripte dafür hineinzulegen. Ohne VERZEICHNIS fragt es nach dem\n"
    "Verzeichnis.\n"
    "\n"
    "  --help     diese Hilfe ausgeben und beenden\n"
    "  --version  die Version ausgeben und beenden\n"
    "  --         das nächste Argument ist das Verzeichnis, auch wenn es mit - beginnt\n"
    "\n"
    "Mehr in der Handbuchseite levrado-einrichten(6).\n";

// What the command line asks for: a text to print and end with, or the directory to ready
// (empty: ask for it).
struct Request {
    const char* info = nullptr;
    QByteArray gameDir;
};

Request readCommandLine(int argc, char** argv)
{
    Request request;
    if (argc < 2) return request;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0) {
        request.info = kHelp;
    } else if (std::strcmp(first, "--version") == 0) {
        request.info = "levrado-einrichten " LEVRADO_VERSION "\n";
    } else if (std::strcmp(first, "--") == 0) {
        if (argc > 2) request.gameDir = QByteArray(argv[2]);
    } else {
        request.gameDir = QByteArray(first);
    }
    return request;
}

void showProblem(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok);
    box.exec();
}

void showDone(const QString& text)
{
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok);
    box.exec();
}

// A question before anything is written; true for Yes.
bool agrees(const QString& question)
{
    QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::NoButton);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// The path of this program, links resolved, as the file system's bytes.
QByteArray runningProgram()
{
    const QByteArray path = symbolicLinkTarget("/proc/self/exe");
    if (!path.isEmpty()) return path;
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

// One directory chooser, Qt's own (German, and it shows upper-case names like any other). Qt
// lists only names that are UTF-8, so the text it hands back encodes to the exact bytes; a
// directory whose name is not UTF-8 it does not show at all: such a directory is named on
// the command line instead.
QByteArray chooseGameDir()
{
    QFileDialog dialog(nullptr, QStringLiteral("Levrado einrichten: Duke-Nukem-3D-Spielverzeichnis wählen"),
                       QDir::homePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Einrichten"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QByteArray();
    return QFile::encodeName(dialog.selectedFiles().constFirst());
}

// Readies the game directory `named` on the command line (as the file system's bytes), or
// else the one the user chooses, asking and telling through message boxes, and starts Levrado
// there. The exit status.
int readyGameDirFrom(const QByteArray& named)
{
    const QByteArray gameDir = named.isEmpty() ? chooseGameDir() : named;
    if (gameDir.isEmpty()) return 0;
    // The installed Levrado beside this program (links resolved: the link must outlive any
    // link this program was started through).
    const QByteArray levradoProgram = joinPath(directoryOf(runningProgram()), "levrado");
    const GameDirDialogue dialogue{agrees, showDone, showProblem};
    return readyGameDirAsking(gameDir, levradoProgram, qgetenv("PATH"), dialogue).exitStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    const Request request = readCommandLine(argc, argv);
    if (request.info) {
        std::fputs(request.info, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    int result = 0;
    {
        // The one argument read is the game directory; Qt's own options are not read.
        const QByteArray& named = request.gameDir;
        int qtArgc = 1;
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
        result = readyGameDirFrom(named);
    }
    endBySignalIfOneArrived();
    return result;
}
