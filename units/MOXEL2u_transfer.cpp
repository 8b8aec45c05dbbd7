// The main window's level transfer commands and their file dialogs.
#include "units/MOXEL2u.h"

#include "common/fs/PathBytes.h"
#include "common/levels/BlockCopy.h"
#include "common/levels/Floppy.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"
#include "platform/Dialogs.h"
#include "platform/WindowOrder.h"
#include "units/froma_u.h"
#include "units/kop_u.h"

#include <QDir>
#include <QFile>

namespace {
const QString kFilterDescription = QStringLiteral("Duke 3D - Levels");
const QString kFilterMask = QStringLiteral("*.map");

// A path from a file dialog, as the file system's bytes. The dialogs carry names as text,
// which cannot hold a name that is not valid UTF-8: such a name comes back with
// replacement characters and might then name another file. It is refused with a message.
std::optional<QByteArray> dialogPath(const QString& chosen)
{
    if (!chosen.contains(QChar::ReplacementCharacter)) return QFile::encodeName(chosen);
    ShowMessage(QStringLiteral("Der Dateiname \"%1\" enthält Zeichen, die sich im Dateidialog nicht darstellen "
                               "lassen. Bitte benennen Sie die Datei um. Es wurde nichts kopiert.")
                    .arg(chosen.mid(chosen.lastIndexOf(u'/') + 1)));
    return std::nullopt;
}
// Where a file dialog starts: `path` as it is, in the directory `dir` it names or would
// start in. Qt's dialogs carry paths as text: a directory whose path is not valid UTF-8 they
// cannot show, so the dialog starts in the user's home instead, with the same name preset.
QString dialogStartPath(const QByteArray& dir, const QString& path)
{
    if (dir.isValidUtf8()) return path;
    return QDir::homePath() + u'/' + path.mid(path.lastIndexOf(u'/') + 1);
}
}  // namespace

FileDialogRequest TMOXELForm::openDialogRequest() const
{
    FileDialogRequest request;
    request.filterDescription = kFilterDescription;
    request.filterMask = kFilterMask;
    request.defaultSuffix = QStringLiteral("map");
    // The mask in the current directory at first, afterwards the file last chosen.
    request.initialPath =
        OpenDialog1FileName.isEmpty() ? dialogStartPath(currentDirectoryBytes(), kFilterMask) : OpenDialog1FileName;
    return request;
}

FileDialogRequest TMOXELForm::saveDialogRequest(const QString& initialPath) const
{
    FileDialogRequest request;
    request.filterDescription = kFilterDescription;
    request.filterMask = kFilterMask;
    request.defaultSuffix = QStringLiteral("MAP");
    request.initialPath = initialPath;
    request.confirmOverwrite = true;
    return request;
}

void TMOXELForm::MAPinsDukeVerzeichniskopieren1Click()
{
    const std::optional<QString> chosen = dialogs().openFile(openDialogRequest());
    if (!chosen) return;
    OpenDialog1FileName = *chosen;
    const std::optional<QByteArray> path = dialogPath(*chosen);
    if (!path) return;
    const QByteArray source = resolvePathIgnoringCase(*path);
    // A file of the same name in the program directory is replaced without a question.
    // Hiding the strip afterwards brings the focus back here, which re-reads the list.
    BlockCopy(CopySource(source, *chosen), localDestination(ProgramDir + fileNameOf(source)), CopyTail::IntoProgramDir);
}

void TMOXELForm::xportClick()
{
    const FileDialogRequest request = saveDialogRequest(
        LevelPath.isEmpty() ? QString() : dialogStartPath(directoryOf(LevelPath), shownName(LevelPath)));
    // Opened before the dialog, so that a missing level fails before anything is asked.
    CopySource source(LevelPath, shownName(LevelPath));
    const std::optional<QString> chosen = dialogs().saveFile(request);
    if (!chosen) return;
    const std::optional<QByteArray> destination = dialogPath(*chosen);
    if (!destination) return;
    BlockCopy(std::move(source), localDestination(*destination), CopyTail::ToChosenPlace);
}

void TMOXELForm::xporttoaClick()
{
    ShowMessage(QStringLiteral("Diskette in A: einlegen"));
    // The level's name is one file name on the floppy, whatever characters it holds.
    BlockCopy(CopySource(LevelPath, shownName(LevelPath)), floppyDestination(LevelName + ".MAP"), CopyTail::ToFloppy);
}

void TMOXELForm::mportClick() { bringToFront(imfroma); }
