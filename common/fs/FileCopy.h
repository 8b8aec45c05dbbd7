#pragma once
// Copying a file's contents from one open file to another without ever holding more than a
// block of it: only the parts that hold data are copied, so a hole of a sparse file (a save
// of 1 GB that holds a few megabytes) stays a hole in the copy and costs neither memory nor
// disk. Where the system can copy between the two files by itself (copy_file_range, which
// may share the blocks on file systems that clone), it does; otherwise, and where it refuses
// (another file system, no support), blocks are read and written.
#include <QByteArray>

namespace FileOps {

// Copies the contents of the open regular file `from` to the open, empty file `to`, which
// then has the same length. Raises the standard I/O error naming `fromPath` for a failed
// read and `toPath` for a failed write.
void copyContents(int from, const QByteArray& fromPath, int to, const QByteArray& toPath);

// Tests take the way of reading and writing blocks through this seam: false never asks the
// system to copy by itself; true goes back to normal.
void setSystemCopyForTests(bool allowed);

}  // namespace FileOps
