#pragma once
// File names are the file system's bytes, which need not be valid UTF-8 (names from old
// floppies and CDs are often Latin-1). They are carried as bytes, shown as well as the
// screen can show them, and put into a started program's parameter text without loss.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How a name is shown: decoded as the system decodes file names; a byte that is not UTF-8
// shows as a replacement character. Never used to reach the file again.
QString shownName(QByteArrayView name);

// A name inside a parameter text: valid UTF-8 decodes as usual, and each byte that is not
// UTF-8 becomes a code unit of its own (U+DC80 to U+DCFF, which no decoded text holds), so
// that argumentBytes() gives back exactly the bytes.
QString argumentText(QByteArrayView name);
// The bytes of a parameter text's argument: the inverse of argumentText().
QByteArray argumentBytes(QStringView text);
