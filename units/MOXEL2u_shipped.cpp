// The main window's shipped-level panel: the tree of the game's episodes, extraction and play.
#include "units/MOXEL2u.h"

#include "platform/HandlerGuard.h"
#include "platform/Look.h"

#include <QPushButton>
#include <QTreeWidget>

void TMOXELForm::createShippedLevelPanel()
{
    Button9 = new QPushButton(QStringLiteral("+"), Client);
    Button9->setGeometry(328, 7, 17, 17);
    Button9->setToolTip(QStringLiteral("Alles einblenden"));
    Button10 = new QPushButton(QStringLiteral("-"), Client);
    Button10->setGeometry(348, 7, 17, 17);
    Button10->setToolTip(QStringLiteral("Alles ausblenden"));
    Button8 = new QPushButton(QStringLiteral("Extrahieren"), Client);
    Button8->setGeometry(368, 7, 89, 17);
    Button8->setToolTip(QStringLiteral("Extrahiert das gewählte Level / Episode"));
    Button4 = new QPushButton(QStringLiteral("Spielen"), Client);
    Button4->setGeometry(460, 7, 85, 17);
    Button4->setAutoDefault(true);
    TreeView1 = new QTreeWidget(Client);
    TreeView1->setGeometry(328, 24, 217, 377);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    setBaseColor(TreeView1, toolkitColor(tc::Black));
    setTextColor(TreeView1, toolkitColor(tc::Yellow));
}

void TMOXELForm::PanelToggle() {}
void TMOXELForm::Button9Click() {}
void TMOXELForm::Button10Click() {}
void TMOXELForm::Button8Click() {}
void TMOXELForm::Lvlspieln() {}
