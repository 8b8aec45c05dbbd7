#pragma once
// What DOS (in DOSBox) and Windows (in Wine) can be handed as a file name or a directory:
// names those systems open as devices, names Windows cannot hold, and directories that
// DOSBox or Wine would not take as the one literal path they are.
#include <QString>

// The longest directory, in bytes, that DOSBox 0.74 mounts: it keeps "local directory "
// followed by the directory and a "/" in a text of 256 bytes, and aborts on more.
inline constexpr qsizetype MaxDosBoxMountBytes = 238;

// Whether DOS or Windows opens a device instead of a file of this name, whatever its
// extension and letter case: CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9, CLOCK$, and the
// devices DOSBox adds itself (EMMXXXX0 for expanded memory, MSCD001 for its CD-ROM driver).
bool isReservedDeviceName(const QString& name);

// Whether `text` holds a control character (U+0000–U+001F or U+007F).
bool hasControlCharacter(const QString& text);

// Whether Windows can hold a file of this name: none of \ / : * ? " < > |, no control
// character, no blank or dot at the end, no device name.
bool isWindowsFileName(const QString& name);

// The characters of a directory path with which Wine cannot start a program there
// (" * ? < > | and control characters), each once; empty when there are none.
QString unusableWineDirectoryCharacters(const QString& dir);

// The messages for what DOS, DOSBox, Windows and Wine cannot take.
QString reservedDeviceNameMessage(const QString& program, const QString& name);
QString notLiteralPathMessage(const QString& program, const QString& dir);
QString mountPathTooLongMessage(const QString& program, const QString& dir, qsizetype bytes);
QString notWindowsFileNameMessage(const QString& program, const QString& name);
QString controlCharacterForWindowsMessage(const QString& program);
QString unusableWineDirectoryMessage(const QString& program, const QString& dir, const QString& characters);
// Wine turns a path into a Windows one through its UTF-8 text: a directory or file name that
// is not valid UTF-8 (Latin-1 from an old floppy, say) does not survive the turn.
QString notUtf8ForWineMessage(const QString& program, const QString& path);
