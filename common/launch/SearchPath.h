#pragma once
// The one search along a PATH-style list ("dir:dir:…"), as the shell does it. Paths are the
// file system's bytes.
#include <QByteArray>

// The first executable regular file named `name` along `searchPath`, made absolute (a
// relative entry counts from the current directory); nothing when there is none. Empty
// entries are passed over, so an empty list finds nothing.
QByteArray findOnSearchPath(const QByteArray& name, const QByteArray& searchPath);
