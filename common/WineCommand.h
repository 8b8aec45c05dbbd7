#pragma once
// Running a Windows program through Wine: the program's Linux path first, then the
// parameter text's arguments with paths under the current directory in their Z:\ form.
// What Windows cannot take (a directory Wine cannot start a program in, a file name
// Windows cannot hold) is found here, before anything starts.
#include <QString>
#include <QStringList>

// How Wine is to be started for a Windows program, or why it is not.
struct WineCall {
    QStringList arguments;  // Wine's command line
    QString problem;        // when not empty: the message to show instead of starting
};

// The Wine command line for the Windows program at `programPath` (found for the program
// text `program`) with `parameters`, started in `currentDir`.
WineCall wineCall(const QString& program, const QString& programPath, const QString& parameters,
                  const QString& currentDir);
