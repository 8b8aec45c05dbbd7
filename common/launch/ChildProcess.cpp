#include "common/launch/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace {

// The signal the system sends a keeper when this process ends.
constexpr int kParentGone = SIGUSR1;
// The signals a started program gets with their default action, whatever this process does with them.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, kParentGone};
// How long a keeper gives its group to end after SIGTERM.
constexpr long kKeeperGraceMs = 3000;
// The keeper's descriptor that reports a failed start (all others are closed in it).
constexpr int kReportFd = 3;

std::optional<QProcessEnvironment>& launchEnvironment()
{
    static std::optional<QProcessEnvironment> instance;
    return instance;
}

QList<QByteArray> environmentEntries(const QList<QByteArray>& extraEnvironment)
{
    QList<QByteArray> entries;
    if (launchEnvironment()) {
        for (const QString& entry : launchEnvironment()->toStringList()) entries.append(entry.toLocal8Bit());
    } else {
        for (char** entry = environ; *entry; ++entry) entries.append(QByteArray(*entry));
    }
    for (const QByteArray& extra : extraEnvironment) {
        const QByteArray name = extra.left(extra.indexOf('=') + 1);
        entries.removeIf([&name](const QByteArray& entry) { return entry.startsWith(name); });
        entries.append(extra);
    }
    return entries;
}

std::vector<char*> pointersTo(QList<QByteArray>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(static_cast<std::size_t>(strings.size()) + 1);
    for (QByteArray& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A program's command line and environment, ready for the system's calls.
struct Command {
    Command(const QByteArray& program, const QList<QByteArray>& arguments, const QList<QByteArray>& extraEnvironment)
        : argv(QList<QByteArray>{program} + arguments),
          envp(environmentEntries(extraEnvironment)),
          argvPointers(pointersTo(argv)),
          envpPointers(pointersTo(envp))
    {
    }
    QList<QByteArray> argv;
    QList<QByteArray> envp;
    std::vector<char*> argvPointers;
    std::vector<char*> envpPointers;
};

// ---- The keeper: after fork, in a program with threads, only async-signal-safe calls ------

void report(int fd, int error) { [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error); }

void sleepMs(long ms)
{
    timespec pause{0, ms * 1000000L};
    ::nanosleep(&pause, nullptr);
}

// This process is gone: the group ends, the keeper with it.
[[noreturn]] void endGroup(pid_t player)
{
    ::killpg(0, SIGTERM);  // the keeper holds SIGTERM blocked
    int status = 0;
    for (long waited = 0; waited < kKeeperGraceMs && ::waitpid(player, &status, WNOHANG) == 0; waited += 20) {
        sleepMs(20);
    }
    ::killpg(0, SIGKILL);
    ::_exit(1);
}

[[noreturn]] void keep(const Command& command, const char* dir, pid_t parent, int reportFd)
{
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : kDefaultSignals) sigaddset(&watched, signal);
    ::sigprocmask(SIG_SETMASK, &watched, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (const int signal : kDefaultSignals) ::sigaction(signal, &byDefault, nullptr);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, kParentGone);
    // Nothing of this process stays open in the group (a lock held by a descriptor among them).
    if (reportFd != kReportFd) ::dup3(reportFd, kReportFd, O_CLOEXEC);
    ::close_range(kReportFd + 1, ~0U, 0);
    const bool orphaned = ::getppid() != parent;
    const pid_t player = orphaned ? -1 : ::fork();
    if (player == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(dir) == 0)
            ::execve(command.argvPointers[0], command.argvPointers.data(), command.envpPointers.data());
        report(kReportFd, errno);
        ::_exit(127);
    }
    if (player < 0) {
        report(kReportFd, orphaned ? ECHILD : errno);
        ::_exit(127);
    }
    ::close(kReportFd);
    for (;;) {
        timespec tick{0, 100000000L};
        const int signal = ::sigtimedwait(&watched, nullptr, &tick);
        int status = 0;
        if (::waitpid(player, &status, WNOHANG) == player) {
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        // SIGTERM and the like come from this process ending the group: the player ends.
        if (signal == kParentGone || ::getppid() != parent) endGroup(player);
    }
}

}  // namespace

void setLaunchEnvironment(std::optional<QProcessEnvironment> environment)
{
    launchEnvironment() = std::move(environment);
}

int spawnDetached(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& dir)
{
    Command command(program, arguments, {});
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : kDefaultSignals) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int result = ::posix_spawn(&pid, program.constData(), &actions, &attributes, command.argvPointers.data(),
                                     command.envpPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result == 0) {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
    return result;
}

int ChildProcess::start(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& dir,
                        const QList<QByteArray>& extraEnvironment)
{
    const Command command(program, arguments, extraEnvironment);
    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) return errno;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) keep(command, dir.constData(), parent, reportPipe[1]);
    const int forkError = errno;
    ::close(reportPipe[1]);
    if (pid < 0) {
        ::close(reportPipe[0]);
        return forkError;
    }
    ::setpgid(pid, pid);  // the keeper does the same; whoever comes first
    // Nothing arrives once the program runs: the report's descriptor closes at its exec.
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(reportPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    ::close(reportPipe[0]);
    m_pid = pid;
    if (got == sizeof error) {
        end(0);
        return error;
    }
    return 0;
}

bool ChildProcess::ended()
{
    if (m_pid <= 0) return true;
    int status = 0;
    const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
    if (got == m_pid || (got < 0 && errno == ECHILD)) {
        m_pid = -1;
        return true;
    }
    return false;
}

void ChildProcess::askToEnd() const
{
    if (m_pid > 0) ::killpg(m_pid, SIGTERM);
}

void ChildProcess::end(int graceMs)
{
    if (m_pid <= 0) return;
    ::killpg(m_pid, SIGTERM);
    for (int waited = 0; waited < graceMs && !ended(); waited += 20) sleepMs(20);
    if (m_pid <= 0) return;
    ::killpg(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
}
