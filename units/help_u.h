#pragma once
// The help window: four pages about the program.
#include "platform/Form.h"

class THilfe : public TForm {
    Q_OBJECT
public:
    THilfe();
};

extern THilfe* Hilfe;
