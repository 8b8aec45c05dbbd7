#pragma once
// The program's icon, drawn for this project, in every size from 16 to 256 pixels.
#include <QIcon>

QIcon programIcon();
