#include "common/levels/ProgramDirectory.h"

#include "common/fs/PathBytes.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/auxv.h>

// Started by its bare name (argv[0] holds no "/"), the shell found the program along PATH:
// the user typed "levrado" in the game directory, and the program has no directory of its
// own in the user's eyes, so the directory the user stands in is the program directory.
// Otherwise it is the directory of the path the program was started through, as the system
// handed it over (never the arguments), made absolute against the start directory, with
// links left as they are: started through a link named levrado in a game directory, that
// game directory is the program directory, wherever the program itself is installed.
QByteArray programDirectoryFor(QByteArrayView argumentZero, QByteArrayView startedThrough,
                               const QByteArray& startDirectory)
{
    const QByteArray start = startDirectory.endsWith('/') ? startDirectory : startDirectory + '/';
    if (!argumentZero.isEmpty() && !argumentZero.contains('/')) return start;
    QByteArray path = startedThrough.toByteArray();
    if (!path.startsWith('/')) path = start + path;
    // "./levrado" adds nothing to the directory; ".." stays for the system to resolve.
    while (path.contains("/./")) path.replace("/./", "/");
    return path.left(path.lastIndexOf('/') + 1);
}

QByteArray programDirectory()
{
    static const QByteArray dir = [] {
        // Only whether argv[0] holds a "/" counts, which its decoded text tells as well.
        const QByteArray argumentZero = QFile::encodeName(QCoreApplication::arguments().value(0));
        const auto* execFn = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        const QByteArray startedThrough =
            execFn ? QByteArray(execFn) : QFile::encodeName(QCoreApplication::applicationFilePath());
        return programDirectoryFor(argumentZero, startedThrough, currentDirectoryBytes());
    }();
    return dir;
}
