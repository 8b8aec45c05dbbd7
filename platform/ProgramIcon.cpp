#include "platform/ProgramIcon.h"

#include "platform/EarlyStart.h"

#include <QPixmap>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString iconFile(int size) { return QStringLiteral(":/levrado/icons/levrado-%1.png").arg(size); }

}  // namespace

QIcon programIcon()
{
    Q_INIT_RESOURCE(levrado);
    QIcon icon;
    for (const int size : kSizes) icon.addPixmap(QPixmap::fromImage(earlyPicture(iconFile(size))));
    return icon;
}

QStringList programIconFiles()
{
    QStringList files;
    for (const int size : kSizes) files << iconFile(size);
    return files;
}
