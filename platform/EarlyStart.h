#pragma once
// Work of the start-up that needs neither the application object nor the display, done on a
// thread of its own while the main thread connects to the display and builds the
// application: the system's font configuration is read (fontconfig parses a few dozen XML
// files before the first text can be laid out) and the pictures the main window shows first
// are decoded. Without it both would be done, one after the other, on the way to the first
// painted window.
#include <QImage>
#include <QString>
#include <QStringList>

// Starts that thread; called once, before the application object is made. `pictures` are
// resource paths; their resources must be registered already.
void beginEarlyStart(const QStringList& pictures);

// Waits until the thread has read the font configuration and ended: called before anything
// lays out text. Without a thread, returns at once.
void finishEarlyStart();

// The picture at `file`: the thread's decoding (waited for if it is still at it, and handed
// over: a second call decodes again), or, for a picture the thread was not given, decoded now.
QImage earlyPicture(const QString& file);
