// The main window's level transfer commands and their file dialogs.
#include "units/MOXEL2u.h"

#include "platform/Dialogs.h"

FileDialogRequest TMOXELForm::openDialogRequest() const { return {}; }
FileDialogRequest TMOXELForm::saveDialogRequest(const QString&) const { return {}; }

void TMOXELForm::MAPinsDukeVerzeichniskopieren1Click() {}
void TMOXELForm::xportClick() {}
void TMOXELForm::xporttoaClick() {}
void TMOXELForm::mportClick() {}
