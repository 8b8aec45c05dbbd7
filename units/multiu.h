#pragma once
// The multiplayer test window: tests the current level with simulated players on this
// computer, or over the network after writing the player count, the player name and the
// chat macros into the game's configuration files.
#include "common/config/GameConfig.h"
#include "common/launch/Launcher.h"
#include "common/maps/MapPreviewText.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Picture.h"
#include "platform/TrackBar.h"

#include <QString>

#include <optional>

class MapPreviewReader;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TMultiPlay : public TForm {
    Q_OBJECT
public:
    TMultiPlay();

    QLabel* Lvlabel = nullptr;
    TPicture* Image1 = nullptr;
    QTabWidget* PageControl1 = nullptr;

    // Page "Virtuell".
    QWidget* TabSheet1 = nullptr;
    QCheckBox* KI = nullptr;
    QPushButton* KIHelp = nullptr;
    QCheckBox* monsters = nullptr;
    QPushButton* MHelp = nullptr;
    QLabel* Label8 = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    QLabel* VirSp = nullptr;
    QPushButton* Button1 = nullptr;
    // The level's deathmatch starts, below the test button (the virtual test is a deathmatch),
    // or, in red, that the page's program does not start the level.
    QLabel* VirStarts = nullptr;

    // Page "Netzwerk".
    QWidget* TabSheet2 = nullptr;
    // Every player on this computer: the network test runs here, without other computers.
    QCheckBox* AlleHier = nullptr;
    QLabel* Label6 = nullptr;
    TTrackBar* TrackBar2 = nullptr;
    QLabel* NetzSp = nullptr;
    QPushButton* NetzTest = nullptr;
    // The level's deathmatch and co-op starts (the kind of network game is chosen in the game),
    // or, in red, that the page's program does not start the level.
    QLabel* NetzStarts = nullptr;

    // Page "Seriell".
    QWidget* TabSheet3 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* SerTest = nullptr;

    QLabel* Label4 = nullptr;
    TEdit* Name = nullptr;
    QLabel* Label5 = nullptr;
    // The macro numbers "1." to "10.".
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TEdit* Edit4 = nullptr;
    TEdit* Edit5 = nullptr;
    TEdit* Edit6 = nullptr;
    TEdit* Edit7 = nullptr;
    TEdit* Edit8 = nullptr;
    TEdit* Edit9 = nullptr;
    TEdit* Edit10 = nullptr;
    QPushButton* Button2 = nullptr;

    // The level the tests start with: shown in Lvlabel, named by its bytes, and the file
    // the user picked for it.
    void showLevel(const QByteArray& levelName, const QByteArray& levelPath);
    const QByteArray& levelPath() const { return m_levelPath; }

    // Handlers.
    void FormCreate();
    void TrackBar1Change();
    void TrackBar2Change();
    void Button1Click();
    void NetzTestClick();
    // The network test with every player on this computer (AlleHier checked).
    void localNetworkTest(const MacroTexts& macros);
    void KIHelpClick();
    void MHelpClick();
    void Button3Click();
    void Button4Click();
    void Button2Click();

protected:
    void formShown() override;
    // Coming back to the window (from the editor, say) reads the level's starts again if its
    // file has changed.
    bool event(QEvent* event) override;

private:
    QByteArray m_levelName;
    QByteArray m_levelPath;
    // The starts of the level's file, read in the background as the level list's tip reads
    // it; none while it is read, and for no level or no readable one.
    std::optional<MapStarts> m_starts;
    MapPreviewReader* m_startsReader = nullptr;
    // The games the pages' programs start (the game on "Virtuell", the network launcher on
    // "Netzwerk"), told when the starts are read.
    StartedGame m_virtualGame = StartedGame::Dos;
    StartedGame m_networkGame = StartedGame::Dos;

    void readStarts();
    void startsRead(const QByteArray& path, const std::optional<MapStarts>& starts);
    // Shows the starts below both test buttons, red where the players outnumber them, or in
    // their place, in red, that the page's program does not start the level.
    void showStarts();

    void createControls();
    void createVirtualPage();
    void createNetworkPage();
    void createSerialPage();
    void createMacroEdits();
    void setTabOrder();
};

extern TMultiPlay* MultiPlay;

// State of the window's module.
namespace multiu {
// The values read from the configuration files on each showing.
extern ::NetSettings NetSettings;
// The player count, set from the files on showing and by either track bar.
extern int PlayerCount;
// The first character of the player count in decimal.
extern QString PlayerCountText;
}  // namespace multiu
