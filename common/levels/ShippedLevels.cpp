/*
 * Holds the fixed tree of episodes and levels and derives file names from its texts. The numbers
 * are not stored apart: episodeNumber and levelNumber cut them out of the displayed text, so a
 * change of wording there can change the file names. The numbers then go into shippedLevelFileName
 * for one level or shippedEpisodePattern for a whole episode.
 */
#include "common/levels/ShippedLevels.h"

const QList<ShippedEpisode>& ShippedLevelTree()
{
    static const QList<ShippedEpisode> tree{
        {QStringLiteral("Episode 1 : L.A. Meltdown"),
         {QStringLiteral("1. Hollywood holocaust"), QStringLiteral("2. Redlight district"),
          QStringLiteral("3. Death Row"), QStringLiteral("4. Toxic dump"), QStringLiteral("5. The abyss"),
          QStringLiteral("6. Launch facility"), QStringLiteral("7. Faces of Death"), QStringLiteral("8. -User Map-")}},
        {QStringLiteral("Episode 2 : Lunar Apocalypse"),
         {QStringLiteral("1. Spaceport"), QStringLiteral("2. Incubator"), QStringLiteral("3. Warp factor"),
          QStringLiteral("4. Fusion station"), QStringLiteral("5. Occupied territory"),
          QStringLiteral("6. Tiberius station"), QStringLiteral("7. Lunar reactor"), QStringLiteral("8. Dark side"),
          QStringLiteral("9. Overlord"), QStringLiteral("10. Spin cycle"), QStringLiteral("11. Lunatic fringe")}},
        {QStringLiteral("Episode 3 : Shrapnel City"),
         {QStringLiteral("1. Raw meat"), QStringLiteral("2. Bank roll"), QStringLiteral("3. Flood zone"),
          QStringLiteral("4. L.A. Rumble"), QStringLiteral("5. Movie set"), QStringLiteral("6. Rabit transit"),
          QStringLiteral("7. Fahrenheit"), QStringLiteral("8. Hotel Hell"), QStringLiteral("9. Stadium"),
          QStringLiteral("10. Tier drops [*]"), QStringLiteral("11. Freeway [*]")}},
        {QStringLiteral("Episode 4 : The birth"),
         {QStringLiteral("1. It's impossible"), QStringLiteral("2. Duke-Burger"), QStringLiteral("3. Shop-n-bag"),
          QStringLiteral("4. Babe land"), QStringLiteral("5. Pigsty"), QStringLiteral("6. Going postal"),
          QStringLiteral("7. XXX-Stacy"), QStringLiteral("8. Critical Mass"), QStringLiteral("9. Deleric"),
          QStringLiteral("10. The Queen"), QStringLiteral("11. Area 51")}},
    };
    return tree;
}

// Case counts here, and a level text holding this word would pass for an episode.
bool isEpisodeNode(const QString& text) { return text.contains(QStringLiteral("Episode")); }

// "Episode " takes up positions 0 to 7, so position 8 is the digit: "Episode 2 : Lunar Apocalypse"
// gives "2". Only one digit is read.
QString episodeNumber(const QString& episodeText) { return episodeText.mid(8, 1); }

QString levelNumber(const QString& levelText)
{
    // The first full stop counts: "4. L.A. Rumble" gives "4" and "10. Spin cycle" gives "10".
    const qsizetype stop = levelText.indexOf(u'.');
    return stop < 0 ? QString() : levelText.left(stop);
}

QString shippedLevelFileName(const QString& episode, const QString& level)
{
    // Episode "2" and level "10" give "E2L10.MAP".
    return u'E' + episode + u'L' + level + QStringLiteral(".MAP");
}

QString shippedEpisodePattern(const QString& episode) { return u'E' + episode + QStringLiteral("L*.MAP"); }
