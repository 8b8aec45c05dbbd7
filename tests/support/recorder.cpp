// A stand-in for a game program. It appends one record of how it was started to the
// file "<its own path>.log": the working directory, then each argument, then "--end--".
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    char cwd[PATH_MAX] = {};
    if (!getcwd(cwd, sizeof cwd)) return 1;
    std::string logPath(self, static_cast<size_t>(n));
    logPath += ".log";
    std::string record = std::string("cwd=") + cwd + "\n";
    for (int i = 1; i < argc; ++i) record += std::string("arg=") + argv[i] + "\n";
    record += "--end--\n";
    // Write to a temporary name and append atomically enough for tests that poll the log.
    std::ofstream log(logPath, std::ios::app | std::ios::binary);
    log << record;
    return log ? 0 : 1;
}
