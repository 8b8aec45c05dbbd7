#pragma once
// The levels that come with the game: the fixed tree of its four episodes, and the rules
// that read episode and level numbers from the tree's texts and build the names that the
// extractor and the game are given.
#include <QList>
#include <QString>
#include <QStringList>

struct ShippedEpisode {
    QString text;        // "Episode 1 : L.A. Meltdown"
    QStringList levels;  // "1. Hollywood holocaust", ...
};

// The four episodes with their levels, in order.
const QList<ShippedEpisode>& ShippedLevelTree();

// A node whose text contains "Episode" anywhere is an episode node; any other a level node.
bool isEpisodeNode(const QString& text);

// The episode number: the 9th character of the episode node's text (empty when shorter).
QString episodeNumber(const QString& episodeText);

// The level number: the level node's text up to, not including, its first full stop
// (empty when it has none).
QString levelNumber(const QString& levelText);

// "E<e>L<l>.MAP", the name of a shipped level's file in the game archive.
QString shippedLevelFileName(const QString& episode, const QString& level);

// "E<e>L*.MAP", the pattern of every level file of an episode.
QString shippedEpisodePattern(const QString& episode);
