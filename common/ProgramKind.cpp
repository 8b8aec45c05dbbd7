#include "common/ProgramKind.h"

#include "common/FileOps.h"
#include "common/IoError.h"
#include "common/NameBytes.h"

#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// `count` bytes at `offset`; fewer where the file ends.
QByteArray readAt(int fd, off_t offset, qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    ssize_t got;
    do {
        got = ::pread(fd, bytes.data(), static_cast<size_t>(count), offset);
    } while (got < 0 && errno == EINTR);
    bytes.truncate(got < 0 ? 0 : got);
    return bytes;
}

// An MZ file is a Windows program when the offset at 3Ch leads to a "PE\0\0" or "NE"
// header inside the file. DOS extenders (LE, LX, as DOS/4GW games use) stay DOS programs.
bool hasWindowsHeader(int fd, off_t size)
{
    if (size < 0x40) return false;
    const QByteArray offsetBytes = readAt(fd, 0x3C, 4);
    if (offsetBytes.size() != 4) return false;
    const quint32 offset = qFromLittleEndian<quint32>(offsetBytes.constData());
    if (offset < 0x40 || offset > size - 2) return false;
    const QByteArray signature = readAt(fd, static_cast<off_t>(offset), 4);
    return signature == QByteArrayLiteral("PE\0\0") || signature.startsWith("NE");
}

}  // namespace

ProgramKind classifyProgram(const QString& path)
{
    const QByteArray native = argumentBytes(path);
    FileOps::Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        // Too many open files is no property of the program: it is said as it is.
        if (errno == EMFILE || errno == ENFILE) throw EInOutError(IoCode::TooManyOpenFiles);
        return ProgramKind::NotExecutable;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ProgramKind::NotExecutable;
    const QByteArray head = readAt(file.get(), 0, 4);
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!")) {
        return ::access(native.constData(), X_OK) == 0 ? ProgramKind::Native : ProgramKind::NotExecutable;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("com")) return ProgramKind::DosCom;
    if (suffix == QLatin1String("bat")) return ProgramKind::DosBatch;
    if (suffix == QLatin1String("exe") && (head.startsWith("MZ") || head.startsWith("ZM"))) {
        return hasWindowsHeader(file.get(), info.st_size) ? ProgramKind::WindowsExe : ProgramKind::DosExe;
    }
    return ProgramKind::NotExecutable;
}
