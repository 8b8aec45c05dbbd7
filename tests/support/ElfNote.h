#pragma once
// A small ELF file (64-bit, little-endian) whose one program header points at one note, for
// the tests of Levrado's file mark: as a program of Levrado's carries it, or with the same
// bytes where no program header lists them as notes.
#include <QByteArray>

// `segmentType` 4 is PT_NOTE; 1 (PT_LOAD) leaves the note's bytes unlisted as notes.
QByteArray elfWithNote(const QByteArray& name, const QByteArray& description, quint32 segmentType = 4);
