#pragma once
// Names resolved without regard to letter case, as the game's original file system did.
// Paths are the file system's bytes.
#include <QByteArray>

// The name of the file in `dir` (empty: the current directory) that equals `name` without
// regard to case, as the file system spells it; `name` itself when there is none (an exact
// match wins, so of two names that differ only in case the one asked for is taken).
QByteArray resolveNameIgnoringCase(const QByteArray& dir, const QByteArray& name);
