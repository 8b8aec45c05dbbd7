#pragma once
// The game's configuration files are 8-bit text in the Windows code page 1252. Decoding
// is lossless: the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 control characters of the same value, so that every byte sequence
// decodes and encodes back to itself.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

QString decodeCp1252(QByteArrayView bytes);

// The bytes of `text`, or nothing when it holds a character the code page cannot hold.
std::optional<QByteArray> encodeCp1252(QStringView text);

// The position of the first character of `text` that the code page cannot hold, or -1.
// A surrogate pair counts as one character at the position of its first half.
qsizetype firstCharacterNotInCp1252(QStringView text);
