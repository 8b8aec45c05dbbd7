#include "common/launch/ProgramKind.h"

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"

#include <QtEndian>

namespace {

using FileOps::readAt;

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

ProgramKind classifyProgram(const QByteArray& path)
{
    FileOps::FileHead opened;
    try {
        opened = FileOps::readHead(path, 4);
    } catch (const EInOutError& error) {
        // Too many open files is no property of the program: it is said as it is.
        if (error.code() == IoCode::TooManyOpenFiles) throw;
        return ProgramKind::NotExecutable;
    }
    const QByteArray& head = opened.bytes;
    if (head.startsWith("\x7f"
                        "ELF") ||
        head.startsWith("#!")) {
        return FileOps::mayExecute(path) ? ProgramKind::Native : ProgramKind::NotExecutable;
    }
    const QByteArray name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray suffix = dot < 0 ? QByteArray() : name.mid(dot + 1).toLower();
    if (suffix == "com") return ProgramKind::DosCom;
    if (suffix == "bat") return ProgramKind::DosBatch;
    if (suffix == "exe" && (head.startsWith("MZ") || head.startsWith("ZM"))) {
        return hasWindowsHeader(opened.file.get(), opened.status.size) ? ProgramKind::WindowsExe : ProgramKind::DosExe;
    }
    return ProgramKind::NotExecutable;
}
