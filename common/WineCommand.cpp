#include "common/WineCommand.h"

#include "common/DosCommand.h"
#include "common/ForeignNames.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

WineCall wineCall(const QString& program, const QString& programPath, const QString& parameters,
                  const QString& currentDir)
{
    WineCall call;
    const QString programDir = QFileInfo(programPath).path();
    for (const QString& dir : QStringList{currentDir, programDir}) {
        if (const QString bad = unusableWineDirectoryCharacters(dir); !bad.isEmpty()) {
            call.problem = unusableWineDirectoryMessage(program, dir, bad);
            return call;
        }
    }
    // Blanks, tabs and line breaks alike separate arguments; no name Windows can hold has a
    // control character.
    if (hasControlCharacter(parameters)) {
        call.problem = controlCharacterForWindowsMessage(program);
        return call;
    }
    // A name with a backslash would reach another file once its path takes the Z:\ form.
    for (const QString& path : fileNamesInParameters(parameters, currentDir)) {
        for (const QString& part : path.split(u'/')) {
            if (!isWindowsFileName(part)) {
                call.problem = notWindowsFileNameMessage(program, part);
                return call;
            }
        }
    }
    // A Windows program sees the Linux file system as drive Z:.
    const QString root = QStringLiteral("Z:") + QDir::cleanPath(currentDir).replace(u'/', u'\\');
    call.arguments = QStringList{programPath} + QProcess::splitCommand(translatePathsUnder(parameters, currentDir, root));
    return call;
}
