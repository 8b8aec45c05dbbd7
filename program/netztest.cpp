// levrado-netztest: the network test with every player on this one computer. Levrado starts
// it with the test's settings and does not watch it; it starts the players, ends them all
// when the first player's game ends (also when Levrado has been closed meanwhile), and
// removes their private folders. Its messages are boxes of their own.
#include "common/netplay/LocalNetGame.h"
#include "common/text/NameBytes.h"
#include "platform/ApplicationStart.h"
#include "platform/EndSignals.h"
#include "platform/PrivateQtSettings.h"
#include "platform/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstring>
#include <exception>
#include <list>

namespace {

constexpr char kHelp[] =
    "Aufruf: levrado-netztest --dos|--port --spieler N --spielverzeichnis VERZEICHNIS\n"
    "                         --commit PROGRAMM --level LEVEL.MAP [--dosbox DOSBOX]\n"
    "                         [--bildschirm X,Y,BREITE,HÖHE]\n"
    "\n"
    "Startet den Netzwerktest eines Levels mit N Spielern auf diesem Rechner: beim\n"
    "DOS-Spiel N DOSBox-Fenster, die über IPX verbunden sind, beim EDuke32-Port N\n"
    "Ports, der erste als Server. Alle enden, wenn das Spiel des ersten Spielers endet.\n"
    "Levrado startet dieses Programm selbst (Multiplayer-Fenster, Seite \"Netzwerk\",\n"
    "\"Alle auf diesem Rechner\").\n"
    "\n"
    "  --help     diese Hilfe ausgeben und beenden\n"
    "  --version  die Version ausgeben und beenden\n";

volatile int g_stop = 0;

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("levrado-netztest " LEVRADO_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));
    int result = 0;
    {
        int qtArgc = 1;
        const auto app = startApplication(qtArgc, argv, "Levrado");
        QApplication::setWindowIcon(programIcon());
        // Ending by a signal ends every player first; a second signal does not cut that short.
        endOnSignals([] { g_stop = 1; }, SecondSignal::Waits);
        // Folders of runs that were killed outright before they could remove their own.
        removeStalePrivateFolders(QDir::tempPath());
        std::list<QMessageBox> boxes;
        const auto show = [&boxes](const QString& message) {
            std::fprintf(stderr, "levrado-netztest: %s\n", message.toLocal8Bit().constData());
            QMessageBox& box =
                boxes.emplace_back(QMessageBox::Warning, QStringLiteral("Levrado"), message, QMessageBox::Ok);
            box.show();
        };
        QString error;
        std::optional<LocalNetGame::Request> request = LocalNetGame::parseCommandLine(arguments, error);
        if (!request) {
            show(error);
            result = 2;
        } else {
            if (request->screen.isEmpty() && QGuiApplication::primaryScreen()) {
                request->screen = QGuiApplication::primaryScreen()->availableGeometry();
            }
            LocalNetGame::Options options;
            options.message = show;
            options.stopRequested = &g_stop;
            try {
                result = LocalNetGame::run(*request, options);
            } catch (const std::exception& failure) {
                // The test ends its players itself; nothing it raises ends this program unseen.
                show(QStringLiteral("Der Netzwerktest auf diesem Rechner endete mit einem Fehler: %1")
                         .arg(QString::fromLocal8Bit(failure.what())));
                result = 1;
            }
        }
        // The messages stay until they are read.
        const auto anyOpen = [&boxes] {
            for (const QMessageBox& box : boxes) {
                if (box.isVisible()) return true;
            }
            return false;
        };
        while (anyOpen() && !g_stop && QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 200);
        }
    }
    endBySignalIfOneArrived();
    return result;
}
