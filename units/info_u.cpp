#include "units/info_u.h"

#include "platform/Look.h"

TInfo* Info = nullptr;

TInfo::TInfo() : TForm(QStringLiteral("Info"), QSize(510, 401), FormBorder::dialogWithoutButtons() | Qt::WindowStaysOnTopHint)
{
    setBackgroundColor(this, toolkitColor(tc::Black));
    setFont(sansFont(11));
}
