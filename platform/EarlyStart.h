#pragma once
// Work of the start-up that needs neither the application object nor the display, done on a
// thread of its own while the main thread connects to the display and builds the
// application: the system's font configuration is read (fontconfig parses a few dozen XML
// files before the first text can be laid out). Without it that would be done on the way to
// the first painted window, after the connection.
//
// The thread calls no Qt code: while the application object is being made, Qt's own state
// (its plugin paths among it) is not safe to read from another thread.

// Starts that thread; called once, before the application object is made.
void beginEarlyStart();

// Waits until the thread has read the font configuration and ended: called before anything
// lays out text. Without a thread, returns at once.
void finishEarlyStart();
