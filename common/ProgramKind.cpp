#include "common/ProgramKind.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <unistd.h>

namespace {

bool isExecutableFile(const QString& path)
{
    return access(QFile::encodeName(path).constData(), X_OK) == 0;
}

// An MZ file is a Windows program when the offset at 3Ch leads to a "PE\0\0" or "NE"
// header inside the file. DOS extenders (LE, LX, as DOS/4GW games use) stay DOS programs.
bool hasWindowsHeader(QFile& file)
{
    if (file.size() < 0x40 || !file.seek(0x3C)) return false;
    const QByteArray offsetBytes = file.read(4);
    if (offsetBytes.size() != 4) return false;
    const quint32 offset = qFromLittleEndian<quint32>(offsetBytes.constData());
    if (offset < 0x40 || offset > file.size() - 2 || !file.seek(offset)) return false;
    const QByteArray signature = file.read(4);
    return signature == QByteArrayLiteral("PE\0\0") || signature.startsWith("NE");
}

}  // namespace

ProgramKind classifyProgram(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return ProgramKind::NotExecutable;
    const QByteArray head = file.read(4);
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!")) {
        return isExecutableFile(path) ? ProgramKind::Native : ProgramKind::NotExecutable;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("com")) return ProgramKind::DosCom;
    if (suffix == QLatin1String("bat")) return ProgramKind::DosBatch;
    if (suffix == QLatin1String("exe") && (head.startsWith("MZ") || head.startsWith("ZM"))) {
        return hasWindowsHeader(file) ? ProgramKind::WindowsExe : ProgramKind::DosExe;
    }
    return ProgramKind::NotExecutable;
}

bool isDosKind(ProgramKind kind)
{
    return kind == ProgramKind::DosCom || kind == ProgramKind::DosBatch || kind == ProgramKind::DosExe;
}
