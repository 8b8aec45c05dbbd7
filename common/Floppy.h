#pragma once
// The floppy drive "A:\". The program names it as the user knows it; on this system it is
// the floppy's mount point. Paths on the drive are written "A:\NAME.MAP" in what the user
// sees and are turned into local paths only when a file is opened.
#include <QString>
#include <QStringView>

inline constexpr QStringView FloppyDrive = u"A:\\";

// Whether `path` names something on the floppy drive ("A:\" and what follows).
bool isFloppyPath(const QString& path);

// The mount point of the floppy, ending with "/". Raises the standard I/O error "not ready"
// (code 21) when no floppy is mounted.
QString floppyRoot();

// The local path of `path`: "A:\SUB\X.MAP" becomes the mount point followed by "SUB/X.MAP"
// (a floppy's file system holds no backslash in a name); any other path stays as it is.
// Raises "not ready" for a path on the floppy when none is mounted.
QString localPath(const QString& path);

// How the user is shown a local path: below the mounted floppy's mount point as "A:\...",
// any other path as it is. Never raises.
QString shownPath(const QString& local);

// Tests put a directory of their own in place of the drive: it counts as a mounted floppy
// while it exists. An empty text goes back to the real drive.
void setFloppyRootForTests(const QString& dir);
