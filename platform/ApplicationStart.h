#pragma once
// Creating the application object, which connects to the display. Without a display Qt
// would end the program with its own English message and an abort; instead the user reads
// a German message on standard error, and the program ends with status 1.
#include <QApplication>

#include <memory>

// Creates the application object for `argc` and `argv` (`argc` must outlive it). Qt's messages
// while it starts are held back: passed on as Qt would print them once it has started, or,
// when no platform plugin can start, replaced by the German message naming `programName`.
std::unique_ptr<QApplication> startApplication(int& argc, char** argv, const char* programName);
