/*
 * Converts between code page 1252 bytes and UTF-16, one byte to one code unit in both directions.
 * A table covers 0x80 to 0x9F; outside that range byte and code unit have the same value. Encoding
 * and the search for an unencodable character both go through encodeUnit, so they agree on what
 * fits.
 */
#include "common/text/Cp1252.h"

#include <array>

namespace {

// 0x80 to 0x9F; the unassigned bytes keep their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<char> encodeUnit(char16_t unit)
{
    // U+0080 to U+009F must not pass here: U+0080 has no byte, since 0x80 stands for U+20AC, while
    // U+0081 is found in the table at index 1 and gives 0x81.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

std::optional<QByteArray> encodeCp1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const std::optional<char> byte = encodeUnit(ch.unicode());
        // One character that does not fit discards the whole result, so a caller never gets a
        // shortened text.
        if (!byte) return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

qsizetype firstCharacterNotInCp1252(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!encodeUnit(text[i].unicode())) return i;
    }
    return -1;
}
