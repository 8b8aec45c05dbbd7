#include "units/kop_u.h"

#include "platform/Look.h"

Tkop* kop = nullptr;

Tkop::Tkop() : TForm(QStringLiteral("Kopieren ..."), QSize(632, 2), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setBackgroundColor(this, toolkitColor(tc::Red));
    setFont(sansFont(11));
}
