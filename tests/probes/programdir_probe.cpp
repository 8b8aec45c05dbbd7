// Prints the program directory as Levrado works it out at start-up. The start-up test starts
// this program through links, relative paths and a false argv[0].
#include "common/levels/ProgramDirectory.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fputs(programDirectory().constData(), stdout);
    return 0;
}
