/*
 * Turns errno values into the program's I/O codes and raises them as exceptions with a German
 * text. The throwing functions all rely on ioCodeFromErrno and differ in how they treat a missing
 * directory or an unwritable folder. The exception keeps code and detail, from which message()
 * builds the text again.
 */
#include "common/fs/IoError.h"

#include "common/fs/FileStatus.h"

#include <cerrno>

EInOutError::EInOutError(int code) : std::runtime_error(ioErrorMessage(code).toStdString()), m_code(code) {}

EInOutError::EInOutError(int code, const QString& detail)
    : std::runtime_error((ioErrorMessage(code) + QStringLiteral(". ") + detail).toStdString()),
      m_code(code),
      m_detail(detail)
{
}

QString EInOutError::message() const
{
    return m_detail.isEmpty() ? ioErrorMessage(m_code) : ioErrorMessage(m_code) + QStringLiteral(". ") + m_detail;
}

QString ioErrorMessage(int code)
{
    switch (code) {
    case 2: return QStringLiteral("Datei nicht gefunden");
    case 3: return QStringLiteral("Ungültiger Dateiname");
    case 4: return QStringLiteral("Zu viele geöffnete Dateien");
    case 5: return QStringLiteral("Dateizugriff verweigert");
    case 100: return QStringLiteral("Versuch hinter dem Dateiende zu lesen");
    case 101: return QStringLiteral("Zu wenig Speicherplatz");
    case 106: return QStringLiteral("Ungültige numerische Eingabe");
    // A code without a text of its own shows its number: 19 gives "E/A-Fehler 19".
    default: return QStringLiteral("E/A-Fehler %1").arg(code);
    }
}

int ioCodeFromErrno(int err, const QByteArray& path)
{
    switch (err) {
    case ENOENT: break;
    case ENOTDIR: return IoCode::PathNotFound;
    case EMFILE:
    case ENFILE: return IoCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return IoCode::AccessDenied;
    case EROFS: return IoCode::WriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return IoCode::DiskFull;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV: return IoCode::NotReady;
    // EIO, which is 5 on Linux, becomes 1005 and is not mistaken for AccessDenied.
    default: return 1000 + err;  // a code of its own, kept apart from the table's codes
    }
    // Only ENOENT gets here. A missing "/a/b.txt" gives FileNotFound when "/a" is a directory,
    // otherwise PathNotFound; a bare name gives FileNotFound without asking the disk.
    if (path.isEmpty()) return IoCode::FileNotFound;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return IoCode::FileNotFound;
    const QByteArray dir = slash == 0 ? QByteArray("/") : path.left(slash);
    return FileOps::isDirectory(dir) ? IoCode::FileNotFound : IoCode::PathNotFound;
}

void throwIoErrorAt(int err, const QByteArray& path) { throw EInOutError(ioCodeFromErrno(err, path)); }

void throwDirectoryError(int err, const QByteArray& dir)
{
    // For a missing directory whose parent exists, ioCodeFromErrno would answer FileNotFound.
    throw EInOutError(err == ENOENT ? IoCode::PathNotFound : ioCodeFromErrno(err, dir));
}

void throwFolderError(int err, const QByteArray& path, const QString& shownFolder)
{
    const int code = ioCodeFromErrno(err, path);
    // Other failures, such as a full disk, say nothing about write permission, so the folder is
    // not named.
    if (code != IoCode::AccessDenied && code != IoCode::WriteProtected) throw EInOutError(code);
    throw EInOutError(code, QStringLiteral("In den Ordner %1 kann nicht geschrieben werden").arg(shownFolder));
}

QString withClosingFullStop(const QString& message)
{
    // A letter or "?" gets a full stop, while "!", ")" and "." do not. back() needs a character,
    // hence the check for empty first.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}
