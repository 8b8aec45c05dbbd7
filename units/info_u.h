#pragma once
// The about window with its animated credits.
#include "platform/Form.h"

class TInfo : public TForm {
    Q_OBJECT
public:
    TInfo();
};

extern TInfo* Info;
