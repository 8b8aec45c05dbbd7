// A stand-in for a game program. It appends one record of how it was started to the
// file "<its own path>.log": the working directory, then each argument, then "--end--".
// Each is written in hexadecimal, so that any bytes (a line end, a name that is not UTF-8)
// come back exactly.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>

namespace {
std::string hex(const char* bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char* p = bytes; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}
}  // namespace

int main(int argc, char** argv)
{
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    char cwd[PATH_MAX] = {};
    if (!getcwd(cwd, sizeof cwd)) return 1;
    std::string logPath(self, static_cast<size_t>(n));
    logPath += ".log";
    std::string record = "cwd=" + hex(cwd) + "\n";
    for (int i = 1; i < argc; ++i) record += "arg=" + hex(argv[i]) + "\n";
    record += "--end--\n";
    std::ofstream log(logPath, std::ios::app | std::ios::binary);
    log << record;
    return log ? 0 : 1;
}
