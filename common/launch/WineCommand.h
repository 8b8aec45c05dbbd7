#pragma once
// Running a Windows program through Wine: the program's Linux path first, then the
// parameter text's arguments with paths under the current directory in their Z:\ form.
// What Windows cannot take (a directory Wine cannot start a program in, a file name
// Windows cannot hold) is found here, before anything starts.
#include <QByteArray>
#include <QList>
#include <QString>

// How Wine is to be started for a Windows program, or why it is not.
struct WineCall {
    QList<QByteArray> arguments;  // Wine's command line
    QString problem;              // when not empty: the message to show instead of starting
};

// The Wine command line for the Windows program at `programPath` (found for the program
// text `program`) with `parameters`, started in `currentDir`; paths are the file system's
// bytes.
WineCall wineCall(const QString& program, const QByteArray& programPath, const QString& parameters,
                  const QByteArray& currentDir);
