// levrado_mark_check FILE: whether FILE carries Levrado's file mark in its place. Prints
// "text VERSION" or "program VERSION" and ends with 0 when it does, ends with 1 when it does
// not (also for a folder, a FIFO or a file that cannot be read), with 2 on a wrong call.
// Built with the project for its install and scripts, never installed.
#include "common/fs/LevradoFileMark.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: levrado_mark_check FILE\n", stderr);
        return 2;
    }
    const LevradoFileMark mark = levradoFileMarkOf(QByteArray(argv[1]));
    if (!mark.found) return 1;
    const char* kind = mark.kind == LevradoFileMark::Kind::Program ? "program" : "text";
    if (std::printf("%s %s\n", kind, mark.version.toLatin1().constData()) < 0 || std::fflush(stdout) != 0) return 2;
    return 0;
}
