/*
 * Carries file names through QString and back without losing bytes that are not UTF-8.
 * argumentText walks the bytes sequence by sequence, decoding valid ones and turning a refused
 * byte into a lone low surrogate; argumentBytes finds those lone units and restores the bytes.
 * This works only because the validity test refuses encoded surrogates, so decoded text cannot
 * contain a lone one.
 */
#include "common/text/NameBytes.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Added to the byte itself: Latin-1 "ü", 0xFC, becomes U+DCFC.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    // Reads without a bounds check, so `at` must lie inside `bytes`.
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name counts as invalid, which also keeps the loop below
    // from reading past the end.
    if (at + length > bytes.size()) return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, E0 80 80 gives 0, below the 0x800 a three-byte form needs, and ED A0 80 gives
    // the surrogate 0xD800.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

QString shownName(QByteArrayView name) { return QFile::decodeName(name.toByteArray()); }

QString argumentText(QByteArrayView name)
{
    QString text;
    text.reserve(name.size());
    qsizetype at = 0;
    while (at < name.size()) {
        const qsizetype length = utf8SequenceAt(name, at);
        if (length == 0) {
            text.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(name[at]))));
            // Moves on by a single byte, so a valid sequence starting right after a bad byte is
            // still recognised.
            ++at;
        } else {
            text.append(QString::fromUtf8(name.sliced(at, length)));
            at += length;
        }
    }
    return text;
}

QByteArray argumentBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    // Converts the ordinary text gathered since the last escaped byte; adjacent escapes leave
    // nothing between them.
    const auto flush = [&](qsizetype end) {
        if (end > start) bytes += text.sliced(start, end - start).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A low surrogate after a high one belongs to a real character and must stay with it:
        // U+1F4FC is D83D DCFC, whose second half would otherwise be read as the byte 0xFC.
        const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
                             (i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode()));
        if (!escaped) continue;
        flush(i);
        bytes += static_cast<char>(unit - kEscapeBase);
        start = i + 1;
    }
    flush(text.size());
    return bytes;
}
