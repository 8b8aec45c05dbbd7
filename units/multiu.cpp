#include "units/multiu.h"

#include "platform/Look.h"

#include <QLabel>

TMultiPlay* MultiPlay = nullptr;

TMultiPlay::TMultiPlay() : TForm(QStringLiteral("MultiPlayer Test"), QSize(512, 400), FormBorder::dialogWithClose())
{
    setBackgroundColor(this, toolkitColor(tc::Navy));
    setFont(sansFont(11));
    Lvlabel = new QLabel(QStringLiteral("Level"), this);
    Lvlabel->setGeometry(8, 0, 161, 25);
}
