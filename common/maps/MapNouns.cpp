/*
 * Makes number and noun agree in the German texts about a level, with the plural also used for
 * zero.
 */
#include "common/maps/MapNouns.h"

#include <QLocale>

namespace {

QString singularOf(MapNoun noun)
{
    switch (noun) {
    case MapNoun::Sector: return QStringLiteral("Sektor");
    case MapNoun::Wall: return QStringLiteral("Wand");
    case MapNoun::Sprite: return QStringLiteral("Sprite");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

}  // namespace

// The fixed locale keeps the texts the same whatever the system's language.
QString germanNumber(qint64 number) { return QLocale(QLocale::German, QLocale::Germany).toString(number); }

QString pluralOf(MapNoun noun)
{
    switch (noun) {
    case MapNoun::Sector: return QStringLiteral("Sektoren");
    case MapNoun::Wall: return QStringLiteral("Wände");
    case MapNoun::Sprite: return QStringLiteral("Sprites");
    }
    return QString();
}

QString countedText(qint64 count, MapNoun noun)
{
    return germanNumber(count) + u' ' + (count == 1 ? singularOf(noun) : pluralOf(noun));
}
