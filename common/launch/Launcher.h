#pragma once
// Starting outside programs, as the original shell's default action did: the program is
// searched for, started in the current directory, not waited for, and a program that
// cannot be found or started is reported in German through the launch reporter.
// Linux programs and scripts start by themselves; the game's DOS programs start in DOSBox
// and Windows programs through Wine, both looked for along PATH.
#include "common/launch/ChildProcess.h"
#include "common/launch/SearchPath.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Where messages about programs that cannot be started go (a message box in the
// program, a recorder in tests).
using LaunchReporter = std::function<void(const QString& message)>;
void setLaunchReporter(LaunchReporter reporter);
// Hands `message` to the launch reporter.
void reportLaunchProblem(const QString& message);

// Starts `program` with the parameter text `parameters`; returns at once, without waiting
// for the program. True when it was started; false when it could not be (after the
// message has gone to the launch reporter).
bool StartProgram(const QString& program, const QString& parameters);

// What StartProgram does for a program text and parameter text in `currentDir`, with
// `searchPath` (a PATH-style list) as the search path: the program to start and its
// arguments, as the file system's bytes, or the message to show instead.
struct LaunchPlan {
    QByteArray program;
    QList<QByteArray> arguments;
    QString message;
};
LaunchPlan planLaunch(const QString& program, const QString& parameters, const QByteArray& currentDir,
                      const QByteArray& searchPath);

// Which game a program text starts, its program found as StartProgram finds it in
// `currentDir` and along `searchPath`: Levrado's wrapper for a port (a Linux program that
// carries Levrado's file mark), or else the DOS game, also when the program is not found or
// its kind cannot be told (it cannot be read, say).
enum class StartedGame { Dos, Port };
StartedGame gameStartedBy(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath);

// The shell's search: a name without a directory is looked up first in `currentDir`
// (without regard to case, completed with ".com", ".exe", ".bat" when the bare name is not
// there), then along `searchPath` (a PATH-style list). A name with a directory is taken as
// it is. Paths are the file system's bytes. Returns the absolute path found, or nothing.
QByteArray findProgram(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath);

// The messages the shell stand-in shows.
QString programNotFoundMessage(const QString& program);
// The same for a program searched for in `currentDir` and along `searchPath`; for one of the
// game's programs while a native port is there (EDuke32), a second line tells how to put
// Levrado's wrappers for the port into the directory.
QString programNotFoundMessage(const QString& program, const QByteArray& currentDir, const QByteArray& searchPath);
QString programNotStartedMessage(const QString& program);
QString dosBoxMissingMessage(const QString& program);
QString wineMissingMessage(const QString& program);
