#include "common/screen/CreditsAnimation.h"

namespace CreditsAnimation {

namespace {
constexpr int Step = 3;
constexpr int ScrollUntil = 128;  // moves while the top is greater
constexpr int SlideUntil = -150;  // moves while the left is greater

constexpr quint32 PanelStep = 0x080000;  // 8 in the blue component
constexpr quint32 PanelTextStep = 8;     // 8 in the red component
constexpr quint32 PanelTop = 0xE00000;
constexpr quint32 PanelBottom = 0x100000;
}  // namespace

bool scrollUp(int& top)
{
    if (top <= ScrollUntil) return false;
    top -= Step;
    return true;
}

bool slideLeft(int& left)
{
    if (left <= SlideUntil) return false;
    left -= Step;
    return true;
}

void pulseTick(PulseColours& colours, bool& rising)
{
    if (rising) {
        colours.panel += PanelStep;
        colours.panelText -= PanelTextStep;
    }
    if (colours.panel > PanelTop) rising = false;
    if (!rising) {
        colours.panel -= PanelStep;
        colours.panelText += PanelTextStep;
    }
    if (colours.panel < PanelBottom) rising = true;
    colours.notice = rising ? NoticeRising : NoticeFalling;
}

}  // namespace CreditsAnimation
