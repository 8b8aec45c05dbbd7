#pragma once
// The program's icon, drawn for this project, in every size from 16 to 256 pixels.
#include <QIcon>
#include <QStringList>

QIcon programIcon();

// The icon's pictures, one per size: what a start-up may decode ahead (EarlyStart.h).
QStringList programIconFiles();
