/*
 * Each path from filesOfPath goes through checkLevelFile, and the CheckedFile it returns is all
 * that kindOf, tableRow and plainReport work from. Whether `level` is set steers every one of
 * them: without it they give only the problem and any transfer damage. Paths and German texts go
 * through escapedForReport before the tabs and line ends of the report are added, so those stay
 * the only ones in it. PictureNames stands apart and remembers the names it has given, so one
 * object has to serve a whole run.
 */
#include "common/maps/LevelCheck.h"

#include "common/fs/FileOps.h"
#include "common/levels/LevelFiles.h"
#include "common/maps/LevelReading.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapFile.h"

#include <QStringList>

#include "common/fs/FileStatus.h"

namespace {

// The table's last field. The tip's facts and starts are left out because the row has columns for
// their numbers, and the headings because `art` gives the verdict.
QByteArray joinedText(const CheckedFile& file)
{
    QStringList parts;
    if (!file.level) {
        parts.append(file.problem);
        if (!file.transferDamage.isEmpty()) parts.append(file.transferDamage);
    } else {
        const MapTipLines lines = mapTipLines(*file.level, file.transferDamage);
        parts = lines.noGameStarts + lines.portReasons + lines.startLimits;
        // These two are single texts that may be empty, unlike the lists above; an empty one would
        // leave a stray "; ".
        for (const QString& line : {lines.faults, lines.damage}) {
            if (!line.isEmpty()) parts.append(line);
        }
    }
    return parts.join(QStringLiteral("; ")).toUtf8();
}

void appendEscapedByte(QByteArray& out, char c)
{
    static const char hex[] = "0123456789abcdef";
    // Where char is signed, a byte from 0x80 on would be negative and index outside `hex`. 0x9B
    // gives 9 and 11, written "\x9b".
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xf];
}

// The length of the valid UTF-8 sequence that starts at `at`, or 0 when none starts there
// (a stray continuation byte, a byte no sequence begins with, a sequence cut short, too long
// a form, a surrogate or a code point beyond U+10FFFF).
qsizetype utf8SequenceLength(QByteArrayView text, qsizetype at)
{
    const auto byte = [&text](qsizetype i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    // E0 needs A0 or more and F0 needs 90 or more, or a shorter form would exist; ED stops at 9F
    // before the surrogates, F4 at 8F, which ends at U+10FFFF.
    unsigned char low = 0x80;  // the second byte's range, narrowed for some leads
    unsigned char high = 0xbf;
    // C0 and C1 are left out: they could only begin too long a form of an ASCII character.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // Has to come before the reads below, which would otherwise run past the end of a text cut
    // short.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (qsizetype i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

// A folder without matching names gives an empty list. A path that is not a folder is not looked
// at further here; what is wrong with it shows up as the problem from checkLevelFile.
QList<QByteArray> filesOfPath(const QByteArray& path)
{
    if (!FileOps::isDirectory(path)) return {path};
    QList<QByteArray> files;
    for (const ListedName& name : listMatchingNames(path, QStringLiteral("*.map")))
        files.append(joinPath(path, name.bytes));
    return files;
}

CheckedFile checkLevelFile(const QByteArray& path)
{
    CheckedFile checked{path, std::nullopt, QString(), QString()};
    const MapFileBytes file = readMapFileBytes(path);
    // Bytes that could not be read are not parsed, so the report gives the reading problem and not
    // a complaint about an empty level.
    if (!file.problem.isEmpty()) {
        checked.problem = file.problem;
        return checked;
    }
    LevelReading reading = readLevel(file.bytes);
    checked.level = std::move(reading.level);
    checked.problem = reading.problem;
    // Set independently of `level`: a damaged file may still read as a level, or as none.
    checked.transferDamage = reading.transferDamage;
    return checked;
}

QByteArray kindOf(const CheckedFile& file)
{
    // Has to be the first test, since the later ones dereference the level. Their order settles
    // levels that meet several: a version 8 level that no game starts is "startet_nicht", not
    // "port".
    if (!file.level) return QByteArrayLiteral("keine");
    if (file.level->play.noGameStarts()) return QByteArrayLiteral("startet_nicht");
    if (!portOnlyReasons(*file.level).isEmpty() || file.level->play.originalRefuses()) return QByteArrayLiteral("port");
    return QByteArrayLiteral("original");
}

// Goes through the text one UTF-8 sequence at a time. "a", 0x9B, "ü" becomes "a\x9bü": the lone
// byte is escaped, the two bytes of "ü" are kept together. The backslash is doubled so that a name
// holding a real backslash and "n" differs from one holding a line end.
QByteArray escapedForReport(QByteArrayView text)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        const qsizetype length = utf8SequenceLength(text, i);
        // A byte that starts no valid sequence has length 0 but still has to be stepped over, or
        // the loop would not end. The test for C1 controls below may read the next byte because
        // length 0 is ruled out first.
        const qsizetype step = qMax<qsizetype>(length, 1);
        if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else if (length == 0 || byte < 0x20 || byte == 0x7f ||
                   (byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f)) {
            // A control character, or a byte of no valid sequence: each byte on its own.
            for (qsizetype k = 0; k < step; ++k) appendEscapedByte(escaped, text[i + k]);
        } else {
            escaped += text.sliced(i, length);
        }
        i += step;
    }
    return escaped;
}

QByteArray tableHeader()
{
    return QByteArrayLiteral("datei\tart\tversion\tsektoren\twaende\tsprites\tdm\tkoop\tmaengel\tspiel\ttext\n");
}

QByteArray tableRow(const CheckedFile& file)
{
    QByteArray row = escapedForReport(file.path) + '\t' + kindOf(file) + '\t';
    if (const auto& level = file.level) {
        row += QByteArray::number(level->version) + '\t' + QByteArray::number(level->sectorCount) + '\t' +
               QByteArray::number(qsizetype(level->walls.size())) + '\t' + QByteArray::number(level->spriteCount) +
               '\t' + QByteArray::number(level->deathmatchStarts) + '\t' + QByteArray::number(level->coopStarts) +
               '\t' + QByteArray::number(mapFaultTotal(*level)) + '\t' +
               QByteArray::number(qsizetype(level->play.findings.size())) + '\t';
    } else {
        // One tab for each of the eight number fields from `version` to `spiel`, so that the text
        // stays in its column.
        row += "\t\t\t\t\t\t\t\t";
    }
    return row + escapedForReport(joinedText(file)) + '\n';
}

QByteArray plainReport(const CheckedFile& file)
{
    QByteArray report = escapedForReport(file.path) + '\n';
    // The line end is added after escaping; put in before, it would come out as "\n" in letters.
    const auto add = [&report](const QString& line, const char* indent = "  ") {
        report += indent + escapedForReport(line.toUtf8()) + '\n';
    };
    if (!file.level) {
        add(notAMapHeading());
        add(file.problem);
        if (!file.transferDamage.isEmpty()) add(file.transferDamage);
        return report;
    }
    const MapLevel& level = *file.level;
    const MapTipLines lines = mapTipLines(level, file.transferDamage);
    add(lines.facts);
    add(lines.starts);
    if (level.play.supply) add(deathmatchSupplyLine(*level.play.supply));
    // Every play finding in its full form: those that decide the verdict under their headings.
    const auto addFindings = [&](auto pick, const char* indent) {
        for (const PlayFinding& finding : level.play.findings) {
            if (pick(finding.kind)) add(finding.fullText, indent);
        }
    };
    // These two kinds have headings of their own; the last addFindings call below passes both
    // over, so they are not listed twice.
    const auto train = [](PlayFindingKind kind) { return kind == PlayFindingKind::TrainWithoutNeighbour; };
    const auto lonely = [](PlayFindingKind kind) { return kind == PlayFindingKind::LonelySectorEffector; };
    if (level.play.noGameStarts()) {
        add(noGameStartsHeading());
        addFindings(train, "    ");
    }
    // Taken afresh and not from lines.portReasons, which also holds the lonely effectors' short
    // texts; those follow here in full.
    const QStringList portReasons = portOnlyReasons(level);
    if (!portReasons.isEmpty() || level.play.originalRefuses()) {
        add(portOnlyHeading());
        for (const QString& reason : portReasons) add(reason, "    ");
        addFindings(lonely, "    ");
    }
    for (const QString& limit : lines.startLimits) add(limit);
    if (!lines.faults.isEmpty()) add(lines.faults);
    if (!lines.damage.isEmpty()) add(lines.damage);
    addFindings([&](PlayFindingKind kind) { return !train(kind) && !lonely(kind); }, "  ");
    return report;
}

// Each call uses up a name, so call it once per picture. "a/E1L1.map" and then "b/E1L1.MAP" give
// "E1L1.png" and "E1L1-2.png".
QByteArray PictureNames::nameFor(const QByteArray& path)
{
    QByteArray stem = fileNameOf(path);
    // Lower case serves only the comparison; the stem keeps its own spelling.
    if (stem.toLower().endsWith(".map")) stem.chop(4);
    QByteArray name = stem;
    for (int n = 2; m_given.contains(name); ++n) name = stem + '-' + QByteArray::number(n);
    // The numbered name is recorded too, so a later file that is really called "E1L1-2.map" gets
    // "E1L1-2-2.png".
    m_given.insert(name);
    return name + ".png";
}
