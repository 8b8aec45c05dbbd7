#pragma once
// The floppy import window: pick a level file on A:\ and copy it into the program directory.
#include "platform/Form.h"

class Timfroma : public TForm {
    Q_OBJECT
public:
    Timfroma();
};

extern Timfroma* imfroma;
