/*
 * Copies an already opened file to a path or a device, block by block. BlockCopy takes the size
 * and reports the start, then looks up the destination path and hands everything to copyStarted.
 * That one lets openTarget choose between a work file and writing in place, moves the bytes with
 * copyBlocks and finishes with a commit or a close. Failures travel as exceptions: one raised
 * after the start has been reported closes the source and reports the end before it goes on to the
 * caller.
 */
#include "common/levels/BlockCopy.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/levels/Floppy.h"
#include "common/text/NameBytes.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

namespace {

using FileOps::Descriptor;

// Where the copy writes: a work file that takes the destination's place once complete, or
// the destination itself (a device).
struct Target {
    QByteArray destination;  // the local path that ends up holding the copy
    // At most one of workFile and inPlace is set, and which one it is decides whether the copy
    // ends with a commit or a close.
    std::optional<FileOps::WorkFile> workFile;
    Descriptor inPlace;

    int fd() const { return workFile ? workFile->fd() : inPlace.get(); }
};

// Opens a destination that is neither a plain file nor missing: a device is written in
// place; a FIFO (whose open would wait for a reader) and a directory are refused.
void openInPlace(Target& target, const FileOps::FileStatus& status)
{
    if (!status.isDevice()) throw EInOutError(IoCode::AccessDenied);
    target.inPlace = FileOps::openDeviceForWriting(target.destination);
}

// When the destination is the source, only `ontoItself` is set and `target` stays empty, so the
// caller must test the flag before it uses the target's descriptor.
void openTarget(Target& target, const QByteArray& destination, const FileOps::FileStatus& source, bool& ontoItself)
{
    const QByteArray local = FileOps::finalTarget(destination);
    const auto status = FileOps::fileStatusAt(local);
    const bool exists = status.has_value();
    // Without an existing destination this is only the source's status as a filler; each use below
    // is guarded by `exists`.
    const FileOps::FileStatus info = status.value_or(source);
    if (exists && info.identity == source.identity) {
        ontoItself = true;
        return;
    }
    target.destination = local;
    if (exists && !info.isRegular()) {
        openInPlace(target, info);
        return;
    }
    // Putting a work file in place of the old one needs no write permission on the old file
    // itself, so the read-only mark has to be tested here.
    if (exists && FileOps::isMarkedReadOnly(local, info)) throw EInOutError(IoCode::AccessDenied);
    // Nobody may read the copy whom the source did not let read it: a new file gets the
    // source's mode (less the umask); a replaced one keeps its owner, group and ACL and
    // allows at most what both it and the source allowed.
    target.workFile.emplace(local, source.permissions & 0777);
    // Access is narrowed before the first byte is written: an old file of mode 0664 and a source
    // of 0640 give 0640.
    if (exists) {
        const FileOps::FileAccess kept = FileOps::narrowedTo(FileOps::accessAt(local, info), source.permissions);
        FileOps::giveAccess(target.workFile->fd(), kept, local);
    }
}

// A file of 5000 bytes goes through as 2048, 2048 and 904 bytes; the next read returns 0 and ends
// the loop. Calls interrupted by a signal are repeated, and an error names the side it came from.
void copyBlocks(int from, const QByteArray& sourcePath, int to, const QByteArray& destinationPath)
{
    std::array<char, BlockCopyBufferSize> buffer{};
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throwIoErrorAt(errno, sourcePath);
        }
        if (n == 0) return;
        ssize_t m;
        do {
            m = ::write(to, buffer.data(), static_cast<size_t>(n));
        } while (m < 0 && errno == EINTR);
        if (m < 0) throwIoErrorAt(errno, destinationPath);
        if (m != n) throw EInOutError(IoCode::DiskFull);
    }
}

}  // namespace

QString copyStatusText(const QString& source, qint64 size, QStringView tail)
{
    return QStringLiteral("Kopieren von ") + source + QStringLiteral(" ( ") + QString::number(size) + tail.toString();
}

CopySource::CopySource(const QByteArray& local, const QString& shown, std::optional<FileOps::FileIdentity> expected)
    : m_path(shown)
{
    if (local.isEmpty()) return;
    openFile(local, expected);
}

void CopySource::openFile(const QByteArray& local, std::optional<FileOps::FileIdentity> expected)
{
    m_local = local;
    FileOps::FileStatus status;
    FileOps::Descriptor file = FileOps::openRegularForReading(local, status);
    // The identity is that of the file just opened, not of a second lookup by name. On a mismatch
    // m_file is still unset and the local descriptor goes away with the exception.
    if (expected && status.identity != *expected) throw FileOps::Refused(notTheListedFileMessage(m_path));
    m_file = std::move(file);
}

QString notTheListedFileMessage(const QString& path)
{
    return path + QStringLiteral(
                      " ist nicht mehr die Datei, die in der Liste stand: Sie wurde inzwischen ersetzt. "
                      "Es wurde nichts kopiert.");
}

qint64 CopySource::byteCount() const { return status().size; }

FileOps::FileStatus CopySource::status() const
{
    if (!m_file.isOpen()) throw EInOutError(IoCode::InvalidHandle);
    const auto status = FileOps::fileStatusOf(m_file.get());
    if (!status) throwIoErrorAt(errno, m_local);
    return *status;
}

void CopySource::close() { m_file.reset(); }

namespace {
void copyStarted(CopySource source, const QByteArray& destination, const QString& shownDestination,
                 const CopyReport& report);
}  // namespace

CopyDestination localDestination(const QByteArray& path)
{
    return {shownPath(path), [path] { return path; }};
}

CopyDestination floppyDestination(const QByteArray& name)
{
    return {FloppyDrive.toString() + shownName(name), [name] { return floppyRoot() + name; }};
}

void BlockCopy(CopySource source, const CopyDestination& destination, QStringView tail, const CopyReport& report)
{
    // Taken before the report: a source with nothing open raises here, and neither `started` nor
    // `ended` is called.
    const qint64 size = source.byteCount();
    if (report.started) report.started(copyStatusText(source.path(), size, tail));
    QByteArray local;
    try {
        local = destination.local();
    } catch (...) {
        source.close();
        if (report.ended) report.ended();
        throw;
    }
    // Kept outside the try block because copyStarted reports the end of its own failures; inside,
    // `ended` would be called twice.
    copyStarted(std::move(source), local, destination.shown, report);
}

namespace {
void copyStarted(CopySource source, const QByteArray& destination, const QString& shownDestination,
                 const CopyReport& report)
{
    Target target;
    try {
        bool ontoItself = false;
        openTarget(target, destination, source.status(), ontoItself);
        if (ontoItself) {
            source.close();
            if (report.ended) report.ended();
            if (report.ontoItself) report.ontoItself(shownDestination);
            return;
        }
        copyBlocks(source.handle(), source.localPath(), target.fd(), target.destination);
        source.close();
        if (target.workFile) {
            target.workFile->commit();
        } else if (!target.inPlace.close()) {
            // A device may report a failed write only when it is closed, so the result of the
            // close counts as part of the copy.
            throwIoErrorAt(errno, target.destination);
        }
    } catch (...) {
        source.close();
        target.workFile.reset();
        target.inPlace.reset();
        if (report.ended) report.ended();
        throw;
    }
    if (report.ended) report.ended();
}
}  // namespace
