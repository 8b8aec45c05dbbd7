/*
 * Swaps in its own message handler while QApplication is constructed, then restores the previous
 * one and replays the held messages through it in order. The handler is a plain function without a
 * data argument, so the list, the program name and the previous handler reach it through globals.
 */
#include "platform/ApplicationStart.h"

#include <QByteArray>
#include <QList>

#include <unistd.h>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
const char* g_programName = "";
QList<HeldMessage>* g_held = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The one fatal message while the application object is being made: no platform
        // plugin could start, for want of a display (Qt would abort right after this).
        const QByteArray message = QByteArray(g_programName) +
                                   ": Es ist keine grafische Anzeige erreichbar, und ohne sie kann das Programm "
                                   "kein Fenster öffnen. Starten Sie es in einer grafischen Sitzung (X11 oder "
                                   "Wayland).\n";
        // Written unbuffered, as _exit() skips flushing and static destructors with the
        // application only half made.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.constData(), message.size());
        ::_exit(1);
    }
    // The category is copied because the context is only lent for this call.
    g_held->append({type, QByteArray(context.category ? context.category : ""), text});
}

}  // namespace

std::unique_ptr<QApplication> startApplication(int& argc, char** argv, const char* programName)
{
    QList<HeldMessage> held;
    g_held = &held;
    g_programName = programName;
    g_previous = qInstallMessageHandler(holdOrEnd);
    auto application = std::make_unique<QApplication>(argc, argv);
    // Must come before g_held is cleared: holdOrEnd would append through a null pointer.
    qInstallMessageHandler(g_previous);
    g_held = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (g_previous) g_previous(message.type, context, message.text);
    }
    return application;
}
