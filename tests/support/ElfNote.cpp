/*
 * Lays out a small ELF image in memory: a 64-byte file header, one 56-byte program header and,
 * straight after them at offset 120, one note. Numbers are written little-endian at fixed offsets
 * into zero-filled arrays, so a field not written stays 0.
 */
#include "ElfNote.h"

#include <QtEndian>

namespace {

template <typename T>
void put(QByteArray& bytes, qsizetype at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4 != 0) bytes.append('\0');
    return bytes;
}

}  // namespace

QByteArray elfWithNote(const QByteArray& name, const QByteArray& description, quint32 segmentType)
{
    constexpr qsizetype kHeader = 64, kProgramHeader = 56;
    QByteArray note(12, '\0');
    // The two sizes count the closing NUL but not the padding: a 5-byte name is entered as 6 and
    // takes up 8 bytes.
    put<quint32>(note, 0, quint32(name.size() + 1));
    put<quint32>(note, 4, quint32(description.size() + 1));
    put<quint32>(note, 8, 1);
    note += padded(name + '\0') + padded(description + '\0');

    QByteArray bytes(kHeader + kProgramHeader, '\0');
    bytes.replace(0, 7,
                  QByteArray("\x7f"
                             "ELF\x02\x01\x01",
                             7));
    put<quint16>(bytes, 16, 2);   // a program
    put<quint16>(bytes, 18, 62);  // x86-64
    put<quint32>(bytes, 20, 1);
    put<quint64>(bytes, 32, kHeader);  // the program headers follow the header
    put<quint16>(bytes, 52, kHeader);
    put<quint16>(bytes, 54, kProgramHeader);
    put<quint16>(bytes, 56, 1);
    put<quint32>(bytes, kHeader, segmentType);
    put<quint32>(bytes, kHeader + 4, 4);  // readable
    // bytes is still 120 long here, which is the note's offset; the note is joined on at the
    // return.
    put<quint64>(bytes, kHeader + 8, quint64(bytes.size()));
    put<quint64>(bytes, kHeader + 32, quint64(note.size()));
    put<quint64>(bytes, kHeader + 40, quint64(note.size()));
    put<quint64>(bytes, kHeader + 48, 4);
    return bytes + note;
}
