#include "platform/EarlyStart.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QThread>

#include <latch>
#include <memory>
#include <thread>

namespace {

struct EarlyWork {
    std::latch picturesDecoded{1};
    QHash<QString, QImage> pictures;  // written by the thread until picturesDecoded
    std::thread thread;

    ~EarlyWork()
    {
        if (thread.joinable()) thread.join();
    }
};

std::unique_ptr<EarlyWork> g_work;

}  // namespace

void beginEarlyStart(const QStringList& pictures)
{
    if (g_work) return;
    // Qt takes the first thread that asks for its own thread object as the program's main
    // thread: this one, before the other decodes a picture.
    QThread::currentThread();
    g_work = std::make_unique<EarlyWork>();
    EarlyWork* work = g_work.get();
    work->thread = std::thread([work, pictures] {
        // The pictures first: the window icon is wanted before the first text.
        for (const QString& file : pictures) work->pictures.insert(file, QImage(file));
        work->picturesDecoded.count_down();
        // Later calls (Qt's font database among them) find the configuration made. Should
        // one come while this runs, fontconfig keeps one of the two and drops the other.
        FcInit();
    });
}

void finishEarlyStart()
{
    if (g_work && g_work->thread.joinable()) g_work->thread.join();
}

QImage earlyPicture(const QString& file)
{
    if (g_work) {
        g_work->picturesDecoded.wait();
        if (const auto decoded = g_work->pictures.find(file); decoded != g_work->pictures.end()) {
            QImage picture = std::move(decoded.value());
            g_work->pictures.erase(decoded);
            return picture;
        }
    }
    return QImage(file);
}
