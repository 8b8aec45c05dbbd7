#pragma once
// Measures start-up: the time from the process's start until the first window is painted, and
// the peak memory once start-up is over (all windows created, the event loop running).
// Prints "<milliseconds> <peak KiB>" and ends the program.
void watchFirstPaint();
void reportWhenStartedUp();
