#pragma once
// The multiplayer test window: virtual and network tests of the current level.
#include "platform/Form.h"

class QLabel;

class TMultiPlay : public TForm {
    Q_OBJECT
public:
    TMultiPlay();

    QLabel* Lvlabel = nullptr;
};

extern TMultiPlay* MultiPlay;
