#pragma once
// The standard I/O error: what every failing file operation raises. Handlers let it
// pass; the event loop's guard shows its message in the standard error box.
#include <QByteArray>
#include <QString>

#include <stdexcept>

// Codes met in this program (the original platform's file error codes).
namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidHandle = 6;
inline constexpr int WriteProtected = 19;
inline constexpr int NotReady = 21;
inline constexpr int DiskFull = 112;
}  // namespace IoCode

class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int code);
    // The same with a sentence of its own after the code's text, such as which folder could
    // not be written.
    EInOutError(int code, const QString& detail);
    int code() const { return m_code; }
    QString message() const;

private:
    int m_code;
    QString m_detail;
};

// The message text for an error code, as the run-time library words it.
QString ioErrorMessage(int code);

// Maps an errno value onto the error codes above. `path` (the file system's bytes) names
// the file the failing call was about; a missing file whose directory is missing too gives
// PathNotFound.
int ioCodeFromErrno(int err, const QByteArray& path = QByteArray());

// Raises the standard I/O error for an errno value.
[[noreturn]] void throwIoErrorAt(int err, const QByteArray& path = QByteArray());

// The same for a directory that is to be entered or read: a missing one is a missing path.
[[noreturn]] void throwDirectoryError(int err, const QByteArray& dir);

// The same for a new file `path` that cannot be created in its folder: the message names the
// folder (`shownFolder`, as the user is shown it) when the folder is not writable
// (write-protected, or access denied).
[[noreturn]] void throwFolderError(int err, const QByteArray& path, const QString& shownFolder);

// The standard error box's text rule: a full stop is appended when the message's last
// character has a code above that of a full stop.
QString withClosingFullStop(const QString& message);
