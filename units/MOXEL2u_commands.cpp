// The main window's editor, game and tool commands, and deleting and renaming levels.
#include "units/MOXEL2u.h"

void TMOXELForm::Button1Click() {}
void TMOXELForm::Button2Click() {}
void TMOXELForm::Neu1Click() {}
void TMOXELForm::Button12Click() {}
void TMOXELForm::Button7Click() {}
void TMOXELForm::Button11Click() {}
void TMOXELForm::Button3Click() {}
void TMOXELForm::Button4Click() {}
void TMOXELForm::Lschen1Click() {}
void TMOXELForm::Umbenennen1Click() {}
