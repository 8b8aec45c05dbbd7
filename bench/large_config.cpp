// A very large duke3d.cfg through the multiplayer window: the time to show the window and
// to run the network test (the rewrite of both files), and how far each raises the
// process's peak memory over what it was after start-up, beside the file's own size and
// beside `cp` of the same file, timed in the same run. The network test changes nothing
// but the player count, so the rewritten file is checked to be the old one with that one
// line changed.
// Usage: bench_large_config DIR long|many
//   long: one line of about 112 MB among the ordinary settings;
//   many: about 112 MB of ordinary short lines before the settings the window reads.
// Prints "<file KiB> <peak after start-up KiB> <show ms> <rise showing KiB> <network test ms>
// <rise after the test KiB> <cp ms> <messages> <rewrite exact 0/1> <show CPU ms>
// <network test CPU ms> <cp CPU ms>".
#include "platform/Dialogs.h"
#include "units/Forms.h"
#include "units/MOXEL2u.h"
#include "units/multiu.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr qsizetype kSize = 112 * 1000 * 1000;

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Answers every box without a person, counting the messages.
class CountingDialogs : public DialogBackend {
public:
    int messages = 0;
    void showMessage(const QString& text) override
    {
        ++messages;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    QString inputBox(const QString&, const QString&, const QString& preset) override { return preset; }
    void showError(const QString& text) override { showMessage(text); }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

QByteArray crlf(const QByteArray& line) { return line + "\r\n"; }

// The game file: ordinary settings, and the bulk as the shape asks. Handed to `sink` a
// piece at a time, so that writing it does not raise this process's peak memory.
template <typename Sink>
void generateCfg(bool oneLongLine, Sink sink)
{
    const QByteArray head = crlf("[Comm Setup]") + crlf("NumberPlayers = 2");
    QByteArray tail = crlf("PlayerName = \"Duke\"");
    for (int k = 0; k < 10; ++k) tail += crlf("CommbatMacro#" + QByteArray::number(k) + " = \"Macro\"");
    tail += crlf("[Screen Setup]") + crlf("ScreenMode = 1");
    sink(head);
    qsizetype left = kSize - head.size() - tail.size();
    if (oneLongLine) {
        sink("Notes = ");
        left -= 8 + 2;
        const QByteArray chunk(1 << 20, 'n');
        for (; left > 0; left -= chunk.size()) sink(chunk.first(std::min(left, chunk.size())));
        sink("\r\n");
    } else {
        QByteArray chunk;
        for (int i = 0; left > 32; ++i) {
            const QByteArray line = "Setting" + QByteArray::number(i) + " = 1\r\n";
            chunk += line;
            left -= line.size();
            if (chunk.size() >= (1 << 20)) {
                sink(chunk);
                chunk.clear();
            }
        }
        sink(chunk);
    }
    sink(tail);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

bool writeGeneratedCfg(const QString& path, bool oneLongLine)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    bool written = true;
    generateCfg(oneLongLine, [&](QByteArrayView piece) {
        written = written && file.write(piece.data(), piece.size()) == piece.size();
    });
    return written && file.flush();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 2;
    const bool oneLongLine = std::strcmp(argv[2], "long") == 0;
    {
        if (!writeGeneratedCfg(QStringLiteral("duke3d.cfg"), oneLongLine) ||
            !writeFile(QStringLiteral("commit.dat"),
                       "COMMTYPE = 3\r\nNUMPLAYERS = 4\r\nCOMPORT = 2\r\nPORTSPEED = 9600\r\n") ||
            !writeFile(QStringLiteral("commit.exe"), "#!/bin/sh\nexit 0\n") ||
            !QFile::setPermissions(QStringLiteral("commit.exe"),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            return 3;
        }
    }
    const qint64 fileKiB = QFileInfo(QStringLiteral("duke3d.cfg")).size() / 1024;

    // The yardstick: the system's own copy of the same file.
    QElapsedTimer timer;
    timer.start();
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("duke3d.cfg"), QStringLiteral("copy.cfg")}) != 0)
        return 4;
    const double cpMs = double(timer.nsecsElapsed()) / 1e6;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    const double cpCpuMs = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    QFile::remove(QStringLiteral("copy.cfg"));

    CountingDialogs answers;
    setDialogBackend(&answers);
    QApplication::setQuitOnLastWindowClosed(false);
    PrepareApplication();
    CreateForms();
    QApplication::processEvents();
    const long startPeak = peakKiB();

    timer.start();
    double cpuStart = cpuMilliseconds();
    MOXELForm->MultiClick();
    QApplication::processEvents();
    const double showMs = double(timer.nsecsElapsed()) / 1e6;
    const double showCpuMs = cpuMilliseconds() - cpuStart;
    const long showPeak = peakKiB();
    if (!MultiPlay->isVisible()) return 5;

    timer.start();
    cpuStart = cpuMilliseconds();
    MultiPlay->NetzTestClick();
    const double testMs = double(timer.nsecsElapsed()) / 1e6;
    const double testCpuMs = cpuMilliseconds() - cpuStart;
    const long testPeak = peakKiB();

    // The rewrite keeps every line but the player count, which the window read as 4.
    QByteArray expected;
    generateCfg(oneLongLine, [&](QByteArrayView piece) { expected += piece; });
    expected.replace("NumberPlayers = 2", "NumberPlayers = 4");
    const bool exact = readFile(QStringLiteral("duke3d.cfg")) == expected;

    std::printf("%lld %ld %.1f %ld %.1f %ld %.1f %d %d %.1f %.1f %.1f\n", static_cast<long long>(fileKiB), startPeak,
                showMs, showPeak - startPeak, testMs, testPeak - startPeak, cpMs, answers.messages, exact ? 1 : 0,
                showCpuMs, testCpuMs, cpCpuMs);
    std::fflush(stdout);
    std::_Exit(0);  // the windows and files are left to the system
}
