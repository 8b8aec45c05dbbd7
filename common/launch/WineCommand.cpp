#include "common/launch/WineCommand.h"

#include "common/launch/DosCommand.h"
#include "common/levels/LevelFiles.h"
#include "common/text/ForeignNames.h"
#include "common/text/NameBytes.h"

WineCall wineCall(const QString& program, const QByteArray& programPath, const QString& parameters,
                  const QByteArray& currentDir)
{
    WineCall call;
    const QByteArray programDir = directoryOf(programPath);
    for (const QByteArray& dir : {currentDir, programDir}) {
        if (!dir.isValidUtf8()) {
            call.problem = notUtf8ForWineMessage(program, shownName(dir));
            return call;
        }
        if (const QString bad = unusableWineDirectoryCharacters(shownName(dir)); !bad.isEmpty()) {
            call.problem = unusableWineDirectoryMessage(program, shownName(dir), bad);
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
        if (!argumentBytes(path).isValidUtf8()) {
            call.problem = notUtf8ForWineMessage(program, shownName(argumentBytes(path)));
            return call;
        }
        for (const QString& part : path.split(u'/')) {
            if (!isWindowsFileName(part)) {
                call.problem = notWindowsFileNameMessage(program, part);
                return call;
            }
        }
    }
    // A Windows program sees the Linux file system as drive Z:.
    const QString root = QStringLiteral("Z:") + shownName(cleanAbsolutePath(currentDir)).replace(u'/', u'\\');
    call.arguments = QList<QByteArray>{programPath} + argumentVector(translatePathsUnder(parameters, currentDir, root));
    return call;
}
