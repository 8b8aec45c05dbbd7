#pragma once
// What Levrado checks before it starts the network test with every player on this computer
// (see LocalNetGame.h), so that a test that cannot run is refused with a German message
// before anything is written or started: a level in the window whose file exists, a
// network launcher "commit.exe" that is either a DOS program (then DOSBox must be there) or
// Levrado's own wrapper for the EDuke32 port, and the program that runs the test.
#include "common/netplay/LocalNetGame.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct LocalNetCheck {
    std::optional<LocalNetGame::Request> request;  // set when the test can run
    QString problem;                               // else the message to show
};

// Checks the test for the level `levelName` (the file `pickedPath` the user picked) with
// `players` players, in the level directory `currentDir`, programs looked up along
// `searchPath` as the shell looks them up.
LocalNetCheck checkLocalNetTest(const QByteArray& levelName, const QByteArray& pickedPath, int players,
                                const QByteArray& currentDir, const QByteArray& searchPath);

// Whether the file at `path` is Levrado's wrapper for the EDuke32 port: a script carrying the
// marker line below among its first lines.
bool isPortWrapper(const QByteArray& path);
inline constexpr char kPortWrapperMarker[] = "# levrado-port-wrapper: eduke32";

// The program levrado-netztest: beside the running program (links resolved), unless a test
// names another.
QByteArray localNetTestProgram();
void setLocalNetTestProgramForTests(const QByteArray& path);

// Starts levrado-netztest for `request` in `dir` and does not wait for it; false (after the
// message has gone to the launch reporter) when it cannot be started.
bool startLocalNetTest(const LocalNetGame::Request& request, const QByteArray& dir);

QString noLevelForLocalTestMessage();
QString levelFileMissingMessage(const QString& name);
QString windowsLauncherMessage();
QString foreignNativeLauncherMessage(const QString& path);
QString localNetTestProgramMissingMessage(const QString& path);
