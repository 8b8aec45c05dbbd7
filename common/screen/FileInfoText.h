#pragma once
// The texts of the main window's file information box.
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

// "10240 byte"
QString fileSizeText(qint64 size);

// The last-write time at two-second resolution (seconds rounded down to even), written as
// the locale's short date, a blank and its long time; the time is left out at midnight.
QString fileDateText(const QDateTime& lastWrite, const QLocale& locale);

// Size in bytes and last-write time of a file, opened for reading only and closed again.
// Raises the standard I/O error when the file cannot be opened.
struct FileFacts {
    qint64 size = 0;
    QDateTime lastWrite;
};
FileFacts readFileFacts(const QByteArray& path);
