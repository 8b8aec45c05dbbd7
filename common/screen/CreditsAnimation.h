#pragma once
// The about window's animation as plain arithmetic, so that it can be stepped without a
// window: the credits scroll up, pause, slide out to the left and start again, while the
// credits panel pulses in colour and the notice changes colour in step.
// Colours are toolkit colour numbers (blue in bits 16-23, red in bits 0-7).
#include <QtGlobal>

namespace CreditsAnimation {

// Where the credits start: at the bottom edge of the window, so that nothing shows yet.
inline constexpr int StartTop = 400;
inline constexpr int StartLeft = 16;

// One step up. Returns false, leaving `top` alone, once the credits have arrived
// (from 400 that is top 127, after 91 steps).
bool scrollUp(int& top);

// One step to the left. Returns false, leaving `left` alone, once the credits are out
// (from 16 that is left -152, after 56 steps).
bool slideLeft(int& left);

// The three colours the pulse moves.
struct PulseColours {
    quint32 panel = 0x000000;   // the credits panel's background (blue rises and falls)
    quint32 panelText = 239;    // the credits panel's text (red moves the other way)
    quint32 notice = 0x0000FF;  // the notice over the picture
};

inline constexpr quint32 NoticeRising = 0x00E8FF;   // gold
inline constexpr quint32 NoticeFalling = 0x0000FF;  // red

// One tick of the pulse: the panel's blue moves by 8 in the direction `rising`, the panel
// text's red by 8 the other way; the direction turns above blue 224 and below blue 16.
// The notice follows the direction (gold while rising, red while falling) rather than
// being added to and subtracted from, so it stays a valid colour whatever the colours
// were when the pulse was interrupted.
void pulseTick(PulseColours& colours, bool& rising);

}  // namespace CreditsAnimation
