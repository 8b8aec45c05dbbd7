#pragma once
// Starting programs as processes of their own: detached (Levrado's way, nothing waits for
// them), or as children this process watches and ends, which never outlive it. Paths and
// arguments are the file system's bytes.
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>

#include <sys/types.h>

#include <optional>

// The environment started programs receive; none (the default) passes on this process's
// own. Tests use it to run DOSBox without a display or sound and away from the user's home.
void setLaunchEnvironment(std::optional<QProcessEnvironment> environment);

// Starts `program` with `arguments` in the directory `dir`, in a session of its own, with the
// environment above; nothing waits for it but a thread that collects its exit status.
// Returns 0 or the errno value of the failure.
int spawnDetached(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& dir);

// A child of this process that ends with it. It runs under a keeper, a small process of this
// one's that leads a process group of its own, starts the program in that group, and ends
// with the program's exit status. When this process ends, however it ends (also killed
// outright), the system tells the keeper, which ends the whole group: the program and
// whatever it started in the background. Start it from the main thread: the system tells
// the keeper when the thread that made it ends.
class ChildProcess {
public:
    ChildProcess() = default;

    // Starts `program` as above with the launch environment and `extraEnvironment`
    // ("NAME=value" entries) on top. 0, or the errno value of the failure (the program could
    // not be found or run, among others).
    int start(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& dir,
              const QList<QByteArray>& extraEnvironment);
    // Whether it runs (started and not yet seen to end).
    bool running() const { return m_pid > 0; }
    // Whether it has ended; an ended child is reaped and no longer running.
    bool ended();
    // Asks its whole group to end (SIGTERM), without waiting.
    void askToEnd() const;
    // Ends its whole group: SIGTERM, then SIGKILL after `graceMs`; returns once it is reaped.
    void end(int graceMs);

private:
    pid_t m_pid = -1;  // the keeper's, which is also the group's
};
