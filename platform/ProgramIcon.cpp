/*
 * Builds one icon from several image sizes, registering the resources that hold them first.
 */
#include "platform/ProgramIcon.h"

QIcon programIcon()
{
    Q_INIT_RESOURCE(levrado);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/levrado/icons/levrado-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
