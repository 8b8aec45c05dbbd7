/*
 * Looks up a configuration file's name in a directory, ignoring letter case.
 */
#include "common/config/GameFiles.h"

#include "common/fs/NameCase.h"

QByteArray gameFileName(const QByteArray& dir, const char* name) { return resolveNameIgnoringCase(dir, name); }
