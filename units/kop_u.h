#pragma once
// The copy status strip: a thin, always-on-top title bar that says what is being copied
// while a level file is copied.
#include "common/levels/BlockCopy.h"
#include "platform/Form.h"

class Tkop : public TForm {
    Q_OBJECT
public:
    Tkop();

    // Puts the status text in the caption and shows the strip, drawn, before the copy goes on.
    void showStatus(const QString& statusText);
    // Hides the strip and hands the focus to the program's uppermost window that is not
    // always on top (the main window then re-reads its level list).
    void hideStatus();

    // How a copy reports to the strip; a copy onto its own source is told to the user.
    CopyReport report();
};

extern Tkop* kop;

// The copy as the transfer commands run it: with the status strip.
void BlockCopy(CopySource source, const CopyDestination& destination, QStringView tail);
