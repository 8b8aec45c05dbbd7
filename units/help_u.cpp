#include "units/help_u.h"

#include "platform/Look.h"

THilfe* Hilfe = nullptr;

THilfe::THilfe() : TForm(QStringLiteral("Hilfe"), QSize(431, 473), FormBorder::dialogWithClose() | Qt::WindowStaysOnTopHint)
{
    setBackgroundColor(this, toolkitColor(tc::Navy));
    setFont(sansFont(11));
}
