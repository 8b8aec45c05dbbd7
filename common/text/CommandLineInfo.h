#pragma once
// The one command-line convention Levrado keeps: `--help` and `--version` print a short
// German text and end the program before any window opens. Every other argument is left
// alone, Qt's own options included.
#include <QByteArray>

#include <optional>

// The text to print for the first `--help` or `--version` among the arguments (argv[1]
// onwards), as UTF-8; nothing when neither is there and the program is to run.
std::optional<QByteArray> commandLineInfo(int argc, const char* const* argv);
