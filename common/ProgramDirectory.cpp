#include "common/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/auxv.h>

// The path the program was started through, as the system handed it to the program (never
// its arguments), made absolute against the directory it was started in, with links left as
// they are: started through a link named levrado in a game directory, that game directory is
// the program directory, wherever the program itself is installed. Worked out once, at the
// first call, before the level list has moved the current directory anywhere.
QString programDirectory()
{
    static const QString dir = [] {
        const auto* startedThrough = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        QString path = startedThrough ? QFile::decodeName(startedThrough) : QCoreApplication::applicationFilePath();
        if (!path.startsWith(u'/')) path = QDir::currentPath() + u'/' + path;
        // "./levrado" adds nothing to the directory; ".." stays for the system to resolve.
        while (path.contains(QStringLiteral("/./"))) path.replace(QStringLiteral("/./"), QStringLiteral("/"));
        return path.left(path.lastIndexOf(u'/') + 1);
    }();
    return dir;
}
