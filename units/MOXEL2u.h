#pragma once
// The main window: the level list, the command buttons, the file information, the main
// menu and the shipped-level panel. Its module holds the state the windows share
// (MOXEL2u_state.h).
#include "units/MOXEL2u_state.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TFileListBox;
class TGroupBox;
struct FileDialogRequest;

class TMOXELForm : public QMainWindow {
    Q_OBJECT
public:
    TMOXELForm();

    // Controls of the client area.
    QWidget* Client = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Multi = nullptr;
    QFrame* Bevel1 = nullptr;
    QPushButton* Button3 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    QLabel* dat_siz = nullptr;
    QLabel* Dat_dat = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button5 = nullptr;

    // The shipped-level panel, right of x = 328.
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button4 = nullptr;
    QTreeWidget* TreeView1 = nullptr;

    // Main menu.
    QMenu* Datei1 = nullptr;
    QAction* Duke3Dstarten1 = nullptr;
    QAction* EditArt1 = nullptr;
    QAction* ExtractorfrDSO1 = nullptr;
    QAction* DukeSetup1 = nullptr;
    QAction* BuildSetup1 = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* Level1 = nullptr;
    QAction* Neu1 = nullptr;
    QAction* Editieren1 = nullptr;
    QAction* Spielen1 = nullptr;
    QAction* AufMultiplayertesten1 = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* Umbennen1 = nullptr;
    QMenu* Dateitransfer1 = nullptr;
    QAction* MAPinsDukeVerzeichniskopieren1 = nullptr;
    QAction* xport = nullptr;
    QAction* mport = nullptr;
    QAction* xporttoa = nullptr;
    QAction* Aktualisieren1 = nullptr;
    QMenu* Hilfe1 = nullptr;
    QAction* Hilfe1Key = nullptr;  // F1, which the "Hilfe" top entry carries
    QAction* Hilfe2 = nullptr;
    QAction* Info1 = nullptr;

    // Level list and current level.
    void FormCreate();
    void FormActivate();
    void FileListBox1Click();
    // Makes the file at `path` the current level, or none when it is empty, and shows it
    // on the buttons and the copy commands.
    void setCurrentLevel(const QByteArray& path);
    // The current level's file was renamed to `newPath`, or deleted (an empty path): the
    // current level, and an open multiplayer window that shows that file, follow it.
    void currentLevelMoved(const QByteArray& newPath);

    // Editor, game and tool commands.
    void Button1Click();
    void Button2Click();
    void Neu1Click();
    void Button12Click();
    void Button7Click();
    void Button11Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    // Deleting and renaming.
    void Lschen1Click();
    void Umbenennen1Click();

    // Transfer commands.
    void MAPinsDukeVerzeichniskopieren1Click();
    void xportClick();
    void xporttoaClick();
    void mportClick();

    // Shipped levels.
    void PanelToggle();
    void Button9Click();
    void Button10Click();
    void Button8Click();
    void Lvlspieln();

    // Other windows.
    void MultiClick();
    void Image1DblClick();
    void Hilfe2Click();

    // The file dialogs' settings; OpenDialog1 remembers the file last chosen.
    FileDialogRequest openDialogRequest() const;
    FileDialogRequest saveDialogRequest(const QString& initialPath) const;
    QString OpenDialog1FileName;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createShippedLevelPanel();
    void createMenu();
    void setTabOrder();
    QAction* addMenuAction(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                           void (TMOXELForm::*handler)());
};

extern TMOXELForm* MOXELForm;
