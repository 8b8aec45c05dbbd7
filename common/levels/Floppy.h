#pragma once
// The floppy drive "A:\". The program names it as the user knows it; on this system it is
// the floppy's mount point. Paths below the screen are the file system's bytes; "A:\" is
// only what the user is shown.
#include <QByteArray>
#include <QString>
#include <QStringView>

inline constexpr QStringView FloppyDrive = u"A:\\";

// The mount point of the floppy, ending with "/". Raises the standard I/O error "not ready"
// (code 21) when no floppy is mounted.
QByteArray floppyRoot();

// How the user is shown a local path: below the mounted floppy's mount point as "A:\...",
// any other path as it is (see shownName). Never raises.
QString shownPath(const QByteArray& local);

// Tests put a directory of their own in place of the drive: it counts as a mounted floppy
// while it exists. An empty path goes back to the real drive.
void setFloppyRootForTests(const QByteArray& dir);
