/*
 * Builds the main window and keeps the program's current level in step with what the window shows.
 * The constructor creates the controls and the menu and connects buttons, menu entries and keys to
 * the same handler methods. Selecting a list entry runs FileListBox1Click, which passes the path
 * to setCurrentLevel; that stores it in the shared LevelPath and LevelName and rewrites the
 * captions. Later commands work on these two variables, not on the list. MultiPlay, Info and Hilfe
 * are built after this window, so the handlers that use them need CreateForms to have finished.
 */
#include "units/MOXEL2u.h"

#include "common/fs/PathBytes.h"
#include "common/levels/LevelFiles.h"
#include "common/levels/ProgramDirectory.h"
#include "common/screen/FileInfoText.h"
#include "common/text/NameBytes.h"
#include "platform/AppEvents.h"
#include "platform/Button.h"
#include "platform/Dialogs.h"
#include "platform/FileListBox.h"
#include "platform/Form.h"
#include "platform/FormRoles.h"
#include "platform/GroupBox.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"
#include "platform/MapPreviewTip.h"
#include "platform/WindowOrder.h"
#include "units/froma_u.h"
#include "units/help_u.h"
#include "units/info_u.h"
#include "units/kop_u.h"
#include "units/multiu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

// Null until CreateForms has built the window, and null again after DestroyForms has deleted it.
TMOXELForm* MOXELForm = nullptr;

namespace {

// Holds the list and the button column, whose frame ends at x = 164 + 161 = 325. The shipped-level
// panel lies to the right of this width and is out of view while the client area has it.
constexpr int kClientWidth = 328;
// The list (4 + 397) and the lowest button (376 + 25) both end at y = 401, which leaves 5 pixels
// below them.
constexpr int kClientHeight = 406;

// The captions that name no level, shown until a level is chosen.
const QString kEditCaption = QStringLiteral("Level &Editieren");
const QString kPlayCaption = QStringLiteral("Level &Spielen");
const QString kCopyCaption = QStringLiteral("*Level* kopieren ...");
const QString kCopyToACaption = QStringLiteral("*Level* nach A:\\ kopieren");
const QString kSizeCaption = QStringLiteral("Dateigröße");
const QString kDateCaption = QStringLiteral("Dateidatum");

// The level's name in a caption: an ampersand in it is shown as it is, not as an accelerator.
QString quotedLevelCaption(const QString& tail)
{
    QString name = shownName(LevelName);
    // Must happen before the tail is added, whose own single ampersand has to stay an accelerator:
    // E&M with the tail " &Spielen" gives "E&&M" &Spielen, shown as "E&M" Spielen with the S
    // underlined.
    name.replace(u'&', QStringLiteral("&&"));
    return u'"' + name + u'"' + tail;
}

}  // namespace

TMOXELForm::TMOXELForm()
{
    setWindowTitle(QStringLiteral("Levrado"));
    // CustomizeWindowHint drops the default title bar buttons, so just those listed here appear.
    // There is no maximise button, which fits a window of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    markProgramWindow(this);
    createControls();
    createShippedLevelPanel();
    createMenu();
    // Has to follow createControls and createShippedLevelPanel, since it links controls of the
    // client area with those of the panel and uses their pointers.
    setTabOrder();
    // The window takes its size from its content and the user cannot drag it larger: a change of
    // Client's fixed size changes the window with it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

void TMOXELForm::createControls()
{
    Client = new QWidget(this);
    Client->setFixedSize(kClientWidth, kClientHeight);
    setBackgroundColor(Client, toolkitColor(tc::Navy));
    setTextColor(Client, toolkitColor(tc::Black));
    Client->setFont(sansFont(11, true));
    setCentralWidget(Client);

    FileListBox1 = new TFileListBox(Client);
    FileListBox1->setGeometry(6, 4, 155, 397);
    FileListBox1->setMask(QStringLiteral("*.map"));
    // Sets the directory only. The entries come with FileListBox1->Update(), which FormActivate
    // runs when the window is first activated.
    FileListBox1->setDirectoryWithoutReading(currentDirectoryBytes());
    setBaseColor(FileListBox1, toolkitColor(tc::Black));
    setTextColor(FileListBox1, toolkitColor(tc::Lime));
    FileListBox1->setFont(sansFont(11, true));
    FileListBox1->setItemHeight(13);
    installMapPreviewTip(FileListBox1);
    // The signal follows the selection, not the mouse, so moving through the list with the arrow
    // keys changes the current level too.
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, guarded([this] { FileListBox1Click(); }));
    // The first press of a double click has already selected the entry and so made it the current
    // level, which Button2Click then starts.
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, guarded([this] { Button2Click(); }));

    // Its single filter is never shown and has no effect; the list's own mask rules.
    FilterComboBox1 = new QComboBox(Client);
    FilterComboBox1->setGeometry(6, 380, 155, 21);
    FilterComboBox1->addItem(QStringLiteral("Duke3D - Levels"), QStringLiteral("*.map"));
    FilterComboBox1->setVisible(false);

    // Created before the three buttons it surrounds, because later siblings are drawn on top of
    // earlier ones.
    Bevel1 = new QFrame(Client);
    Bevel1->setGeometry(164, 4, 161, 117);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Button1 = makeButton(Client, kEditCaption, QRect(168, 8, 153, 33));
    Button1->setToolTip(QStringLiteral("Startet Build und läd das Level"));
    Button1->setFont(sansFont(12, true));
    setTextColor(Button1, toolkitColor(tc::Green));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));

    Button2 = makeButton(Client, kPlayCaption, QRect(168, 48, 153, 33));
    Button2->setToolTip(QStringLiteral("Startet Duke 3D und läd das Level, um es zu testen"));
    Button2->setFont(sansFont(12, true));
    setDefaultButton(this, Button2);
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));

    Multi = makeButton(Client, QStringLiteral("Level Multiplayer-Test"), QRect(168, 88, 152, 25));
    Multi->setToolTip(QStringLiteral("Hier kann man da Level mit virtuellen Netzwerkspielern Testen."));
    connect(Multi, &QPushButton::clicked, this, guarded([this] { MultiClick(); }));

    Button3 = makeButton(Client, QStringLiteral("Levels Extrahieren ----->"), QRect(168, 128, 153, 25));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { PanelToggle(); }));

    GroupBox1 = new TGroupBox(QStringLiteral("Dateiinfo"), Client);
    GroupBox1->setGeometry(168, 160, 153, 57);
    setTextColor(GroupBox1, toolkitColor(tc::Yellow));

    // The two labels are children of the group box, so their positions count from its corner: this
    // one lies at x = 168 + 8 = 176, y = 160 + 16 = 176 in the client area.
    dat_siz = new QLabel(kSizeCaption, GroupBox1);
    dat_siz->setGeometry(8, 16, 137, 13);
    setTextColor(dat_siz, toolkitColor(tc::Aqua));

    Dat_dat = new QLabel(kDateCaption, GroupBox1);
    Dat_dat->setGeometry(8, 32, 137, 13);
    setTextColor(Dat_dat, toolkitColor(tc::Aqua));

    Image1 = new QLabel(Client);
    Image1->setGeometry(200, 232, 97, 137);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(QStringLiteral(":/levrado/portrait.png")));
    Image1->setToolTip(QStringLiteral("Doppelklick: Informationen über Levrado"));
    // A QLabel has no double-click signal, so eventFilter picks the event out for the portrait.
    Image1->installEventFilter(this);

    Button5 = makeButton(Client, QStringLiteral("Levrado Beenden"), QRect(168, 376, 153, 25));
    Button5->setToolTip(QStringLiteral("Was passiert wohl, wenn man einen Knopf drückt, wo \"Beenden\" draufsteht ?"));
    connect(Button5, &QPushButton::clicked, this, guarded([this] { Button5Click(); }));
}

// Adds an entry that calls `handler` on this window. An empty `shortcut` gives an entry without a
// key; any other key works application-wide, also while another of the program's windows has the
// focus.
QAction* TMOXELForm::addMenuAction(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                                   void (TMOXELForm::*handler)())
{
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    connect(action, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
    return action;
}

void TMOXELForm::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setFont(sansFont(12));

    Datei1 = bar->addMenu(QStringLiteral("&Datei"));
    Duke3Dstarten1 = addMenuAction(Datei1, QStringLiteral("Duke  3D"), QKeySequence(QStringLiteral("Ctrl+D")),
                                   &TMOXELForm::Button12Click);
    EditArt1 = addMenuAction(Datei1, QStringLiteral("EditArt"), QKeySequence(QStringLiteral("Ctrl+A")),
                             &TMOXELForm::Button7Click);
    ExtractorfrDSO1 = addMenuAction(Datei1, QStringLiteral("Extractor (für DOS)"), {}, &TMOXELForm::Button11Click);
    Datei1->addSeparator();
    DukeSetup1 = addMenuAction(Datei1, QStringLiteral("Duke - Setup"), {}, &TMOXELForm::Button3Click);
    BuildSetup1 = addMenuAction(Datei1, QStringLiteral("Build - Setup"), {}, &TMOXELForm::Button4Click);
    Datei1->addSeparator();
    Beenden1 = addMenuAction(Datei1, QStringLiteral("Beenden"), QKeySequence(QStringLiteral("Ctrl+X")),
                             &TMOXELForm::Button5Click);

    Level1 = bar->addMenu(QStringLiteral("&Level"));
    Neu1 = addMenuAction(Level1, QStringLiteral("Neues Level"), QKeySequence(QStringLiteral("Ctrl+N")),
                         &TMOXELForm::Neu1Click);
    Level1->addSeparator();
    Editieren1 = addMenuAction(Level1, QStringLiteral("&Editieren"), {}, &TMOXELForm::Button1Click);
    Spielen1 = addMenuAction(Level1, QStringLiteral("&Spielen"), {}, &TMOXELForm::Button2Click);
    AufMultiplayertesten1 =
        addMenuAction(Level1, QStringLiteral("Auf Multiplayer testen"), {}, &TMOXELForm::MultiClick);
    Level1->addSeparator();
    Lschen1 = addMenuAction(Level1, QStringLiteral("Löschen"), QKeySequence(Qt::Key_Delete), &TMOXELForm::Lschen1Click);
    Umbennen1 =
        addMenuAction(Level1, QStringLiteral("Umbennen"), QKeySequence(Qt::Key_F2), &TMOXELForm::Umbenennen1Click);

    Dateitransfer1 = bar->addMenu(QStringLiteral("Datei&transfer"));
    MAPinsDukeVerzeichniskopieren1 =
        addMenuAction(Dateitransfer1, QStringLiteral(".MAP ins Duke-Verzeichnis kopieren ..."),
                      QKeySequence(Qt::Key_F9), &TMOXELForm::MAPinsDukeVerzeichniskopieren1Click);
    xport = addMenuAction(Dateitransfer1, kCopyCaption, QKeySequence(Qt::Key_F10), &TMOXELForm::xportClick);
    mport = addMenuAction(Dateitransfer1, QStringLiteral(".MAP von A:\\ kopieren ..."), QKeySequence(Qt::Key_F11),
                          &TMOXELForm::mportClick);
    xporttoa = addMenuAction(Dateitransfer1, kCopyToACaption, QKeySequence(Qt::Key_F12), &TMOXELForm::xporttoaClick);

    // A top entry with no sub-entries.
    Aktualisieren1 = bar->addAction(QStringLiteral("&Aktualisieren (F5)"));
    // Key and connection are set by hand here, because addMenuAction adds to a QMenu and this
    // entry sits directly on the bar.
    Aktualisieren1->setShortcut(QKeySequence(Qt::Key_F5));
    Aktualisieren1->setShortcutContext(Qt::ApplicationShortcut);
    connect(Aktualisieren1, &QAction::triggered, this, guarded([this] { FormActivate(); }));

    Hilfe1 = bar->addMenu(QStringLiteral("&Hilfe"));
    Hilfe2 = addMenuAction(Hilfe1, QStringLiteral("Hilfe !!!"), {}, &TMOXELForm::Hilfe2Click);
    Hilfe1->addSeparator();
    Info1 = addMenuAction(Hilfe1, QStringLiteral("Info ..."), {}, &TMOXELForm::Image1DblClick);
    // F1, carried by the "Hilfe" entry, opens the help window.
    Hilfe1Key = new QAction(this);
    Hilfe1Key->setShortcut(QKeySequence(Qt::Key_F1));
    Hilfe1Key->setShortcutContext(Qt::ApplicationShortcut);
    // The action is in no menu, and a shortcut works only when its action belongs to a widget.
    addAction(Hilfe1Key);
    connect(Hilfe1Key, &QAction::triggered, this, guarded([this] { Hilfe2Click(); }));

    // Must stay after the last action is made. The search goes down through the menu bar and its
    // menus, and a key added later would be missing from the list given to AppEvents.
    QList<QKeySequence> shortcuts;
    for (QAction* action : findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) shortcuts.append(action->shortcut());
    }
    AppEvents::instance().setMenuShortcuts(shortcuts);
}

void TMOXELForm::setTabOrder()
{
    const QList<QWidget*> order{FileListBox1, Button1, Button2, Multi, Button5, Button4, TreeView1, Button3};
    // Links neighbours pairwise, so the eight controls need seven calls; the loop stops one short
    // of the end because each step also reads order[i + 1].
    for (qsizetype i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget* notTabbed :
         {static_cast<QWidget*>(Button9), static_cast<QWidget*>(Button10), static_cast<QWidget*>(Button8)}) {
        // These buttons take the focus from a mouse click but are skipped by the Tab key.
        notTabbed->setFocusPolicy(Qt::ClickFocus);
    }
    FileListBox1->setFocus();
}

// Runs as the last step of the constructor, so ProgramDir is set before CreateForms builds the
// other windows.
void TMOXELForm::FormCreate() { ProgramDir = programDirectory(); }

// Reached from the F5 entry and from event(). It asks the list to re-read and does not itself
// touch LevelPath or LevelName.
void TMOXELForm::FormActivate() { FileListBox1->Update(); }

void TMOXELForm::FileListBox1Click()
{
    // Comes first because it sets LevelPath, which the next line reads, and because it may reset
    // the two labels that are filled afterwards.
    setCurrentLevel(FileListBox1->FileName());
    const FileFacts facts = readFileFacts(LevelPath);
    dat_siz->setText(fileSizeText(facts.size));
    // The date follows the system's locale, although the program's own texts are German.
    Dat_dat->setText(fileDateText(facts.lastWrite, QLocale::system()));
}

// Path and name are set together here so that they describe the same file; changing one of them
// elsewhere would let the captions and the commands disagree.
void TMOXELForm::setCurrentLevel(const QByteArray& path)
{
    LevelPath = path;
    LevelName = path.isEmpty() ? QByteArray() : levelNameFromPath(path);
    if (path.isEmpty()) {
        Button1->setText(kEditCaption);
        Button2->setText(kPlayCaption);
        xporttoa->setText(kCopyToACaption);
        xport->setText(kCopyCaption);
        dat_siz->setText(kSizeCaption);
        Dat_dat->setText(kDateCaption);
    } else {
        // Size and date are left alone in this branch: after a selection FileListBox1Click fills
        // them, and after a rename they keep the values read before.
        Button1->setText(quotedLevelCaption(QStringLiteral(" &Editieren")));
        Button2->setText(quotedLevelCaption(QStringLiteral(" &Spielen")));
        xporttoa->setText(quotedLevelCaption(QStringLiteral(" nach A:\\ kopieren ...")));
        xport->setText(quotedLevelCaption(QStringLiteral(" kopieren ...")));
    }
}

void TMOXELForm::currentLevelMoved(const QByteArray& newPath)
{
    // Copied before setCurrentLevel overwrites LevelPath. If a.map becomes b.map, an open
    // multiplayer window showing a.map matches the old path and moves to b.map, while one showing
    // c.map stays as it is.
    const QByteArray oldPath = LevelPath;
    setCurrentLevel(newPath);
    // A hidden multiplayer window takes the current level when it is shown next.
    if (MultiPlay->isVisible() && MultiPlay->levelPath() == oldPath) MultiPlay->showLevel(LevelName, LevelPath);
}

// Goes through closeEvent, so the button, the menu entry and the title bar's close button end the
// program in the same way.
void TMOXELForm::Button5Click() { close(); }

void TMOXELForm::MultiClick()
{
    // The level is handed over before the window is shown, so it appears with the current one. If
    // it is already open, this switches it to the current level.
    MultiPlay->showLevel(LevelName, LevelPath);
    MultiPlay->show();
}

void TMOXELForm::Image1DblClick() { bringToFront(Info); }

void TMOXELForm::Hilfe2Click() { bringToFront(Hilfe); }

bool TMOXELForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Re-read on the first activation and when the focus comes back from one of the
        // program's own windows; not after a modal box or a switch from another program.
        if (AppEvents::instance().activatedFromAnotherProgramWindow(this)) runGuarded([this] { FormActivate(); });
    }
    // The base class gets the event in either case; the re-read comes in addition to Qt's own
    // handling of the activation.
    return QMainWindow::event(event);
}

bool TMOXELForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { Image1DblClick(); });
        // Ends the handling of the double click here; other events of the portrait, such as the
        // one for its tooltip, go on to the base class.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMOXELForm::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever other windows are open.
    event->accept();
    // Accepting the event closes just this window; without quit() the event loop would run on
    // while, say, the help window is still open.
    QCoreApplication::quit();
}
