#pragma once
// The about window: two pictures, a notice, and credits that scroll up into view, pause,
// slide out to the left and start again, while the "C r e d i t s" panel pulses in colour.
#include "common/screen/CreditsAnimation.h"
#include "platform/Form.h"
#include "platform/Picture.h"

#include <QList>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

class TInfo : public TForm {
    Q_OBJECT
public:
    TInfo();

    TPicture* Image1 = nullptr;
    TPicture* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Panel2 = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;  // scroll up
    QTimer* Timer2 = nullptr;  // slide left
    QTimer* Timer3 = nullptr;  // the pause between the two
    QTimer* Timer4 = nullptr;  // colour pulse

    // The direction of the colour pulse.
    bool PulseRising = false;

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Button1Click();

    // The colours the pulse has reached (they carry over between showings).
    const CreditsAnimation::PulseColours& pulseColours() const { return m_colours; }

protected:
    void formShown() override;
    // A close request from the system ends the animation as the OK button does.
    void closeEvent(QCloseEvent* event) override;
    // Minimised, the animation pauses; restored, it goes on where it stopped.
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void applyColours();
    void stopAnimation();

    CreditsAnimation::PulseColours m_colours;
    QList<QTimer*> m_paused;  // the timers that ran when the window was minimised
};

extern TInfo* Info;
