#pragma once
// The copy status strip: a title bar that tells what is being copied.
#include "platform/Form.h"

class Tkop : public TForm {
    Q_OBJECT
public:
    Tkop();
};

extern Tkop* kop;
