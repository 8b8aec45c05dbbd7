// The main window's level transfer commands and their file dialogs.
#include "units/MOXEL2u.h"

#include "common/BlockCopy.h"
#include "common/Floppy.h"
#include "common/LevelFiles.h"
#include "platform/Dialogs.h"
#include "platform/FormRoles.h"
#include "units/froma_u.h"
#include "units/kop_u.h"

namespace {
const QString kFilterDescription = QStringLiteral("Duke 3D - Levels");
const QString kFilterMask = QStringLiteral("*.map");
}  // namespace

FileDialogRequest TMOXELForm::openDialogRequest() const
{
    FileDialogRequest request;
    request.filterDescription = kFilterDescription;
    request.filterMask = kFilterMask;
    request.defaultSuffix = QStringLiteral("map");
    // The mask at first, afterwards the file last chosen.
    request.initialPath = OpenDialog1FileName.isEmpty() ? kFilterMask : OpenDialog1FileName;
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
    // A file of the same name in the program directory is replaced without a question.
    // Hiding the strip afterwards brings the focus back here, which re-reads the list.
    BlockCopy(*chosen, ProgramDir + fileNameOf(*chosen), CopyTail::IntoProgramDir);
}

void TMOXELForm::xportClick()
{
    const FileDialogRequest request = saveDialogRequest(LevelPath);
    // Opened before the dialog, so that a missing level fails before anything is asked.
    CopySource source(LevelPath);
    const std::optional<QString> chosen = dialogs().saveFile(request);
    if (!chosen) return;
    BlockCopy(std::move(source), *chosen, CopyTail::ToChosenPlace);
}

void TMOXELForm::xporttoaClick()
{
    ShowMessage(QStringLiteral("Diskette in A: einlegen"));
    BlockCopy(LevelPath, FloppyDrive.toString() + LevelName + QStringLiteral(".MAP"), CopyTail::ToFloppy);
}

void TMOXELForm::mportClick() { bringToFront(imfroma); }
