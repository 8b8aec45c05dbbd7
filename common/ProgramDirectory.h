#pragma once
// The program's own directory, where the copy commands put their files.
#include <QString>

// The directory of the path the program was started through, with "/" (see the definition).
QString programDirectory();
