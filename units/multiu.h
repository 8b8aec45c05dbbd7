#pragma once
// The multiplayer test window: tests the current level with simulated players on this
// computer, or over the network after writing the player count, the player name and the
// chat macros into the game's configuration files.
#include "common/GameConfig.h"
#include "platform/Form.h"

#include <QLineEdit>
#include <QSlider>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

// A track bar that reports a change as the original toolkit's did: whenever its position
// changes (by the program or by the user), and for every operation of the user even when
// that leaves the position as it was.
class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    template <class Operation>
    void userOperation(Operation&& operation);
    int m_notifications = 0;  // what the slider reported of the user's operations
};

// An edit whose maximum length limits typing only: a longer text put in by the program
// is kept whole, and the user can still shorten it.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, int typingLimit);
    // Puts in a text of any length (hides QLineEdit::setText, which would cut it).
    void setText(const QString& text);

private:
    class TypingLimit;
    int m_typingLimit;
    qsizetype m_length = 0;    // the length before the user's latest change
    bool m_settingText = false;
};

class TMultiPlay : public TForm {
    Q_OBJECT
public:
    TMultiPlay();

    QLabel* Lvlabel = nullptr;
    QLabel* Image1 = nullptr;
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

    // Page "Netzwerk".
    QWidget* TabSheet2 = nullptr;
    QLabel* Label6 = nullptr;
    TTrackBar* TrackBar2 = nullptr;
    QLabel* NetzSp = nullptr;
    QPushButton* NetzTest = nullptr;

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

    // Handlers.
    void FormCreate();
    void TrackBar1Change();
    void TrackBar2Change();
    void Button1Click();
    void NetzTestClick();
    void KIHelpClick();
    void MHelpClick();
    void Button3Click();
    void Button4Click();
    void Button2Click();

protected:
    void formShown() override;

private:
    QByteArray m_levelName;
    QByteArray m_levelPath;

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
