#pragma once
// Measures start-up: from the process's start to the first paint of a window, and the
// peak memory at that moment. Prints "<milliseconds> <peak KiB>" and ends the program.
class QWidget;
void reportWhenPainted(QWidget* window);
