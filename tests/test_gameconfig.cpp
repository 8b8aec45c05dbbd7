// The game's configuration files: reading the network settings and rewriting both files,
// on real files in a temporary game directory.
#include "FileAccessTools.h"
#include "GameDir.h"

#include "common/text/Cp1252.h"
#include "common/fs/FileOps.h"
#include "common/config/GameConfig.h"
#include "common/fs/IoError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Puts CR LF behind every item, the last one too, so a file built from this ends in a line end.
// Cases that need another ending chop it off or append raw bytes. An item ends at its first zero
// byte.
QByteArray lines(std::initializer_list<const char*> items)
{
    QByteArray bytes;
    for (const char* item : items) bytes += QByteArray(item) + "\r\n";
    return bytes;
}

// The same lines as saved on Linux.
QByteArray withLineFeeds(QByteArray bytes) { return bytes.replace("\r\n", "\n"); }

// Numbers the lines from first to first + count - 1, so macroLines(5, 5) gives #5 to #9. With the
// defaults it gives the full block of ten that a complete duke3d.cfg holds.
QByteArray macroLines(int first = 0, int count = 10)
{
    QByteArray bytes;
    for (int k = first; k < first + count; ++k) {
        bytes += "CommbatMacro#" + QByteArray::number(k) + " = \"Macro " + QByteArray::number(k) + "\"\r\n";
    }
    return bytes;
}

// The sample holds COMMTYPE 1 and NUMPLAYERS 4, while a rewrite with the default input writes 3
// and 5, so an untouched file cannot pass for a rewritten one.
const QByteArray kCommit = lines({"; COMMIT settings", "COMMTYPE = 1", "NUMPLAYERS = 4", "COMPORT = 2",
                                  "IRQNUMBER = ~", "PORTSPEED = 9600", "LAUNCHNAME = \"DUKE3D.EXE\""});
// Head and tail are kept apart so that the cases can put a broken, shortened or reordered macro
// block between them.
const QByteArray kCfgHead = lines({";", "; Duke3D setup", "[Comm Setup]", "ComPort = 2", "NumberPlayers = 2",
                                   "PlayerName = \"Duke\"", "RTSName = \"DUKE.RTS\""});
const QByteArray kCfgTail = lines({"PhoneNumber = \"\"", "[Screen Setup]", "ScreenMode = 1"});
// Has to stay below kCfgHead and kCfgTail: these constants are filled at program start in the
// order they are defined here, and an earlier kCfg would be built from parts not yet constructed.
const QByteArray kCfg = kCfgHead + macroLines() + kCfgTail;

// Gives each macro its own text, the stem "m" making "m0", "m1" and so on, so that swapped or
// repeated macros show up in a comparison.
MacroTexts macrosNamed(const QString& stem)
{
    MacroTexts macros;
    for (int k = 0; k < kMacroCount; ++k) macros[k] = stem + QString::number(k);
    return macros;
}

// Takes the bytes as Windows-1252, so a test can name a character by the byte the game file holds.
// It stops at the first zero byte.
QString text(const char* latin1) { return decodeCp1252(QByteArrayView(latin1)); }

}  // namespace

// ---- The text files' line rules ----------------------------------------------------------

void PrintTo(const ConfigLine& line, std::ostream* out)
{
    *out << '"' << line.text.toPercentEncoding().constData() << "\" + \"" << line.end.toPercentEncoding().constData()
         << '"';
}

TEST(ConfigLines, SplitAtEveryKindOfLineEndKeepingEachEndAndStopAtCtrlZ)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<ConfigLine> lines;
    };
    // A line end at the end of the file does not open another, empty line: "a\r\nb\r\n" gives two
    // lines, not three. The literal "\x1A" "a\r\n" is written in two pieces because the
    // hexadecimal escape would otherwise take in the letter a. The case with zero bytes passes its
    // length, as a plain literal would be cut at the first zero.
    const Case cases[] = {
        {"empty file", "", {}},
        {"carriage return and line feed", "a\r\nb\r\n", {{"a", "\r\n"}, {"b", "\r\n"}}},
        {"carriage return alone", "a\rb\r", {{"a", "\r"}, {"b", "\r"}}},
        {"line feed alone", "a\nb\n", {{"a", "\n"}, {"b", "\n"}}},
        {"last line without line end", "a\r\nb", {{"a", "\r\n"}, {"b", ""}}},
        {"the three mixed", "a\nb\r\nc\rd", {{"a", "\n"}, {"b", "\r\n"}, {"c", "\r"}, {"d", ""}}},
        {"line feed before carriage return ends two lines", "a\n\r\nb", {{"a", "\n"}, {"", "\r\n"}, {"b", ""}}},
        {"two carriage returns make an empty line", "a\r\r\nb", {{"a", "\r"}, {"", "\r\n"}, {"b", ""}}},
        {"two line feeds make an empty line", "a\n\nb", {{"a", "\n"}, {"", "\n"}, {"b", ""}}},
        {"empty lines", "\r\n\r\n", {{"", "\r\n"}, {"", "\r\n"}}},
        {"Ctrl+Z ends the file", "a\r\nb\x1A\r\nc\r\n", {{"a", "\r\n"}, {"b", ""}}},
        {"Ctrl+Z first", "\x1A" "a\r\n", {}},
        {"high bytes pass", "\x80\xFF\x81\r\n", {{"\x80\xFF\x81", "\r\n"}}},
        {"zero bytes pass", QByteArray("a\0b\n", 4), {{QByteArray("a\0b", 3), "\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readConfigLines(c.bytes), c.lines);
        QList<QByteArray> texts;
        QByteArray joined;
        // Joins texts and line ends again, so that one table checks the split lines, the bare
        // texts and that no byte was lost or invented.
        for (const ConfigLine& line : c.lines) {
            texts.append(line.text);
            joined += line.text + line.end;
        }
        // splitConfigLines must cut at the same places as readConfigLines and differ just in
        // leaving out the line ends.
        EXPECT_EQ(splitConfigLines(c.bytes), texts);
        // A comparison for equality would fail in the Ctrl+Z cases: for "a\r\nb\x1A\r\nc\r\n" the
        // joined lines are "a\r\nb", which is the start of the file and not the whole.
        EXPECT_TRUE(c.bytes.startsWith(joined));  // nothing lost before Ctrl+Z
    }
}

TEST(ConfigLines, LinesHaveNoLengthLimit)
{
    // Far longer than any real line, so a fixed line buffer in the reader would show as a cut or
    // split first line.
    const QByteArray longLine(100000, 'x');
    EXPECT_EQ(splitConfigLines(longLine + "\r\nb"), (QList<QByteArray>{longLine, "b"}));
}

TEST(ConfigLines, KeyScanPassesCommentsAndFindsNothingWhereTheKeyDoesNotComeAgain)
{
    // The first line holds the key behind a semicolon and the second differs from "KEY =" at its
    // fourth character. Both must be passed over, which shows that the whole key is compared from
    // the start of the line.
    ConfigText file(lines({"; KEY = commented", "KEYS = 1", "KEY = 2", "other", "KEY = 3"}));
    // Each scan goes on behind the line found by the one before. That is why the same call gives
    // "KEY = 2", then "KEY = 3", then nothing. Code that looks for several keys therefore depends
    // on their order in the file.
    EXPECT_EQ(KeyScan(file, "KEY ="), QByteArray("KEY = 2"));
    EXPECT_EQ(KeyScan(file, "KEY ="), QByteArray("KEY = 3"));
    EXPECT_EQ(KeyScan(file, "KEY ="), QByteArray());
    // Without going back to the start, the next scan would begin at the end of the file and find
    // nothing whatever the key was.
    file.rewind();
    EXPECT_EQ(KeyScan(file, "MISSING"), QByteArray()) << "not a piece of the last line";
    // A scan without a hit has read everything, so another key can be looked for only after a
    // rewind.
    EXPECT_TRUE(file.eof());
}

// ---- Cp1252 -------------------------------------------------------------------------

TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself)
{
    // Holds each byte value at the index equal to it, so decoded[b] below is the character for
    // byte b.
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString decoded = decodeCp1252(all);
    // One character for each byte. The lookups by index below rely on it.
    EXPECT_EQ(decoded.size(), 256);
    // The round trip must also hold for the bytes Windows-1252 leaves unassigned, or a name read
    // from a file could not be written back unchanged.
    EXPECT_EQ(encodeCp1252(decoded), std::optional<QByteArray>(all));
    EXPECT_EQ(decoded[0x80], QChar(0x20AC));
    EXPECT_EQ(decoded[0x81], QChar(0x81));  // unassigned: kept as the control character
    EXPECT_EQ(decoded[0xDF], QChar(u'ß'));
}

TEST(Cp1252, CharactersOutsideTheCodePageAreFound)
{
    // The result is the index of the first character that does not fit, or -1 when the whole text
    // can be encoded.
    EXPECT_EQ(firstCharacterNotInCp1252(u"Jürgen €"), -1);
    EXPECT_EQ(firstCharacterNotInCp1252(u"abā"), 2);
    // The character behind "x" lies outside the basic plane and takes two UTF-16 units. The index
    // must be that of the first of them, 1.
    EXPECT_EQ(firstCharacterNotInCp1252(QString::fromUtf8("x\xF0\x9F\x98\x80")), 1);
    // One character that does not fit makes the whole encoding fail. No replacement character such
    // as a question mark is put in its place.
    EXPECT_FALSE(encodeCp1252(u"Ω").has_value());
}

// ---- Reading -------------------------------------------------------------------------

TEST(ReadNetSettings, CutsTheValuesAtTheirFixedPositions)
{
    struct Case {
        const char* name;
        QByteArray commit;
        QByteArray cfg;
        // The initialisers below follow the field order: connection type, player count, port
        // speed, port, player name, macros. Speed comes before port, although the sample file has
        // them the other way round.
        NetSettings expected;
    };
    MacroTexts standardMacros;
    for (int k = 0; k < kMacroCount; ++k) standardMacros[k] = QStringLiteral("Macro %1").arg(k);
    MacroTexts semicolonMacros = standardMacros;
    semicolonMacros[1] = QStringLiteral("hi; there");
    // The macros not set here stay empty, which is what the reader must give for macro lines the
    // file does not have.
    MacroTexts firstThree;
    firstThree[0] = QStringLiteral("Macro 0");
    firstThree[1] = QStringLiteral("Macro 1");
    firstThree[2] = QStringLiteral("Macro 2");

    // Values are cut by position and not parsed. The name begins at index 14, behind PlayerName =
    // and its opening quote. In PlayerName="Bob the builder" the quote is at index 11, so index 14
    // is the last letter of Bob and "b the builder" comes out. The connection type and the count
    // are one character each, so "12" gives "1" and "10" gives 1. The port is cut after five
    // characters, so "1234567" gives "12345".
    const Case cases[] = {
        {"a usual pair of files", kCommit, kCfg,
         {"1", 4, "9600", "2", "Duke", standardMacros}},
        {"a semicolon inside a macro is part of it",
         kCommit, kCfgHead + macroLines(0, 1) + lines({"CommbatMacro#1 = \"hi; there\""}) + macroLines(2, 8) + kCfgTail,
         {"1", 4, "9600", "2", "Duke", semicolonMacros}},
        {"comment lines among the macros are passed over",
         kCommit, kCfgHead + macroLines(0, 5) + lines({";CommbatMacro#x = \"no\"", "Other = 1"}) + macroLines(5, 5),
         {"1", 4, "9600", "2", "Duke", standardMacros}},
        {"missing keys read as empty values, not pieces of the last line",
         lines({"COMMTYPE = 3", "LAUNCHNAME = \"SOMETHING LONGER\""}),
         lines({"NumberPlayers = 2"}) + macroLines(0, 3) + lines({"ScreenMode = 1234567890123456789012"}),
         {"3", 0, "", "", "", firstThree}},
        {"keys in another letter case are not recognised",
         lines({"commtype = 1", "NumPlayers = 4", "PORTSPEED = 9600", "COMPORT = 1"}),
         lines({"playername = \"Duke\""}) + macroLines(),
         {"", 0, "9600", "1", "", standardMacros}},
        {"a count that is no digit, or is missing, gives 0; only one digit counts",
         lines({"COMMTYPE = 12", "NUMPLAYERS = x"}), lines({"PlayerName = \"\""}),
         {"1", 0, "", "", "", {}}},
        {"the count's first digit", lines({"NUMPLAYERS = 10", "COMPORT = 1234567", "PORTSPEED ="}),
         lines({"PlayerName"}), {"", 1, "", "12345", "", {}}},
        {"a short line", lines({"NUMPLAYERS = ", "COMMTYPE = "}), lines({"PlayerName = "}), {"", 0, "", "", "", {}}},
        {"a name without blanks around the equals sign is shifted",
         kCommit, lines({"PlayerName=\"Bob the builder\""}) + macroLines(),
         {"1", 4, "9600", "2", "b the builder", standardMacros}},
        {"double quotes inside the name are read whole",
         kCommit, lines({"PlayerName = \"a \"b\" c\""}) + macroLines(),
         {"1", 4, "9600", "2", "a \"b\" c", standardMacros}},
        {"bytes 0x80 to 0xFF decode as Windows-1252",
         kCommit, QByteArray("PlayerName = \"J\xFCrgen \x80\x81\"\r\n") + macroLines(),
         {"1", 4, "9600", "2", text("J\xFCrgen \x80\x81"), standardMacros}},
        {"carriage returns alone end the lines",
         "COMMTYPE = 3\rNUMPLAYERS = 6\rPORTSPEED = 19200", "PlayerName = \"Ann\"\r",
         {"3", 6, "19200", "", "Ann", {}}},
        {"line feeds alone end lines",
         "COMMTYPE = 3\nNUMPLAYERS = 6\nPORTSPEED = 19200\nCOMPORT = 1\n",
         "NumberPlayers = 2\nPlayerName = \"Ann\"\n" + withLineFeeds(macroLines()),
         {"3", 6, "19200", "1", "Ann", standardMacros}},
        {"line ends of all three kinds in one file",
         "; saved here and there\r\nCOMMTYPE = 1\rNUMPLAYERS = 3\nPORTSPEED = 9600",
         "PlayerName = \"Bo\"\n" + macroLines(0, 5) + QByteArray(macroLines(5, 5)).replace("\r\n", "\r"),
         {"1", 3, "9600", "", "Bo", standardMacros}},
        {"nothing behind Ctrl+Z is read",
         "COMMTYPE = 3\r\n\x1ANUMPLAYERS = 6\r\n", "PlayerName = \"Ann\"\x1A\"\r\n",
         {"3", 0, "", "", "Ann", {}}},
        {"empty files", "", "", {"", 0, "", "", "", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so no file of an earlier case can be read by mistake.
        GameDir game;
        game.write(QStringLiteral("commit.dat"), c.commit);
        game.write(QStringLiteral("duke3d.cfg"), c.cfg);
        NetSettings read;
        // Starts from values no case expects. Where a key is missing, the reader has to overwrite
        // them with an empty text and 0, and a reader that merely skipped the key would leave
        // "old" and 7 standing.
        read.CommType = QStringLiteral("old");
        read.PlayerCount = 7;
        ReadNetSettings(read);
        EXPECT_EQ(read.CommType, c.expected.CommType);
        EXPECT_EQ(read.PlayerCount, c.expected.PlayerCount);
        EXPECT_EQ(read.PortSpeed, c.expected.PortSpeed);
        EXPECT_EQ(read.ComPort, c.expected.ComPort);
        EXPECT_EQ(read.CfgPlayerName, c.expected.CfgPlayerName);
        // Compared one by one so that a failure names the macro and not just the array.
        for (int k = 0; k < kMacroCount; ++k) EXPECT_EQ(read.CfgMacros[k], c.expected.CfgMacros[k]) << "macro " << k;
    }
}

TEST(ReadNetSettings, AMissingFileRaisesTheStandardErrorAndChangesNothing)
{
    for (const char* present : {"commit.dat", "duke3d.cfg"}) {
        SCOPED_TRACE(present);
        GameDir game;
        // The one file present holds the lines of both, so every key could be found in it. The
        // error can then come from nothing but the other file's absence.
        game.write(QString::fromLatin1(present), kCommit + kCfg);
        NetSettings read;
        read.CfgPlayerName = QStringLiteral("before");
        try {
            ReadNetSettings(read);
            // Reached only when the call returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), IoCode::FileNotFound);
        }
        EXPECT_EQ(read.CfgPlayerName, QStringLiteral("before"));
        // Also holds in the round where commit.dat is there and readable: its values may not reach
        // the caller before duke3d.cfg has been opened as well.
        EXPECT_EQ(read.CommType, QString());
    }
}

// ---- Rewriting -------------------------------------------------------------------------

namespace {

// Input for one call of ConfigRewrite. The defaults differ from the values in kCommit and kCfg, so
// each line the rewrite owns changes visibly. The count is text because it goes into the files as
// it stands.
struct RewriteInput {
    QString count = QStringLiteral("5");
    QString name = QStringLiteral("Nukem");
    MacroTexts macros = macrosNamed(QStringLiteral("m"));
};

// The macro block as the rewrite should write it, numbered from 0 by position. Every macro must
// fit Windows-1252: the encoded value is taken without a check, so a text that does not fit may
// not be passed here.
QByteArray rewrittenMacros(const MacroTexts& macros)
{
    QByteArray bytes;
    for (int k = 0; k < kMacroCount; ++k) {
        bytes += "CommbatMacro#" + QByteArray::number(k) + " = \"" + *encodeCp1252(macros[k]) + "\"\r\n";
    }
    return bytes;
}

// Holds a game directory and collects what the rewrite reports. ConfigRewrite has three outcomes,
// and the tests keep them apart: true when it went through, even if a protected file was left
// alone and reported; false with one message when it refused; an EInOutError when a file operation
// failed.
class Rewrite : public ::testing::Test {
protected:
    // Messages are appended and not reset here. A test that calls this more than once has to clear
    // them itself before each round.
    bool run(const RewriteInput& input = {})
    {
        return ConfigRewrite(input.count, input.name, input.macros,
                             [this](const QString& message) { messages.append(message); });
    }
    // Looks in the fixture's own directory. Tests that make a GameDir of their own have to check
    // that one themselves.
    void expectNoWorkFiles() const
    {
        EXPECT_FALSE(game.exists(QStringLiteral("commit.da2")));
        EXPECT_FALSE(game.exists(QStringLiteral("duke3d.cf2")));
    }

    GameDir game;
    QStringList messages;
};

}  // namespace

TEST_F(Rewrite, WritesTheOwnedLinesAndKeepsEveryOtherLineByteForByte)
{
    struct Case {
        const char* name;
        QByteArray commit;
        QByteArray cfg;
        RewriteInput input;
        // A null array means that this file is not compared. An expected empty file would have to
        // be written as "", which is not null.
        QByteArray commitAfter;
        QByteArray cfgAfter;
    };
    const RewriteInput usual;
    const QByteArray usualMacros = rewrittenMacros(usual.macros);
    // Includes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows-1252 leaves unassigned. A copy that
    // went through a lossy conversion would change them.
    const QByteArray highBytes("ScreenName = \"\x80\x81\x8D\x8F\x90\x9D\xA0\xE4\xFF\"\r\n");
    RewriteInput quirky;
    quirky.count = QStringLiteral("8");
    // Quotes, semicolons and long texts have to arrive whole, since the rewrite neither escapes
    // nor shortens them.
    quirky.name = QStringLiteral("a \"quoted\" name longer than ten");
    quirky.macros[0] = QStringLiteral("hi; there");
    quirky.macros[1] = QStringLiteral("Grüße € \"zitiert\" – and longer than thirty-three characters");
    RewriteInput fromFile;
    // These come from bytes with no assigned character. They reach the program as control
    // characters and must be encoded to the same bytes again.
    fromFile.name = text("J\xFCrgen\x81");
    fromFile.macros[4] = text("\x9D\x8D");

    // The rewrite goes through each file once, from top to bottom. It replaces the first COMMTYPE
    // line, then the first NUMPLAYERS line behind it; in duke3d.cfg it replaces NumberPlayers,
    // then PlayerName, then ten macro lines in a row. Further hits are copied, so a later
    // "COMMTYPE = 2" and an eleventh macro line stay. New macro lines are numbered 0 to 9 whatever
    // the old ones said, and each takes over the line end of the line it replaces.
    const Case cases[] = {
        {"a usual pair of files", kCommit, kCfg, usual,
         lines({"; COMMIT settings", "COMMTYPE = 3", "NUMPLAYERS = 5", "COMPORT = 2", "IRQNUMBER = ~",
                "PORTSPEED = 9600", "LAUNCHNAME = \"DUKE3D.EXE\""}),
         lines({";", "; Duke3D setup", "[Comm Setup]", "ComPort = 2", "NumberPlayers = 5", "PlayerName = \"Nukem\"",
                "RTSName = \"DUKE.RTS\""}) + usualMacros + kCfgTail},
        {"bytes 0x80 to 0xFF in untouched lines", highBytes + kCommit, kCfgHead + highBytes + macroLines() + highBytes,
         usual, highBytes + lines({"; COMMIT settings", "COMMTYPE = 3", "NUMPLAYERS = 5", "COMPORT = 2",
                                   "IRQNUMBER = ~", "PORTSPEED = 9600", "LAUNCHNAME = \"DUKE3D.EXE\""}),
         lines({";", "; Duke3D setup", "[Comm Setup]", "ComPort = 2", "NumberPlayers = 5", "PlayerName = \"Nukem\"",
                "RTSName = \"DUKE.RTS\""}) + highBytes + usualMacros + highBytes},
        {"NUMPLAYERS or a macro as the last line gets nothing behind it",
         lines({"COMMTYPE = 1", "NUMPLAYERS = 2"}),
         lines({"NumberPlayers = 1", "PlayerName = \"x\""}) + macroLines(), usual,
         lines({"COMMTYPE = 3", "NUMPLAYERS = 5"}),
         lines({"NumberPlayers = 5", "PlayerName = \"Nukem\""}) + usualMacros},
        {"a last line without line end is written without one",
         "COMMTYPE = 1\r\nNUMPLAYERS = 2",
         lines({"NumberPlayers = 1", "PlayerName = \"x\""}) + macroLines().chopped(2), usual,
         "COMMTYPE = 3\r\nNUMPLAYERS = 5",
         lines({"NumberPlayers = 5", "PlayerName = \"Nukem\""}) + usualMacros.chopped(2)},
        {"files saved on Linux keep their line feeds", withLineFeeds(kCommit), withLineFeeds(kCfg), usual,
         withLineFeeds(lines({"; COMMIT settings", "COMMTYPE = 3", "NUMPLAYERS = 5", "COMPORT = 2", "IRQNUMBER = ~",
                              "PORTSPEED = 9600", "LAUNCHNAME = \"DUKE3D.EXE\""})),
         withLineFeeds(lines({";", "; Duke3D setup", "[Comm Setup]", "ComPort = 2", "NumberPlayers = 5",
                              "PlayerName = \"Nukem\"", "RTSName = \"DUKE.RTS\""}) +
                       usualMacros + kCfgTail)},
        {"comments are copied, and only a line beginning with the key is replaced",
         lines({";COMMTYPE = 1", "X COMMTYPE = 1", "COMMTYPE = 1", "; NUMPLAYERS = 2", "NUMPLAYERS = 2", "COMMTYPE = 2"}),
         lines({"; NumberPlayers = 2", "NumberPlayers = 2", "; PlayerName = \"old\"", "PlayerName = \"old\"",
                "; CommbatMacro#0 = \"x\""}) + macroLines() + lines({"CommbatMacro#0 = \"eleventh\""}),
         usual,
         lines({";COMMTYPE = 1", "X COMMTYPE = 1", "COMMTYPE = 3", "; NUMPLAYERS = 2", "NUMPLAYERS = 5", "COMMTYPE = 2"}),
         lines({"; NumberPlayers = 2", "NumberPlayers = 5", "; PlayerName = \"old\"", "PlayerName = \"Nukem\"",
                "; CommbatMacro#0 = \"x\""}) + usualMacros + lines({"CommbatMacro#0 = \"eleventh\""})},
        {"the nine lines after the first macro line are replaced whatever their numbers",
         kCommit,
         lines({"NumberPlayers = 2", "PlayerName = \"x\"", "CommbatMacro#3 = \"a\"", "CommbatMacro = b"}) +
             macroLines(7, 3) + lines({"CommbatMacroXYZ", "CommbatMacro#0 = \"z\"", "CommbatMacro", "CommbatMacro#1",
                                      "CommbatMacro#9 = \"tail\"", "after"}),
         usual, {},
         lines({"NumberPlayers = 5", "PlayerName = \"Nukem\""}) + usualMacros + lines({"after"})},
        {"names and macros are written unescaped and whole", kCommit, kCfg, quirky, {},
         lines({";", "; Duke3D setup", "[Comm Setup]", "ComPort = 2", "NumberPlayers = 8",
                "PlayerName = \"a \"quoted\" name longer than ten\"", "RTSName = \"DUKE.RTS\""}) +
             rewrittenMacros(quirky.macros) + kCfgTail},
        {"control characters read from a file are written back as they were", kCommit, kCfg, fromFile, {},
         lines({";", "; Duke3D setup", "[Comm Setup]", "ComPort = 2", "NumberPlayers = 5",
                "PlayerName = \"J\xFCrgen\x81\"", "RTSName = \"DUKE.RTS\""}) +
             rewrittenMacros(fromFile.macros) + kCfgTail},
        {"each line, replaced or copied, keeps its own line end",
         "A\rCOMMTYPE = 1\nB\r\nC\rNUMPLAYERS = 2\nlast",
         "NumberPlayers = 2\rPlayerName = \"\"\n" + macroLines(0, 3) + withLineFeeds(macroLines(3, 7)) + "end",
         usual, "A\rCOMMTYPE = 3\nB\r\nC\rNUMPLAYERS = 5\nlast",
         "NumberPlayers = 5\rPlayerName = \"Nukem\"\n" + usualMacros.first(usualMacros.indexOf("CommbatMacro#3")) +
             withLineFeeds(usualMacros.sliced(usualMacros.indexOf("CommbatMacro#3"))) + "end"},
        {"nothing behind Ctrl+Z is copied",
         lines({"COMMTYPE = 1", "NUMPLAYERS = 2", "kept"}) + "\x1A" "dropped\r\n",
         lines({"NumberPlayers = 2", "PlayerName = \"\""}) + macroLines() + "kept\x1A\r\ndropped", usual,
         lines({"COMMTYPE = 3", "NUMPLAYERS = 5", "kept"}),
         lines({"NumberPlayers = 5", "PlayerName = \"Nukem\""}) + usualMacros + "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives for the whole test, so messages of an earlier case would otherwise be
        // counted here.
        messages.clear();
        game.write(QStringLiteral("commit.dat"), c.commit);
        game.write(QStringLiteral("duke3d.cfg"), c.cfg);
        EXPECT_TRUE(run(c.input));
        // Cases that are about duke3d.cfg alone leave the expected commit.dat null.
        if (!c.commitAfter.isNull()) {
            EXPECT_EQ(game.read(QStringLiteral("commit.dat")), c.commitAfter);
        }
        EXPECT_EQ(game.read(QStringLiteral("duke3d.cfg")), c.cfgAfter);
        // A rewrite that went through is silent; the callback is for trouble.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        expectNoWorkFiles();
    }
}

TEST_F(Rewrite, WhatItWritesReadsBackAsWritten)
{
    game.write(QStringLiteral("commit.dat"), kCommit);
    game.write(QStringLiteral("duke3d.cfg"), kCfg);
    RewriteInput input;
    input.count = QStringLiteral("3");
    // The quotes inside the name test both sides together. The writer does not escape them, so the
    // reader has to remove the closing quote of the line and keep the inner ones.
    input.name = text("M\xFCller \"M\x81\"");
    input.macros[2] = QStringLiteral("hi; there");
    // If the rewrite failed, the comparisons below would read the old files and say nothing
    // useful.
    ASSERT_TRUE(run(input));
    NetSettings read;
    ReadNetSettings(read);
    // The rewrite takes no connection type as input. It puts 3 there in place of the 1 in kCommit.
    EXPECT_EQ(read.CommType, QStringLiteral("3"));
    EXPECT_EQ(read.PlayerCount, 3);
    EXPECT_EQ(read.CfgPlayerName, input.name);
    for (int k = 0; k < kMacroCount; ++k) EXPECT_EQ(read.CfgMacros[k], input.macros[k]) << k;
}

TEST_F(Rewrite, RefusesAnIncompleteFileOrAnUnsavableCharacterAndChangesNothing)
{
    struct Case {
        const char* name;
        QByteArray commit;
        QByteArray cfg;
        RewriteInput input;
        QStringList mentioned;  // the message names these
    };
    // A character of two UTF-16 units. The message has to show it whole, not just the first half.
    RewriteInput astral;
    astral.macros[2] = QString::fromUtf8("smile \xF0\x9F\x98\x80");
    RewriteInput latinA;
    latinA.name = QStringLiteral("Dāvid");
    // CR, LF and Ctrl+Z all have a place in Windows-1252, so the encoding would let them through.
    // They are refused for another reason: the first two would break the line in two, and Ctrl+Z
    // would end the file for the next reader.
    RewriteInput carriageReturn;
    carriageReturn.macros[9] = QStringLiteral("two\rlines");
    RewriteInput lineFeed;
    lineFeed.macros[0] = QStringLiteral("two\nlines");
    RewriteInput ctrlZ;
    ctrlZ.name = QStringLiteral("end\x1A");
    const QByteArray cfgWithoutMacros = lines({"NumberPlayers = 2", "PlayerName = \"x\"", "Other = 1"});

    // The keys must come in the order the rewrite looks for them, so NUMPLAYERS before COMMTYPE
    // counts as missing. The ten macro lines must follow each other directly. A comment between
    // them is refused here, although ReadNetSettings passes over it. Messages count macros from 1,
    // so macros[2] is "3. Makro", and they give control characters by their decimal code: 0x1A is
    // "Nr. 26".
    const Case cases[] = {
        {"commit.dat without COMMTYPE", lines({"NUMPLAYERS = 2"}), kCfg, {}, {"commit.dat", "\"COMMTYPE\""}},
        {"commit.dat with NUMPLAYERS only before COMMTYPE", lines({"NUMPLAYERS = 2", "COMMTYPE = 1"}), kCfg, {},
         {"commit.dat", "\"NUMPLAYERS\""}},
        {"an empty commit.dat", "", kCfg, {}, {"commit.dat", "\"COMMTYPE\""}},
        {"duke3d.cfg without NumberPlayers", kCommit, lines({"PlayerName = \"x\""}) + macroLines(), {},
         {"duke3d.cfg", "\"NumberPlayers\""}},
        {"duke3d.cfg with PlayerName before NumberPlayers", kCommit,
         lines({"PlayerName = \"x\"", "NumberPlayers = 2"}) + macroLines(), {}, {"duke3d.cfg", "\"PlayerName\""}},
        {"duke3d.cfg without macros", kCommit, cfgWithoutMacros, {}, {"duke3d.cfg", "\"CommbatMacro\""}},
        {"nine macro lines", kCommit, kCfgHead + macroLines(0, 9) + kCfgTail, {}, {"duke3d.cfg", "\"CommbatMacro\""}},
        {"nine macro lines at the end", kCommit, kCfgHead + macroLines(0, 9), {}, {"duke3d.cfg", "\"CommbatMacro\""}},
        {"a comment among the macro lines", kCommit, kCfgHead + macroLines(0, 4) + lines({";"}) + macroLines(4, 6),
         {}, {"duke3d.cfg", "\"CommbatMacro\""}},
        {"a Ctrl+Z among the macro lines", kCommit, kCfgHead + macroLines(0, 4) + "\x1A" + macroLines(4, 6), {},
         {"duke3d.cfg", "\"CommbatMacro\""}},
        {"a name the code page cannot hold", kCommit, kCfg, latinA, {"duke3d.cfg", "Namen", "\"ā\""}},
        {"a macro the code page cannot hold", kCommit, kCfg, astral,
         {"duke3d.cfg", "3. Makro", QString::fromUtf8("\"\xF0\x9F\x98\x80\"")}},
        {"a carriage return in a macro", kCommit, kCfg, carriageReturn, {"duke3d.cfg", "10. Makro", "Nr. 13"}},
        {"a line feed in a macro", kCommit, kCfg, lineFeed, {"duke3d.cfg", "1. Makro", "Nr. 10"}},
        {"a Ctrl+Z in the name", kCommit, kCfg, ctrlZ, {"duke3d.cfg", "Namen", "Nr. 26"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        game.write(QStringLiteral("commit.dat"), c.commit);
        game.write(QStringLiteral("duke3d.cfg"), c.cfg);
        EXPECT_FALSE(run(c.input));
        // Has to stop the test on failure, because messages[0] is read below.
        ASSERT_EQ(messages.size(), 1);
        for (const QString& part : c.mentioned) {
            EXPECT_TRUE(messages[0].contains(part)) << messages[0].toStdString() << " lacks " << part.toStdString();
        }
        EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Es wurde nichts geändert."))) << messages[0].toStdString();
        // Both files are compared in every case. A fault in duke3d.cfg must also leave commit.dat
        // alone, so neither may be replaced before both have been checked.
        EXPECT_EQ(game.read(QStringLiteral("commit.dat")), c.commit);
        EXPECT_EQ(game.read(QStringLiteral("duke3d.cfg")), c.cfg);
        expectNoWorkFiles();
    }
}

TEST_F(Rewrite, AReadOnlyGameFileIsNotReplacedAndItsWorkFileStaysBesideIt)
{
    struct Case {
        const char* name;
        bool cfgReadOnly;
        bool commitReadOnly;
    };
    const Case cases[] = {{"duke3d.cfg", true, false}, {"commit.dat", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rewrite is given no path, so it works in the directory made last, this one, and not
        // in the fixture's. That is why the checks below ask dir.
        GameDir dir;
        messages.clear();
        dir.write(QStringLiteral("commit.dat"), kCommit);
        dir.write(QStringLiteral("duke3d.cfg"), kCfg);
        if (c.cfgReadOnly) dir.makeReadOnly(QStringLiteral("duke3d.cfg"));
        if (c.commitReadOnly) dir.makeReadOnly(QStringLiteral("commit.dat"));
        // Still true: a protected file is reported but does not count as a refusal, and the other
        // file is replaced as usual.
        EXPECT_TRUE(run());

        QStringList expected;
        // The order matters when both are protected, since duke3d.cfg is dealt with before
        // commit.dat.
        if (c.cfgReadOnly) expected << duke3dCfgWriteProtectedMessage();
        if (c.commitReadOnly) expected << commitDatWriteProtectedMessage();
        EXPECT_EQ(messages, expected);
        // Spells the text out once, because the comparison above uses the same functions as the
        // code under test and would not notice a changed wording.
        EXPECT_EQ(messages.value(0), c.cfgReadOnly
                                         ? QStringLiteral("Fehler beim schreiben in Duke3D.cfg. Datei oder Datenträger schreibgeschützt?")
                                         : QStringLiteral("Fehler beim schreiben in CommIt.dat. Datei oder Datenträger schreibgeschützt?"));
        // Both sides are truth values: the old contents must be there exactly when the file was
        // protected. The three lines below work in the same way.
        EXPECT_EQ(dir.read(QStringLiteral("duke3d.cfg")) == kCfg, c.cfgReadOnly);
        EXPECT_EQ(dir.exists(QStringLiteral("duke3d.cf2")), c.cfgReadOnly);
        EXPECT_EQ(dir.read(QStringLiteral("commit.dat")) == kCommit, c.commitReadOnly);
        EXPECT_EQ(dir.exists(QStringLiteral("commit.da2")), c.commitReadOnly);
        if (c.cfgReadOnly) {
            // The work file left behind is complete, so the user can still get at the new
            // settings.
            EXPECT_TRUE(dir.read(QStringLiteral("duke3d.cf2")).contains("PlayerName = \"Nukem\"\r\n"));
        }
        if (c.commitReadOnly) {
            EXPECT_TRUE(dir.read(QStringLiteral("commit.da2")).contains("NUMPLAYERS = 5\r\n"));
        }
    }
}

TEST_F(Rewrite, AReplacedFileKeepsItsPermissions)
{
    game.write(QStringLiteral("commit.dat"), kCommit);
    game.write(QStringLiteral("duke3d.cfg"), kCfg);
    // Two different modes, so that one fixed mode for new files cannot satisfy both. With a umask
    // of 022, a newly created file would also lose the group's write bit of 0664.
    chmod(QFile::encodeName(game.file(QStringLiteral("commit.dat"))).constData(), 0600);
    chmod(QFile::encodeName(game.file(QStringLiteral("duke3d.cfg"))).constData(), 0664);
    ASSERT_TRUE(run());
    const auto mode = [this](const char* name) {
        struct stat info {};
        stat(QFile::encodeName(game.file(QString::fromLatin1(name))).constData(), &info);
        // Masks off the file type, which st_mode carries as well.
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode("commit.dat"), 0600u);
    EXPECT_EQ(mode("duke3d.cfg"), 0664u);
}

TEST_F(Rewrite, AReplacedFileKeepsAnotherUsersOwnershipModeAndAcl)
{
    using namespace FileAccessTools;
    if (!isRoot()) GTEST_SKIP() << "only root may give a file to another user";
    // The config: another user's, with an ACL letting user 1234 write: owning group r, mask
    // rw, others nothing, so its mode shows 0660.
    const QByteArray cfgAcl = aclOf(6, 1234, 6, 4, 6, 0);
    struct Case {
        const char* name;
        bool linked;  // the game files are links to files elsewhere
    };
    for (const Case& c : {Case{"plain files", false}, Case{"links", true}}) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        // With links, this names the real file and not duke3d.cfg. Owner, mode and ACL are set and
        // checked there, because that is the file the rewrite has to replace.
        const QString cfg = c.linked ? dir.file(QStringLiteral("real.cfg")) : dir.file(QStringLiteral("duke3d.cfg"));
        const QString commit = c.linked ? dir.file(QStringLiteral("real.dat")) : dir.file(QStringLiteral("commit.dat"));
        dir.write(QFileInfo(cfg).fileName(), kCfg);
        dir.write(QFileInfo(commit).fileName(), kCommit);
        if (c.linked) {
            ASSERT_TRUE(QFile::link(cfg, dir.file(QStringLiteral("duke3d.cfg"))));
            ASSERT_TRUE(QFile::link(commit, dir.file(QStringLiteral("commit.dat"))));
        }
        ASSERT_EQ(chown(QFile::encodeName(cfg).constData(), kNobody, kNobody), 0);
        // Owner and group differ here, so keeping one of them is not enough to pass.
        ASSERT_EQ(chown(QFile::encodeName(commit).constData(), kNobody, 0), 0);
        ASSERT_EQ(chmod(QFile::encodeName(cfg).constData(), 0640), 0);
        ASSERT_EQ(chmod(QFile::encodeName(commit).constData(), 0604), 0);
        // Skipping ends the whole test, the round with links included.
        if (!setAcl(cfg, cfgAcl)) GTEST_SKIP() << "the temporary directory's file system keeps no ACLs";

        ASSERT_TRUE(run());

        EXPECT_TRUE(dir.read(QStringLiteral("duke3d.cfg")).contains("PlayerName = \"Nukem\"\r\n"));
        EXPECT_TRUE(dir.read(QStringLiteral("commit.dat")).contains("NUMPLAYERS = 5\r\n"));
        const struct stat cfgInfo = statusOf(cfg);
        EXPECT_EQ(cfgInfo.st_uid, kNobody);
        EXPECT_EQ(cfgInfo.st_gid, kNobody);
        // Set to 0640 above, but with an ACL the group bits show the mask, here rw, so the mode
        // reads 0660. A result of 0640 would mean that the mask was lost.
        EXPECT_EQ(cfgInfo.st_mode & 07777, 0660u);
        EXPECT_EQ(aclAt(cfg).toHex(), cfgAcl.toHex());
        const struct stat commitInfo = statusOf(commit);
        EXPECT_EQ(commitInfo.st_uid, kNobody);
        EXPECT_EQ(commitInfo.st_gid, 0u);
        EXPECT_EQ(commitInfo.st_mode & 07777, 0604u);
        // The file without an ACL must not pick up one from the other file or the directory.
        EXPECT_TRUE(aclAt(commit).isEmpty());
        // The link must survive the rewrite, and a plain file must not turn into one.
        EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("duke3d.cfg"))).isSymLink(), c.linked);
    }
}

TEST_F(Rewrite, WhereAnOwnerCannotBeKeptNeitherFileIsReplaced)
{
    using namespace FileAccessTools;
    if (!isRoot()) GTEST_SKIP() << "needs root to hand files to other users and run as one";
    // Run as "nobody": the file left to root cannot be given back to it. "commit.dat" gets
    // its work file first, "duke3d.cfg" is renamed first: both orders must change nothing.
    struct Case {
        // The file that stays with root and that the refusal has to name.
        const char* rootsFile;
        const char* nobodysFile;
    };
    for (const Case& c : {Case{"duke3d.cfg", "commit.dat"}, Case{"commit.dat", "duke3d.cfg"}}) {
        SCOPED_TRACE(c.rootsFile);
        GameDir dir;
        // User "nobody" has to be able to create and rename files here. Otherwise the rewrite
        // would fail over the directory before it came to the question of ownership.
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        dir.write(QStringLiteral("commit.dat"), kCommit);
        dir.write(QStringLiteral("duke3d.cfg"), kCfg);
        for (const char* name : {"commit.dat", "duke3d.cfg"}) {
            // Writable for everyone, so the files do not count as write-protected and the refusal
            // can come from the owner alone.
            ASSERT_EQ(chmod(QFile::encodeName(dir.file(QString::fromLatin1(name))).constData(), 0666), 0);
        }
        const QByteArray nobodys = QFile::encodeName(dir.file(QString::fromLatin1(c.nobodysFile)));
        ASSERT_EQ(chown(nobodys.constData(), kNobody, kNobody), 0);

        // The function's outcome comes back as bytes, so the result and the messages are packed
        // into one text. The list of messages is local for the same reason: the fixture's would
        // not be filled in this process.
        const std::optional<QByteArray> told = runAsNobody([] {
            QStringList shown;
            const bool done = ConfigRewrite(QStringLiteral("5"), QStringLiteral("Nukem"), {},
                                            [&shown](const QString& message) { shown.append(message); });
            return QByteArray(done ? "done: " : "refused: ") + shown.join(u'|').toUtf8();
        });
        if (!told) GTEST_SKIP() << "this system cannot run a process as user 65534";

        EXPECT_EQ(QString::fromUtf8(*told),
                  QStringLiteral("refused: ") + FileOps::ownerNotKeptMessage(QByteArray(c.rootsFile)));
        EXPECT_EQ(dir.read(QStringLiteral("commit.dat")), kCommit);
        EXPECT_EQ(dir.read(QStringLiteral("duke3d.cfg")), kCfg);
        EXPECT_EQ(statusOf(dir.file(QString::fromLatin1(c.rootsFile))).st_uid, 0u);
        EXPECT_EQ(statusOf(dir.file(QString::fromLatin1(c.nobodysFile))).st_uid, kNobody);
        // Counts every file, hidden ones too, so a work file under another name than commit.da2 or
        // duke3d.cf2 would also be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no work file stays";
    }
}

TEST_F(Rewrite, AFileErrorRaisesTheStandardErrorAndLeavesTheGameFilesAsTheyWere)
{
    struct Case {
        const char* name;
        // Null in the cases where both game files exist. In the same way, directory is null where
        // no work file name is taken.
        const char* missing;      // a game file that is not there
        const char* directory;    // a work file name taken by a directory
        int code;
    };
    // The last case is the hardest to get right: commit.da2 has already been written when
    // duke3d.cf2 cannot be created, and it has to be removed again.
    const Case cases[] = {
        {"commit.dat missing", "commit.dat", nullptr, IoCode::FileNotFound},
        {"duke3d.cfg missing", "duke3d.cfg", nullptr, IoCode::FileNotFound},
        {"commit.da2 cannot be created", nullptr, "commit.da2", IoCode::AccessDenied},
        {"duke3d.cf2 cannot be created", nullptr, "duke3d.cf2", IoCode::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        messages.clear();
        // The test for null comes first because an empty QByteArray made from it would say nothing
        // about which file is missing.
        if (!c.missing || QByteArray(c.missing) != "commit.dat") dir.write(QStringLiteral("commit.dat"), kCommit);
        if (!c.missing || QByteArray(c.missing) != "duke3d.cfg") dir.write(QStringLiteral("duke3d.cfg"), kCfg);
        if (c.directory) QDir(dir.path()).mkdir(QString::fromLatin1(c.directory));
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), c.code);
        }
        // An error of this kind goes to the caller as an exception and is not shown through the
        // callback as well.
        EXPECT_TRUE(messages.isEmpty());
        if (!c.missing) {
            EXPECT_EQ(dir.read(QStringLiteral("commit.dat")), kCommit);
            EXPECT_EQ(dir.read(QStringLiteral("duke3d.cfg")), kCfg);
        }
        for (const char* work : {"commit.da2", "duke3d.cf2"}) {
            const QFileInfo info(dir.file(QString::fromLatin1(work)));
            // The directory put there by the test is the one thing allowed to remain under a work
            // file name.
            EXPECT_TRUE(!info.exists() || (c.directory && QByteArray(work) == c.directory)) << work;
        }
    }
}

TEST_F(Rewrite, AFailedRenameIsReportedAndRemovesItsWorkFile)
{
    game.write(QStringLiteral("commit.dat"), kCommit);
    game.write(QStringLiteral("duke3d.cfg"), kCfg);
    // Needed to get a message at all: the callback is the moment between dealing with the two
    // files in which the test can step in.
    game.makeReadOnly(QStringLiteral("duke3d.cfg"));
    // While the message about duke3d.cfg is shown, commit.dat turns into a directory that
    // the work file cannot replace.
    QStringList shown;
    // Runs inside ConfigRewrite, after commit.da2 has been written and before it is renamed to
    // commit.dat. Renaming a file onto a directory fails, which gives the error wanted here.
    const auto sabotage = [&](const QString& message) {
        shown.append(message);
        // The file has to go first, since no directory can be made under a name that is still
        // taken.
        QFile::remove(game.file(QStringLiteral("commit.dat")));
        QDir(game.path()).mkpath(QStringLiteral("commit.dat/inside"));
    };
    try {
        ConfigRewrite(QStringLiteral("4"), QStringLiteral("x"), {}, sabotage);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), IoCode::AccessDenied);
    }
    // One message, the one about the protected file. The failed rename is told by the exception
    // instead.
    EXPECT_EQ(shown, QStringList{duke3dCfgWriteProtectedMessage()});
    EXPECT_TRUE(QFileInfo(game.file(QStringLiteral("commit.dat/inside"))).isDir());
    // The two work files end differently: that of the failed rename is removed, while that of the
    // protected file stays for the user.
    EXPECT_FALSE(game.exists(QStringLiteral("commit.da2")));
    EXPECT_TRUE(game.exists(QStringLiteral("duke3d.cf2")));
    EXPECT_EQ(game.read(QStringLiteral("duke3d.cfg")), kCfg);
}

// ---- Game files and work files that are links or FIFOs ------------------------------------

TEST_F(Rewrite, WorkFilesThatAreLinksAreReplacedAndTheirTargetsStayIntact)
{
    game.write(QStringLiteral("commit.dat"), kCommit);
    game.write(QStringLiteral("duke3d.cfg"), kCfg);
    // Stands for any file outside the game that a work file name might point to. Writing through
    // the link would overwrite it.
    game.write(QStringLiteral("victim.txt"), "keep me");
    // As an unpacked archive can leave them: one work file names the other game file.
    ASSERT_TRUE(QFile::link(game.file(QStringLiteral("commit.dat")), game.file(QStringLiteral("commit.da2"))));
    ASSERT_TRUE(QFile::link(game.file(QStringLiteral("victim.txt")), game.file(QStringLiteral("duke3d.cf2"))));

    ASSERT_TRUE(run({QStringLiteral("5"), QStringLiteral("Nukem"), macrosNamed(QStringLiteral("m"))}));

    EXPECT_EQ(game.read(QStringLiteral("victim.txt")), QByteArray("keep me"));
    EXPECT_TRUE(game.read(QStringLiteral("commit.dat")).contains("NUMPLAYERS = 5\r\n"));
    // Opening commit.da2 for writing through its link would have emptied commit.dat, the very file
    // being copied. The comment line at the top shows that its old contents were still there to
    // copy.
    EXPECT_TRUE(game.read(QStringLiteral("commit.dat")).startsWith("; COMMIT settings\r\n"));
    EXPECT_TRUE(game.read(QStringLiteral("duke3d.cfg")).contains("PlayerName = \"Nukem\"\r\n"));
    // Had the link been renamed and not a new file, commit.dat would now be a link to its own
    // name.
    for (const char* name : {"commit.dat", "duke3d.cfg"}) {
        EXPECT_FALSE(QFileInfo(game.file(QString::fromLatin1(name))).isSymLink()) << name;
    }
    expectNoWorkFiles();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Rewrite, AGameFileThatIsALinkStaysALinkAndItsTargetGetsTheNewContents)
{
    game.write(QStringLiteral("commit.dat"), kCommit);
    QDir(game.path()).mkdir(QStringLiteral("shared"));
    game.write(QStringLiteral("shared/my.cfg"), kCfg);
    // The target is relative, so it must be resolved from the directory of the link, and the
    // rewrite has to follow it into "shared".
    ASSERT_TRUE(QFile::link(QStringLiteral("shared/my.cfg"), game.file(QStringLiteral("duke3d.cfg"))));
    chmod(QFile::encodeName(game.file(QStringLiteral("shared/my.cfg"))).constData(), 0640);

    ASSERT_TRUE(run({QStringLiteral("3"), QStringLiteral("Linked"), {}}));

    EXPECT_TRUE(QFileInfo(game.file(QStringLiteral("duke3d.cfg"))).isSymLink());
    EXPECT_TRUE(game.read(QStringLiteral("shared/my.cfg")).contains("PlayerName = \"Linked\"\r\n"));
    EXPECT_TRUE(game.read(QStringLiteral("commit.dat")).contains("NUMPLAYERS = 3\r\n"));
    // Lists hidden entries as well: no work file may stay beside the target either.
    EXPECT_EQ(QDir(game.file(QStringLiteral("shared"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("my.cfg")});
    struct stat info {};
    // Follows no link here, as the path is the target itself: the replaced target must keep the
    // mode set above.
    stat(QFile::encodeName(game.file(QStringLiteral("shared/my.cfg"))).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    expectNoWorkFiles();
}

TEST_F(Rewrite, AGameFileThatIsAFifoFailsAtOnceAndNothingChanges)
{
    // Each game file takes its turn as the FIFO, so a check made for just one of them would be
    // noticed.
    for (const char* fifo : {"duke3d.cfg", "commit.dat"}) {
        SCOPED_TRACE(fifo);
        GameDir dir;
        dir.write(QStringLiteral("commit.dat"), kCommit);
        dir.write(QStringLiteral("duke3d.cfg"), kCfg);
        // mkfifo fails when the name already exists.
        QFile::remove(dir.file(QString::fromLatin1(fifo)));
        ASSERT_EQ(mkfifo(QFile::encodeName(dir.file(QString::fromLatin1(fifo))).constData(), 0600), 0);

        // Opening a FIFO for reading normally waits until a writer comes, and here none does. The
        // call is therefore made in a child, which hands back the error code, or 0 if nothing was
        // thrown.
        EXPECT_EQ(inChild([] {
                      try {
                          // The callback is empty, as the error has to come before there is
                          // anything to report.
                          ConfigRewrite(QStringLiteral("2"), QStringLiteral("x"), {}, {});
                      } catch (const EInOutError& error) {
                          return error.code();
                      }
                      return 0;
                  }),
                  IoCode::AccessDenied);
        // Reading the settings opens the same files, so it needs the same protection against
        // waiting.
        EXPECT_EQ(inChild([] {
                      NetSettings settings;
                      try {
                          ReadNetSettings(settings);
                      } catch (const EInOutError& error) {
                          return error.code();
                      }
                      return 0;
                  }),
                  IoCode::AccessDenied);
        // The FIFO must be noticed before any work file stays behind, also when it is the second
        // file to be opened.
        EXPECT_FALSE(dir.exists(QStringLiteral("commit.da2")));
        EXPECT_FALSE(dir.exists(QStringLiteral("duke3d.cf2")));
    }
}
