#pragma once
// Copying a level file byte for byte in blocks of 2048 bytes. The copy needs no window:
// whoever shows its progress (the status strip) is told through a CopyReport.
#include "common/fs/FileOps.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

inline constexpr qsizetype BlockCopyBufferSize = 2048;

// The endings of the status text, one for each kind of destination.
namespace CopyTail {
inline constexpr QStringView IntoProgramDir = u" Bytes ) ins Duke3D-Verzeichnis...";
inline constexpr QStringView ToFloppy = u" Bytes ) nach A:\\...";
inline constexpr QStringView ToChosenPlace = u" Bytes )...";
}  // namespace CopyTail

// "Kopieren von " + source + " ( " + size + tail.
QString copyStatusText(const QString& source, qint64 size, QStringView tail);

// What a copy tells the one who shows it. Any member may be left empty.
struct CopyReport {
    // The copy is about to create the destination; `statusText` says what is copied.
    std::function<void(const QString& statusText)> started;
    // The copy is over, done or failed, after it had started.
    std::function<void()> ended;
    // The destination is the source itself (the same file, however named): nothing was
    // copied. Comes after `ended`.
    std::function<void(const QString& destination)> ontoItself;
};

// A source file opened for reading only: the first step of a copy, for callers that must
// do something between opening the source and copying it. An empty path opens nothing;
// such a copy then fails when it takes the size ("E/A-Fehler 6"). Closed when destroyed.
class CopySource {
public:
    // The file at the local path `local` (the file system's bytes); `shown` is how the
    // status text names it. Raises the standard I/O error when the file cannot be opened
    // for reading, or is a directory. With an `expected` identity (the file a list showed),
    // a file that turns out to be another (the name was given to another file or a link
    // meanwhile) is refused: FileOps::Refused with notTheListedFileMessage.
    CopySource(const QByteArray& local, const QString& shown,
               std::optional<FileOps::FileIdentity> expected = std::nullopt);
    CopySource(CopySource&& other) noexcept = default;
    CopySource& operator=(CopySource&&) = delete;
    CopySource(const CopySource&) = delete;
    CopySource& operator=(const CopySource&) = delete;

    // The path as the user is shown it.
    const QString& path() const { return m_path; }
    // The local path opened.
    const QByteArray& localPath() const { return m_local; }
    // Size in bytes; raises the standard I/O error when nothing is open.
    qint64 byteCount() const;
    // Kind, size, permissions and identity of the file opened; the same error when nothing is.
    FileOps::FileStatus status() const;
    int handle() const { return m_file.get(); }
    void close();

private:
    void openFile(const QByteArray& local, std::optional<FileOps::FileIdentity> expected);

    QString m_path;
    QByteArray m_local;
    FileOps::Descriptor m_file;
};

// Why a source with an expected identity is refused; `path` as the caller named it.
QString notTheListedFileMessage(const QString& path);

// Copies `source` to `destination`. In order: open the source, take its size, report the
// start with the status text, create the destination, copy in blocks, close the source and
// then the destination, report the end.
//
// A failure raises the standard I/O error after closing both files. The source must be a
// regular file. An existing destination that is a plain file (or a missing one) is written
// beside it and put into place only when complete (see FileOps::WorkFile), so a failure
// leaves the old file as it was and nothing half-written behind; a device is written in
// place; a FIFO or a directory is refused. A destination that is a link stays a link and
// its target gets the copy. A write that stores fewer bytes than it was handed counts as
// a full disk. Nothing waits for a FIFO or a device to open.
//
// A new destination gets the source's mode less the umask. A replaced one keeps its owner,
// group and ACL, its mode being its old one intersected with the source's; where the
// running user may not keep its owner or group, FileOps::Refused is raised before the
// destination is touched.
//
// The destination is given as the file system's bytes: how it is shown, and its local path,
// which is looked up once the copy has started (a floppy that is not ready fails then).
struct CopyDestination {
    QString shown;
    std::function<QByteArray()> local;
};
// A local path; no drive letter or backslash is read in it.
CopyDestination localDestination(const QByteArray& path);
// The file named `name` on the floppy "A:": the name is one file name in the floppy's
// top directory whatever characters it holds (a backslash is a character like any other).
CopyDestination floppyDestination(const QByteArray& name);
// `report.ontoItself` is told the destination's shown text.
void BlockCopy(CopySource source, const CopyDestination& destination, QStringView tail, const CopyReport& report);
