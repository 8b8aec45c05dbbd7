#pragma once
// The program's own directory, where the copy commands put their files.
#include <QByteArray>
#include <QByteArrayView>

// The program directory as the file system's bytes, ending with "/" (see the definition).
// Worked out at the first call, which start-up makes before the level list has moved the
// current directory anywhere.
QByteArray programDirectory();

// The rule itself: `argumentZero` is the program's argv[0], `startedThrough` the path the
// system started it through (AT_EXECFN), `startDirectory` the directory it was started in.
QByteArray programDirectoryFor(QByteArrayView argumentZero, QByteArrayView startedThrough,
                               const QByteArray& startDirectory);
