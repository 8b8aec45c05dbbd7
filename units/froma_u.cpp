#include "units/froma_u.h"

#include "platform/Look.h"

Timfroma* imfroma = nullptr;

Timfroma::Timfroma() : TForm(QStringLiteral("MAP von A:\\ kopieren"), QSize(440, 287), FormBorder::dialogWithClose() | Qt::WindowStaysOnTopHint)
{
    setFont(sansFont(11));
}
