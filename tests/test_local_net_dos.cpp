// The network test with every player on this computer for the DOS game, for real: the program
// levrado-netztest starts three DOSBoxes (headless: SDL's dummy video and audio drivers)
// linked by DOSBox's IPX over UDP, and a stand-in COMMIT (tests/dos/netcommit.asm) in each
// pings the IPX network into PING.TXT in its folder; the first one ends after a while.
#include "GameDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The command lines of the processes that name `text` (DOSBox names its player's folder).
QList<QByteArray> commandLinesMentioning(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = cmdline.readAll();
        if (line.contains(text)) lines.append(line);
    }
    return lines;
}

// The ports that answered the pings in a PING.TXT.
QSet<QString> answeringPorts(const QByteArray& pings)
{
    QSet<QString> ports;
    static const QRegularExpression response(QStringLiteral("Response from 127\\.0\\.0\\.1, port (\\d+)"));
    for (auto match = response.globalMatch(QString::fromLatin1(pings)); match.hasNext();) {
        ports.insert(match.next().captured(1));
    }
    return ports;
}

QMap<QString, QByteArray> filesOf(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir + u'/' + name);
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

}  // namespace

TEST(LocalNetTestDos, ThreeDosBoxesOnOneIpxNetworkTheServerFirstAndNothingLeft)
{
    if (QByteArray(LEVRADO_NETCOMMIT_EXE).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dosbox")).isEmpty()) {
        GTEST_SKIP() << "needs nasm and dosbox";
    }
    GameDir game;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEVRADO_NETCOMMIT_EXE), game.file(QStringLiteral("COMMIT.EXE"))));
    game.write(QStringLiteral("MYMAP.MAP"), "map");
    game.write(QStringLiteral("commit.dat"), "COMMTYPE = 3\r\nNUMPLAYERS = 3\r\n");
    game.write(QStringLiteral("DUKE3D.CFG"), "[Comm Setup]\r\nPlayerName = \"Tester\"\r\n");
    game.write(QStringLiteral("GAME0.SAV"), "a saved game");
    game.write(QStringLiteral("DEMO1.DMO"), "a demo");
    const QMap<QString, QByteArray> before = filesOf(game.path());

    QTemporaryDir temp;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess netTest;
    netTest.setProcessEnvironment(environment);
    netTest.setWorkingDirectory(game.path());
    netTest.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    netTest.start(QStringLiteral(LEVRADO_NETZTEST),
                  {"--dos", "--spieler", "3", "--spielverzeichnis", game.path(), "--commit",
                   game.file(QStringLiteral("COMMIT.EXE")), "--level", "MYMAP.MAP", "--dosbox",
                   QStandardPaths::findExecutable(QStringLiteral("dosbox"))});
    ASSERT_TRUE(netTest.waitForStarted());

    // While they play: which DOSBox came first, and what each one's pings found.
    const QByteArray tempBytes = QFile::encodeName(temp.path());
    QList<QByteArray> dosBoxesInOrder;
    QMap<QString, QByteArray> pings;
    QElapsedTimer timer;
    timer.start();
    while (netTest.state() != QProcess::NotRunning && timer.elapsed() < 90000) {
        for (const QByteArray& line : commandLinesMentioning(tempBytes)) {
            if (line.contains("ipxnet") && !dosBoxesInOrder.contains(line)) dosBoxesInOrder.append(line);
        }
        for (const QString& player : QDir(temp.path()).entryList({QStringLiteral("levrado-*")}, QDir::Dirs)) {
            const QString base = temp.path() + u'/' + player;
            for (const QString& folder : QDir(base).entryList({QStringLiteral("spieler-*")}, QDir::Dirs)) {
                QFile file(base + u'/' + folder + QStringLiteral("/PING.TXT"));
                if (file.open(QIODevice::ReadOnly)) pings[folder] = file.readAll();
            }
        }
        netTest.waitForFinished(100);
    }
    if (netTest.state() != QProcess::NotRunning) {
        netTest.kill();
        netTest.waitForFinished();
        FAIL() << "levrado-netztest did not end with the first player";
    }
    EXPECT_EQ(netTest.exitCode(), 0);

    ASSERT_EQ(dosBoxesInOrder.size(), 3);
    EXPECT_TRUE(dosBoxesInOrder[0].contains("ipxnet startserver ")) << dosBoxesInOrder[0].toStdString();
    const QByteArray port = dosBoxesInOrder[0].mid(dosBoxesInOrder[0].indexOf("startserver ") + 12).split('\0')[0];
    EXPECT_GT(port.toInt(), 1024);
    for (const QByteArray& client : dosBoxesInOrder.mid(1)) {
        EXPECT_TRUE(client.contains("ipxnet connect 127.0.0.1 " + port)) << client.toStdString();
    }
    // Every player reached the other two.
    ASSERT_EQ(pings.size(), 3);
    for (auto it = pings.cbegin(); it != pings.cend(); ++it) {
        EXPECT_GE(answeringPorts(it.value()).size(), 2) << it.key().toStdString() << ":\n" << it.value().toStdString();
    }
    // The game directory as it was, its save and demo files too; nothing left.
    EXPECT_EQ(filesOf(game.path()), before);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(commandLinesMentioning(tempBytes), QList<QByteArray>());
}
