#pragma once
// A running program's mark on a private folder of its own: a file that the program holds
// locked while it runs, so that a folder is stale exactly when its mark's lock can be taken.
#include "common/fs/FileRead.h"

#include <QByteArray>

namespace FileOps {

// The mark's name in the folder. The lock is an open file lock, which the system drops when
// the program ends, however it ends, and which holds across PID namespaces sharing the folder.
inline constexpr char kHeldMarkName[] = "levrado.lock";

// Puts the mark into `dir` (a folder the program has just made) and locks it: the lock is
// taken before the mark gets its name, so nobody sees the mark unlocked while the program
// runs. The lock lasts while the descriptor stays open (it is not handed to started
// programs). An unopened descriptor when the mark cannot be made.
Descriptor placeHeldMark(const QByteArray& dir);

// A private folder of the running program in the system's directory for temporary files
// (see createPrivateDirectory), carrying the held mark from its making.
struct MarkedFolder {
    QByteArray path;  // empty when no such folder could be made (errno says why)
    Descriptor mark;  // held while this object lives
};
// Makes it, named `prefix` and six random characters; a folder whose mark cannot be placed is
// removed again, so that no folder is left that a later start could not recognise.
MarkedFolder createMarkedPrivateFolder(const QByteArray& prefix);

// Removes the folder `path` when it is a stale private folder: a real folder (not a link) of
// the running user holding the mark as a regular file of that user whose lock can be taken.
// A folder without the mark, or whose mark someone holds, is left alone. True when removed.
bool removeIfStaleMarkedFolder(const QByteArray& path);

}  // namespace FileOps
