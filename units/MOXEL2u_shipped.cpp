// The main window's shipped-level panel: the tree of the game's episodes, extraction and play.
#include "units/MOXEL2u.h"

#include "common/launch/GamePrograms.h"
#include "common/levels/ShippedLevels.h"
#include "platform/Button.h"
#include "platform/Dialogs.h"
#include "platform/FileListBox.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// The narrow width ends exactly where the panel begins: its first button and the tree have their
// left edge at x 328, so they are clipped rather than hidden. The wide one takes in the tree, 328
// + 217 = 545, and 7 pixels of margin.
constexpr int kNarrowClientWidth = 328;
constexpr int kWideClientWidth = 552;

// The arrow tells which way the next click moves the window's right edge, so a caption must change
// together with the width.
const QString kNarrowCaption = QStringLiteral("Levels Extrahieren ----->");
const QString kWideCaption = QStringLiteral("Levels Extrahieren <-----");

// An empty hint gives a button without a tooltip, as for "Spielen".
QPushButton* makePanelButton(QWidget* parent, const QString& caption, QRect geometry, const QString& hint)
{
    QPushButton* button = makeButton(parent, caption, geometry);
    button->setToolTip(hint);
    return button;
}

// The highlighted node of the tree; nothing until the user picks one.
QTreeWidgetItem* selectedNode(const QTreeWidget* tree) { return tree->selectedItems().value(0); }

}  // namespace

void TMOXELForm::createShippedLevelPanel()
{
    Button9 = makePanelButton(Client, QStringLiteral("+"), QRect(328, 7, 17, 17), QStringLiteral("Alles einblenden"));
    Button10 = makePanelButton(Client, QStringLiteral("-"), QRect(348, 7, 17, 17), QStringLiteral("Alles ausblenden"));
    Button8 = makePanelButton(Client, QStringLiteral("Extrahieren"), QRect(368, 7, 89, 17),
                              QStringLiteral("Extrahiert das gewählte Level / Episode"));
    Button4 = makePanelButton(Client, QStringLiteral("Spielen"), QRect(460, 7, 85, 17), QString());
    // The handlers look at TreeView1 when clicked, not here, so they can be connected before the
    // tree exists.
    connect(Button9, &QPushButton::clicked, this, guarded([this] { Button9Click(); }));
    connect(Button10, &QPushButton::clicked, this, guarded([this] { Button10Click(); }));
    connect(Button8, &QPushButton::clicked, this, guarded([this] { Button8Click(); }));
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Lvlspieln(); }));

    TreeView1 = new QTreeWidget(Client);
    TreeView1->setGeometry(328, 24, 217, 377);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(19);
    // The handlers read episode and level numbers back out of the node texts, so these must stay
    // as they were built.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    setBaseColor(TreeView1, toolkitColor(tc::Black));
    setTextColor(TreeView1, toolkitColor(tc::Yellow));
    TreeView1->setFont(sansFont(11, true));
    // Episodes become top-level nodes and levels their children. The handlers depend on this
    // depth: a level's text gives its own number, and its episode is found through the parent.
    for (const ShippedEpisode& episode : ShippedLevelTree()) {
        auto* episodeNode = new QTreeWidgetItem(TreeView1, QStringList{episode.text});
        for (const QString& level : episode.levels) new QTreeWidgetItem(episodeNode, QStringList{level});
    }
    TreeView1->collapseAll();
    TreeView1->clearSelection();
}

// The present width is the only record of the panel's state: 552 closes to 328, and whatever other
// width opens to 552.
void TMOXELForm::PanelToggle()
{
    // The central widget has a fixed size and the window follows it.
    if (Client->width() == kWideClientWidth) {
        Client->setFixedWidth(kNarrowClientWidth);
        Button3->setText(kNarrowCaption);
    } else {
        Client->setFixedWidth(kWideClientWidth);
        Button3->setText(kWideCaption);
    }
    adjustSize();
}

void TMOXELForm::Button9Click() { TreeView1->expandAll(); }

void TMOXELForm::Button10Click() { TreeView1->collapseAll(); }

// A level node extracts one file, an episode node a whole episode after a question. The file list
// is updated at the end even after a "No" or when nothing was selected.
void TMOXELForm::Button8Click()
{
    const QTreeWidgetItem* node = selectedNode(TreeView1);
    if (node == nullptr) {
        ShowMessage(QStringLiteral("Zum Extrahieren bitte erst Level oder Episode auswählen"));
    } else if (!isEpisodeNode(node->text(0)) && node->parent() != nullptr) {
        const QString fileName =
            shippedLevelFileName(episodeNumber(node->parent()->text(0)), levelNumber(node->text(0)));
        // Told as soon as the extractor runs, without waiting for it; not when it could not start.
        if (StartProgram(GamePrograms::extractShipped(fileName))) {
            ShowMessage(QStringLiteral("Das Level wurde extrahiert und steht unter dem Namen ") + fileName +
                        QStringLiteral(" zum Editieren bereit."));
        }
    } else {
        // Also reached by a top-level node whose text does not pass as an episode, since the
        // parent test above keeps it from being taken for a level.
        const QString episode = episodeNumber(node->text(0));
        if (AskYesNo(QStringLiteral("Wirklich ?"),
                     QStringLiteral("Sie wollen gerade ALLE Levels der gewählten Episode extrahieren. Sind Sie "
                                    "wirklich sicher, daß Sie DAS wollen ???"))) {
            if (StartProgram(GamePrograms::extractShipped(shippedEpisodePattern(episode)))) {
                ShowMessage(QStringLiteral("Levels von Episode ") + episode + QStringLiteral(" wurden entpackt."));
            }
        }
    }
    // What the extractor has written by the time the message is dismissed is listed now.
    FileListBox1->Update();
}

void TMOXELForm::Lvlspieln()
{
    const QTreeWidgetItem* node = selectedNode(TreeView1);
    // The null test has to come first, and the parent test guards the parent()->text(0) below.
    if (node == nullptr || isEpisodeNode(node->text(0)) || node->parent() == nullptr) {
        ShowMessage(QStringLiteral("Zum Spielen bitte erst Level auswählen"));
        return;
    }
    // Level first, then episode: the opposite order to shippedLevelFileName above.
    StartProgram(GamePrograms::playShippedLevel(levelNumber(node->text(0)), episodeNumber(node->parent()->text(0))));
}
