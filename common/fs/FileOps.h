#pragma once
// The file module's whole face, for code that uses several of its parts: what a path names
// (FileStatus), reading (FileRead), changing the disk (FileReplace), copying a file's
// contents (FileCopy), who may use a file (FileAccess) and a running program's mark on its
// own folder (HeldMark). Every question to the disk about a path and every change of it goes
// through these; nothing else calls the system for them.
#include "common/fs/FileAccess.h"
#include "common/fs/FileCopy.h"
#include "common/fs/FileRead.h"
#include "common/fs/FileReplace.h"
#include "common/fs/FileStatus.h"
#include "common/fs/HeldMark.h"
