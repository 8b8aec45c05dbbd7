// Starts as Levrado does: the early work begun before the application object exists. Prints
// one line per finding: whether Qt took this thread as the program's main thread, and for
// each of the early pictures whether the thread's decoding equals a decoding made now.
#include "platform/EarlyStart.h"
#include "platform/ProgramIcon.h"

#include <QGuiApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(levrado);
    const QStringList pictures = programIconFiles() << QStringLiteral(":/levrado/portrait.png");
    beginEarlyStart(pictures);
    finishEarlyStart();  // the thread is done before the application exists: the harder case
    QGuiApplication app(argc, argv);
    std::printf("main thread %s\n", app.thread() == QThread::currentThread() ? "yes" : "no");
    for (const QString& file : pictures) {
        const QImage early = earlyPicture(file);
        const QImage now(file);
        std::printf("%s %s\n", qPrintable(file), !now.isNull() && early == now ? "same" : "different");
    }
    std::printf("again decoded %s\n", earlyPicture(pictures.first()) == QImage(pictures.first()) ? "yes" : "no");
    return 0;
}
