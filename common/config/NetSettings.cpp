/*
 * Picks setting values out of the two configuration files by fixed column: a key scan finds the
 * line, and the value is cut at the position where it stands after the key, " = " and any opening
 * quote. Both public readers go through one shared routine, which moves each text's scan position
 * as it goes. The player name can also be read alone, line by line.
 */
#include "common/config/NetSettings.h"

#include "common/config/GameFiles.h"
#include "common/text/Cp1252.h"

namespace {

// ---- Values --------------------------------------------------------------------------

// `count` characters from position `position` (counted from 1); fewer where the line ends.
QByteArray cut(const QByteArray& line, qsizetype position, qsizetype count)
{
    // mid() takes a negative count as "up to the end", so such counts give an empty value here.
    if (count <= 0 || position > line.size()) return {};
    return line.mid(position - 1, count);
}

QString cutText(const QByteArray& line, qsizetype position, qsizetype count)
{
    return decodeCp1252(cut(line, position, count));
}

}  // namespace

// ---- Reading -----------------------------------------------------------------------------

namespace {

void readNetSettingsFromText(ConfigText& commit, ConfigText& cfg, NetSettings& settings)
{
    QByteArray line = KeyScan(commit, "COMMTYPE");
    settings.CommType = cutText(line, 12, 1);
    // Back to the start, so the keys may stand in any order.
    commit.rewind();
    line = KeyScan(commit, "NUMPLAYERS");
    const QByteArray count = cut(line, 14, 1);
    settings.PlayerCount = !count.isEmpty() && count[0] >= '0' && count[0] <= '9' ? count[0] - '0' : 0;
    commit.rewind();
    line = KeyScan(commit, "PORTSPEED");
    settings.PortSpeed = cutText(line, 13, line.size());
    commit.rewind();
    line = KeyScan(commit, "COMPORT");
    settings.ComPort = cutText(line, 11, 5);

    line = KeyScan(cfg, "PlayerName");
    settings.CfgPlayerName = decodeCp1252(playerNameValue(line));
    cfg.rewind();
    // No rewind between macros: they fill in line order, and the digit after '#' is not looked at.
    for (QString& macro : settings.CfgMacros) {
        line = KeyScan(cfg, "CommbatMacro#");
        macro = cutText(line, 19, line.size() - 19);
    }
}

}  // namespace

void readNetSettingsFrom(QByteArrayView commitDat, QByteArrayView duke3dCfg, NetSettings& settings)
{
    ConfigText commit(commitDat);
    ConfigText cfg(duke3dCfg);
    readNetSettingsFromText(commit, cfg, settings);
}

void ReadNetSettings(NetSettings& settings)
{
    // The scans read the lines where they lie in the files' bytes.
    ConfigText commit = ConfigText::load(gameFileName({}, kCommitDat));
    ConfigText cfg = ConfigText::load(gameFileName({}, kDuke3dCfg));
    readNetSettingsFromText(commit, cfg, settings);
}

// `PlayerName = "BOB"` has 18 characters: 3 from position 15 give BOB, without the closing quote.
QByteArray playerNameValue(QByteArrayView line) { return cut(line.toByteArray(), 15, line.size() - 15); }

QByteArray readPlayerName(const QByteArray& path)
{
    QByteArray name;
    forEachConfigLine(path, [&name](QByteArrayView line) {
        if (isConfigComment(line) || !hasConfigKey(line, "PlayerName")) return true;
        name = playerNameValue(line);
        // Ends the reading at the first match.
        return false;
    });
    return name;
}
