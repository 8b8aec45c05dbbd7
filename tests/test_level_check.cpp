// levrado-pruefen, the command-line checker, run as a real child process over folders of
// written levels: its table and its plain lines, the files a folder stands for and their
// order, the pictures and their names, escapes, unreadable files and the exit statuses.
#include "MapWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

namespace {

// Runs the checker as a child process in a temporary folder and compares its exit status, both
// output streams and the pictures it leaves with exact expectations. The fixture prepares the
// folder, put and writeBytes fill it with levels built in memory, and check starts the program
// there, so that relative paths appear in the reports as they were given. The status stays -1 if
// the program does not start, crashes or runs too long, and no test expects that value. The tests
// see 0 for a finished run, 1 when a level or picture failed, 2 for a wrong call and 3 for a
// report that could not be written.
struct CheckerRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the checker in `dir` with `args`; as the user "nobody" when asked (for a file the
// superuser could read anyway).
CheckerRun check(const QString& dir, const QStringList& args, bool asNobody = false,
                 const std::function<void(QProcess&)>& prepare = {})
{
    QProcess process;
    // Has to come before start, since a redirected output or a change to the child takes effect
    // only when the process is created.
    if (prepare) prepare(process);
    process.setWorkingDirectory(dir);
    QStringList command = args;
    QString program = QStringLiteral(LEVRADO_PRUEFEN);
    if (asNobody) {
        // The checker becomes an argument of setpriv, which drops the user, the group and the
        // supplementary groups and then runs it: setpriv, its three options, the checker, the
        // checker's own arguments.
        command.prepend(program);
        command = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")} +
                  command;
        program = QStringLiteral("setpriv");
    }
    process.start(program, command);
    CheckerRun run;
    // Returning here leaves status at -1 and both outputs empty, so the caller's first check on
    // the status fails.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Uses the system calls because some tests need names that are no UTF-8, which a QString path
// would not carry. A failed assertion leaves only this helper: the test is marked as failed but
// runs on.
void writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

// Sorted by Qt with upper case before lower case, so B.png comes before a.png; the checker's own
// report puts a.map before B.MAP. Only regular files are listed, so a folder named like a picture
// is left out.
QStringList pngsIn(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

// Eleven columns, so every row needs ten tabs. The row of an unreadable file keeps them, with the
// eight columns between art and text left empty.
const QByteArray kHeader = "datei\tart\tversion\tsektoren\twaende\tsprites\tdm\tkoop\tmaengel\tspiel\ttext\n";

class LevelCheck : public ::testing::Test {
protected:
    // A test may have taken away the right to write in a folder. It has to be given back before
    // the temporary directory is removed, or the files inside could not be deleted.
    void TearDown() override
    {
        for (const char* dir : {"pics", "maps"}) ::chmod(at(dir).constData(), 0755);
    }
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ::chmod(QFile::encodeName(work.path()).constData(), 0755);  // for the run as "nobody"
        // A folder that carries a level's name: it must neither be reported as a level nor be
        // searched for levels when maps is checked.
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("maps/sub.map")));
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("pics")));
    }
    // Takes and returns bytes so that any file name can be formed, valid UTF-8 or not.
    QByteArray at(const QByteArray& relative) const { return QFile::encodeName(work.path()) + '/' + relative; }
    void put(const QByteArray& relative, const TestMap& map) { writeBytes(at(relative), map.bytes()); }

    QTemporaryDir work;
};

}  // namespace

// One run over nearly every kind of entry: sound, faulty, port-only and unreadable levels, names
// that need escaping, names to be skipped, and a missing file given directly.
TEST_F(LevelCheck, TableOfAFolderInTheLevelListsOrderWithPictures)
{
    TestMap faulty = TestMap::grid(2, 1).withSprites(2);
    faulty.walls[1].nextSector = 0;  // the wall behind lies in sector 1
    // With two sectors there is no sector 5. This is the second of the two faults in the row of
    // c.Map, whose text names only the first.
    faulty.sprites[1].sector = 5;
    // 50 by 40 rooms give 2000 sectors and 8000 walls. Version and sector count both go beyond the
    // original game, so the text gives two reasons; the walls, below 8192, give none.
    TestMap port = TestMap::grid(50, 40).withVersion(8);
    put("maps/B.MAP", TestMap::grid(3, 2).withSprites(3));
    put("maps/a.map", port);
    put("maps/c.Map", faulty);
    // The cut leaves the sectors readable but not the walls: 2 by 2 rooms with 4 walls each make
    // the 16 walls in the message.
    writeBytes(at("maps/kaputt.map"), TestMap::grid(2, 2).bytes().left(300));
    // A raw tab would shift the columns and a raw newline would split the row, so the table shows
    // them as \t and \n; a backslash is doubled to keep the two apart.
    put("maps/Tab\tName.map", TestMap::grid(1, 1));
    put("maps/back\\slash.map", TestMap::grid(1, 1));
    put("maps/new\nline.map", TestMap::grid(1, 1));
    put("maps/notes.txt", TestMap::grid(1, 1));    // not a level's name
    put("maps/.hidden.map", TestMap::grid(1, 1));  // hidden, as in the level list
    put("maps/sub.map/deep.map", TestMap::grid(1, 1));
    // The length is given because the zero bytes would otherwise end the text after the first one.
    // The four bytes are the number 6, lowest byte first, which the report names as the version.
    writeBytes(at("maps/fremd-\xe9.map"), QByteArray("\x06\0\0\0", 4));  // a name that is no UTF-8

    const CheckerRun run =
        check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("--bild"), QStringLiteral("pics"),
                            QStringLiteral("maps"), QStringLiteral("weg.map")});
    // The three files that cannot be read make the status 1. Faults alone or a need for a port do
    // not, as the plain report's test shows with status 0.
    EXPECT_EQ(run.status, 1) << run.err.constData();
    EXPECT_EQ(run.err, QByteArray());
    // Within the folder the order ignores case; weg.map follows because arguments are taken in the
    // order given. The figures are plain numbers, while the German text groups them: 2000 and
    // 2.000.
    const QByteArray expected = kHeader +
                                "maps/a.map\tport\t8\t2000\t8000\t0\t1\t1\t0\t0\tKartenversion 8 (das Originalspiel "
                                "liest nur Version 7); 2.000 "
                                "Sektoren "
                                "(im Originalspiel höchstens 1.024)\n"
                                "maps/B.MAP\toriginal\t7\t6\t24\t3\t1\t1\t0\t0\t\n"
                                "maps/back\\\\slash.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                                "maps/c.Map\toriginal\t7\t2\t8\t2\t1\t1\t2\t0\t2 Mängel, zuerst: Wand 1 grenzt an eine "
                                "Wand, die nicht im Sektor "
                                "dahinter "
                                "liegt. Das Spiel lädt die Karte trotzdem.\n"
                                "maps/fremd-\\xe9.map\tkeine\t\t\t\t\t\t\t\t\tKartenversion 6 eines frühen Editors "
                                "(das Spiel liest erst Version "
                                "7)\n"
                                "maps/kaputt.map\tkeine\t\t\t\t\t\t\t\t\tDatei zu kurz für 16 Wände\n"
                                "maps/new\\nline.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                                "maps/Tab\\tName.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                                "weg.map\tkeine\t\t\t\t\t\t\t\t\tDatei nicht gefunden\n";
    EXPECT_EQ(run.out, expected) << run.out.constData();

    // Six pictures for the six readable levels, none for the unreadable ones. The file names keep
    // the real tab, newline and backslash, since escaping belongs to the reports only.
    EXPECT_EQ(pngsIn(work.filePath(QStringLiteral("pics"))),
              (QStringList{QStringLiteral("B.png"), QStringLiteral("Tab\tName.png"), QStringLiteral("a.png"),
                           QStringLiteral("back\\slash.png"), QStringLiteral("c.png"),
                           QStringLiteral("new\nline.png")}));
    const QImage picture(work.filePath(QStringLiteral("pics/c.png")));
    EXPECT_EQ(picture.size(), QSize(256, 256));
    EXPECT_EQ(picture.pixelColor(8, 128), QColor(0, 255, 0));  // the level's left wall fills the picture's width
    ::unlink(at("maps/fremd-\xe9.map").constData());           // Qt's removal cannot name it
}

TEST_F(LevelCheck, PlainLinesAsTheTipShowsThem)
{
    // 64 by 33 rooms make 2112 sectors and 8448 walls, so that with 5000 sprites and version 9
    // every one of the four limits is passed and gets its own line.
    TestMap everything = TestMap::grid(64, 33).withSprites(5000).withVersion(9);
    // Sectors run from 0 to 2111, so this one does not exist and becomes the one fault.
    everything.startSector = 3000;
    put("all.map", everything);
    // One sector and one sprite call for the singular forms, and a level without findings ends
    // after its starts.
    put("fine.map", TestMap::grid(1, 1).withSprites(1));
    const CheckerRun run =
        check(work.path(), {QStringLiteral("all.map"), QStringLiteral("fine.map"), QStringLiteral("maps")});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(run.out,
              "all.map\n"
              "  Kartenversion 9, 2.112 Sektoren, 8.448 Wände, 5.000 Sprites\n"
              "  Startpunkte: 1 Deathmatch, 1 Koop\n"
              "  Läuft nur mit einem Port:\n"
              "    Kartenversion 9 (das Originalspiel liest nur Version 7)\n"
              "    2.112 Sektoren (im Originalspiel höchstens 1.024)\n"
              "    8.448 Wände (im Originalspiel höchstens 8.192)\n"
              "    5.000 Sprites (im Originalspiel höchstens 4.096)\n"
              "  1 Mangel: Den Startsektor 3000 gibt es nicht. Das Spiel lädt die Karte trotzdem.\n"
              "fine.map\n"
              "  Kartenversion 7, 1 Sektor, 4 Wände, 1 Sprite\n"
              "  Startpunkte: 1 Deathmatch, 1 Koop\n");  // the empty folder adds nothing

    // Unlike faults or passed limits, an empty file is no readable level, so the status is 1.
    writeBytes(at("leer.map"), QByteArray());
    const CheckerRun none = check(work.path(), {QStringLiteral("leer.map")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "leer.map\n  Keine lesbare Karte\n  leere Datei\n");
}

// Pictures are named after the level without its folder, so equal names have to be told apart by a
// number. In argument order the three levels named level take level, level-2 and level-3;
// level-2.map then finds its name taken and becomes level-2-2.
TEST_F(LevelCheck, PictureNamesStayApart)
{
    for (const char* folder : {"x", "y", "z"}) ASSERT_TRUE(QDir(work.path()).mkpath(QString::fromLatin1(folder)));
    put("x/level.map", TestMap::grid(1, 1));
    put("y/level.MAP", TestMap::grid(2, 1));
    put("z/level.map", TestMap::grid(3, 1));
    put("level-2.map", TestMap::grid(4, 1));
    put("plain", TestMap::grid(1, 2));  // a file given by name is checked whatever its name
    // Only a final .map is dropped for the picture's name, in any case, so this one keeps all of
    // its own.
    put("plain.map.bak", TestMap::grid(1, 2));
    // The other spelling of the option, with an equals sign and a trailing slash on the folder.
    const CheckerRun run = check(work.path(), {QStringLiteral("--bild=pics/"), QStringLiteral("x"), QStringLiteral("y"),
                                               QStringLiteral("z/level.map"), QStringLiteral("level-2.map"),
                                               QStringLiteral("plain"), QStringLiteral("plain.map.bak")});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(pngsIn(work.filePath(QStringLiteral("pics"))),
              (QStringList{QStringLiteral("level-2-2.png"), QStringLiteral("level-2.png"),
                           QStringLiteral("level-3.png"), QStringLiteral("level.png"),
                           QStringLiteral("plain.map.bak.png"), QStringLiteral("plain.png")}));
    // Each picture is its own level's: the widest level, 4 rooms by 1, went to level-2-2.png.
    const QImage wide(work.filePath(QStringLiteral("pics/level-2-2.png")));
    // The drawing spans 240 of the 256 pixels, from 8 on. Four rooms by one make it 60 high, 30 to
    // each side of the middle, which puts the top wall at 98.
    EXPECT_EQ(wide.pixelColor(128, 128 - 30), QColor(0, 255, 0));  // its top wall, at a quarter of its width
    const QImage square(work.filePath(QStringLiteral("pics/level.png")));
    // A single square room fills the full 240 pixels in height as well, so its top wall lies at 8.
    EXPECT_EQ(square.pixelColor(128, 8), QColor(0, 255, 0));

    // A picture that cannot be written is said, and the run goes on.
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("pics2/level.png")));
    // A folder occupies the name level.png, so the first picture cannot be written. The second
    // level still becomes level-2.png: the name that failed is not handed on.
    const CheckerRun blocked = check(work.path(), {QStringLiteral("--bild"), QStringLiteral("pics2"),
                                                   QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(blocked.err.contains("Bild pics2/level.png nicht geschrieben: Dateizugriff verweigert"))
        << blocked.err.constData();
    EXPECT_EQ(pngsIn(work.filePath(QStringLiteral("pics2"))), QStringList{QStringLiteral("level-2.png")});
}

TEST_F(LevelCheck, WrongCallsEndBeforeAnyFileIsRead)
{
    put("a.map", TestMap::grid(1, 1));
    put("datei", TestMap::grid(1, 1));
    // Each of these calls must end with status 2 and nothing on the standard output, even where a
    // readable level is named beside the mistake.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{}, "kein PFAD angegeben"},
        {{QStringLiteral("--tsv")}, "kein PFAD angegeben"},
        {{QStringLiteral("--gibts-nicht"), QStringLiteral("a.map")}, "unbekannte Option --gibts-nicht"},
        {{QStringLiteral("a.map"), QStringLiteral("--bild")}, "--bild braucht einen Ordner"},
        {{QStringLiteral("--bild"), QStringLiteral("fehlt"), QStringLiteral("a.map")},
         "Den Bildordner fehlt gibt es nicht"},
        {{QStringLiteral("--bild"), QStringLiteral("datei"), QStringLiteral("a.map")}, "datei ist kein Ordner"},
    };
    for (const auto& c : cases) {
        const CheckerRun run = check(work.path(), c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, QByteArray()) << c.message;
        // The cause comes first and the usage line last, both on the error stream, so that a table
        // sent to a file stays free of them.
        EXPECT_TRUE(run.err.startsWith(QByteArray("levrado-pruefen: ") + c.message + '\n')) << run.err.constData();
        EXPECT_TRUE(run.err.endsWith("Aufruf: levrado-pruefen [--tsv] [--bild ORDNER] PFAD…\n")) << run.err.constData();
    }
    // "--" ends the options; a folder the running user may not write is refused as well.
    put("--tsv", TestMap::grid(1, 1));
    // Behind the two dashes --tsv is the name of a file. The plain lines in the answer show that
    // it did not also switch on the table.
    EXPECT_EQ(check(work.path(), {QStringLiteral("--"), QStringLiteral("--tsv")}).out,
              "--tsv\n  Kartenversion 7, 1 Sektor, 4 Wände, 0 Sprites\n  Startpunkte: 1 Deathmatch, 1 Koop\n");
    ::chmod(QFile::encodeName(work.filePath(QStringLiteral("pics"))).constData(), 0555);
    // The superuser may write in spite of the folder's mode, so a test run as root has to start
    // the checker as another user for the refusal to happen.
    const CheckerRun locked =
        check(work.path(), {QStringLiteral("--bild"), QStringLiteral("pics"), QStringLiteral("a.map")},
              ::geteuid() == 0);
    EXPECT_EQ(locked.status, 2);
    EXPECT_TRUE(locked.err.startsWith("levrado-pruefen: In den Bildordner pics kann nicht geschrieben werden\n"))
        << locked.err.constData();
}

// The locked file stands between two readable ones, which shows that the run goes on after it.
TEST_F(LevelCheck, AFileThatCannotBeOpenedIsALineOfItsOwn)
{
    put("maps/a.map", TestMap::grid(1, 1));
    put("maps/geheim.map", TestMap::grid(1, 1));
    ::chmod(at("maps/geheim.map").constData(), 0);
    put("maps/z.map", TestMap::grid(1, 1));
    const CheckerRun run =
        check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("maps"), QStringLiteral("nichtda/x.map")},
              ::geteuid() == 0);
    EXPECT_EQ(run.status, 1) << run.err.constData();
    // The last row differs from that of a missing file in an existing folder: with the folder
    // itself missing, the message speaks of an invalid file name instead of a file not found.
    EXPECT_EQ(run.out, kHeader +
                           "maps/a.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                           "maps/geheim.map\tkeine\t\t\t\t\t\t\t\t\tDateizugriff verweigert\n"
                           "maps/z.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                           "nichtda/x.map\tkeine\t\t\t\t\t\t\t\t\tUngültiger Dateiname\n");
}

// The level's own start counts for deathmatch and for cooperative play alike: 7 and 1 added starts
// give 8 and 2 in the table, and 18 added ones give 19 deathmatch starts, above the 16 allowed.
TEST_F(LevelCheck, StartsAndATextTransfersDamageInBothReports)
{
    put("maps/starts.map", TestMap::grid(2, 1).withStarts(7, 0).withStarts(1, 1));
    put("maps/crowded.map", TestMap::grid(2, 1).withStarts(18, 0));
    // The three levels suffer differently from the added bytes: the first can no longer be read,
    // the second still reads but with 0 sectors and 1 wall, the third reads with five faults.
    writeBytes(at("maps/text-a.map"), sentAsText(levelThatIsNoneAsText().bytes()));
    writeBytes(at("maps/text-b.map"), sentAsText(levelThatLosesItsWallsAsText().bytes()));
    writeBytes(at("maps/text-c.map"), sentAsText(levelThatGainsFaultsAsText().bytes()));
    // Holds CR LF pairs of its own and is sound, so nothing may be said about a transfer.
    put("maps/text-sound.map", levelHoldingCrLf());
    const CheckerRun run = check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("maps")});
    EXPECT_EQ(run.status, 1) << run.err.constData();  // text-a is no level
    const QList<QByteArray> rows = run.out.split('\n');
    // Splitting at the newlines leaves an empty piece after the last row, which makes eight. It is
    // an assertion because the rows are indexed below.
    ASSERT_EQ(rows.size(), 8) << run.out.constData();  // header, six files, the end
    EXPECT_EQ(rows[0] + '\n', kHeader);
    EXPECT_EQ(rows[1],
              "maps/crowded.map\toriginal\t7\t2\t8\t18\t19\t1\t1\t0\t19 Deathmatch-Startpunkte: ein Deathmatch "
              "bricht beim Laden ab (höchstens 16)");
    EXPECT_EQ(rows[2], "maps/starts.map\toriginal\t7\t2\t8\t8\t8\t2\t0\t0\t");
    // The part that is the same for all three; the figures of the level without the added bytes
    // follow it.
    const QByteArray said =
        "Die Datei wurde wohl als Text übertragen: vor jedem Zeilenende steht ein zusätzliches "
        "CR. Ohne diese CR ergibt sich eine Karte der Version 7 mit ";
    // For an unreadable file the remark on the transfer is joined to the cause with a semicolon;
    // for a readable one it follows the faults as a sentence of its own.
    EXPECT_EQ(rows[3], "maps/text-a.map\tkeine\t\t\t\t\t\t\t\t\tDatei zu kurz für 256 Sektoren; " + said + "4 Wänden.");
    EXPECT_TRUE(rows[4].startsWith("maps/text-b.map\toriginal\t7\t0\t1\t0\t1\t1\t2\t0\t2 Mängel, zuerst: "))
        << rows[4].constData();
    // The figures describe the level once repaired: 1024 walls and one fault that was there before
    // the transfer, in place of the one wall counted in the damaged file.
    EXPECT_TRUE(rows[4].endsWith(". " + said + "1.024 Wänden und 1 Mangel.")) << rows[4].constData();
    EXPECT_TRUE(rows[5].startsWith("maps/text-c.map\toriginal\t7\t3\t12\t0\t1\t1\t5\t0\t5 Mängel, zuerst: "))
        << rows[5].constData();
    EXPECT_TRUE(rows[5].endsWith(". " + said + "12 Wänden.")) << rows[5].constData();
    EXPECT_EQ(rows[6], "maps/text-sound.map\toriginal\t7\t2\t8\t0\t1\t1\t0\t0\t");
    // The table otherwise ends a faulty level's text by saying that the game loads it all the
    // same. That must not stand here, neither beside a deathmatch that breaks off nor beside a
    // damaged transfer.
    for (const QByteArray& row : rows) EXPECT_FALSE(row.contains("trotzdem")) << row.constData();

    const CheckerRun plain = check(work.path(), {QStringLiteral("maps/starts.map"), QStringLiteral("maps/text-a.map"),
                                                 QStringLiteral("maps/crowded.map")});
    // The supply for each start is given for 8 and for 19 deathmatch starts, whereas the level
    // with a single start in the plain report's test has no such line.
    EXPECT_EQ(plain.out,
              "maps/starts.map\n"
              "  Kartenversion 7, 2 Sektoren, 8 Wände, 8 Sprites\n"
              "  Startpunkte: 8 Deathmatch, 2 Koop\n"
              "  Je Deathmatch-Start: 0,0 Waffen, 0,0 Munition, 0,0 Gesundheit, 0,0 Rüstung\n"
              "maps/text-a.map\n"
              "  Keine lesbare Karte\n"
              "  Datei zu kurz für 256 Sektoren\n"
              "  " +
                  said +
                  "4 Wänden.\n"
                  "maps/crowded.map\n"
                  "  Kartenversion 7, 2 Sektoren, 8 Wände, 18 Sprites\n"
                  "  Startpunkte: 19 Deathmatch, 1 Koop\n"
                  "  Je Deathmatch-Start: 0,0 Waffen, 0,0 Munition, 0,0 Gesundheit, 0,0 Rüstung\n"
                  "  19 Deathmatch-Startpunkte: ein Deathmatch bricht beim Laden ab (höchstens 16)\n");
}

// The two transfers in text mode, each named as what it did with the figures of the level
// without the added bytes; a level cut short and a sound level that merely hold CR LF pairs
// are not taken for either.
TEST_F(LevelCheck, TextTransfersInBothDirectionsNamedByTheirBytes)
{
    writeBytes(at("maps/cr-none.map"), sentAsText(levelThatIsNoneAsText().bytes()));
    writeBytes(at("maps/cr-faults.map"), sentAsText(levelThatGainsFaultsAsText().bytes()));
    // Here an LF was added after each CR, the reverse of the transfer above. The builders take the
    // direction because a level has to be made for the damage it is to suffer.
    writeBytes(at("maps/lf-none.map"),
               sentAsText(levelThatIsNoneAsText(TextTransfer::LfAfterCr).bytes(), TextTransfer::LfAfterCr));
    writeBytes(at("maps/lf-walls.map"),
               sentAsText(levelThatLosesItsWallsAsText(TextTransfer::LfAfterCr).bytes(), TextTransfer::LfAfterCr));
    writeBytes(at("maps/lf-faults.map"),
               sentAsText(levelThatGainsFaultsAsText(TextTransfer::LfAfterCr).bytes(), TextTransfer::LfAfterCr));
    // Cut short and with one CR LF pair by chance: the report must give only the missing sprites
    // as the cause and not suspect a transfer.
    writeBytes(at("maps/short.map"), levelCutShortHoldingOneCrLf());
    put("maps/sound.map", levelHoldingCrLf());
    const CheckerRun run = check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("maps")});
    EXPECT_EQ(run.status, 1) << run.err.constData();
    const QList<QByteArray> rows = run.out.split('\n');
    // The header, seven files and the empty piece after the last newline. The rows stand in the
    // order of the names, so each index below depends on the names chosen above.
    ASSERT_EQ(rows.size(), 9) << run.out.constData();
    // The two texts differ in the place and the kind of the added byte, so a row that ends with
    // the wrong one has taken one direction for the other.
    const QByteArray cr =
        "Die Datei wurde wohl als Text übertragen: vor jedem Zeilenende steht ein zusätzliches "
        "CR. Ohne diese CR ergibt sich eine Karte der Version 7 mit ";
    const QByteArray lf =
        "Die Datei wurde wohl als Text übertragen: hinter jedem CR steht ein zusätzliches "
        "LF. Ohne diese LF ergibt sich eine Karte der Version 7 mit ";
    EXPECT_TRUE(rows[1].startsWith("maps/cr-faults.map\toriginal\t7\t3\t12\t0\t1\t1\t5\t0\t5 Mängel"))
        << rows[1].constData();
    EXPECT_TRUE(rows[1].endsWith(". " + cr + "12 Wänden.")) << rows[1].constData();
    EXPECT_EQ(rows[2], "maps/cr-none.map\tkeine\t\t\t\t\t\t\t\t\tDatei zu kurz für 256 Sektoren; " + cr + "4 Wänden.");
    EXPECT_TRUE(rows[3].startsWith("maps/lf-faults.map\toriginal\t7\t3\t12\t0\t1\t1\t")) << rows[3].constData();
    EXPECT_TRUE(rows[3].endsWith(". " + lf + "12 Wänden.")) << rows[3].constData();
    EXPECT_TRUE(rows[4].startsWith("maps/lf-none.map\tkeine\t")) << rows[4].constData();
    EXPECT_TRUE(rows[4].endsWith("; " + lf + "4 Wänden.")) << rows[4].constData();
    EXPECT_TRUE(rows[5].startsWith("maps/lf-walls.map\toriginal\t7\t0\t1\t")) << rows[5].constData();
    EXPECT_TRUE(rows[5].endsWith(". " + lf + "1.024 Wänden und 1 Mangel.")) << rows[5].constData();
    EXPECT_EQ(rows[6], "maps/short.map\tkeine\t\t\t\t\t\t\t\t\tDatei zu kurz für 3 Sprites");
    EXPECT_EQ(rows[7], "maps/sound.map\toriginal\t7\t2\t8\t0\t1\t1\t0\t0\t");

    // The plain report names the direction and the repaired figures alike.
    const CheckerRun plain = check(work.path(), {QStringLiteral("maps/lf-none.map")});
    EXPECT_TRUE(plain.out.endsWith("\n  " + lf + "4 Wänden.\n")) << plain.out.constData();
}

// Every control character of a name is escaped, in both reports: one file is one line, and
// nothing in a name can move a terminal's cursor or change its colours.
TEST_F(LevelCheck, ControlCharactersOfNamesAreEscaped)
{
    // Carriage return and escape have no short form here as tab and newline do; they appear as \x
    // and two hex digits.
    put("maps/cr\r-esc\x1b[31m.map", TestMap::grid(1, 1));
    put("maps/del\x7f-bell\x07.map", TestMap::grid(1, 1));
    // In UTF-8 these controls take two bytes each, and both are escaped: C2 85 becomes \xc2\x85.
    // The ä, also two bytes, stays because it is a printable character.
    put("maps/nel\xc2\x85-csi\xc2\x9b-\xc3\xa4.map", TestMap::grid(1, 1));  // C1 controls of UTF-8, then an "ä"
    const CheckerRun table = check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("maps")});
    EXPECT_EQ(table.out, kHeader +
                             "maps/cr\\x0d-esc\\x1b[31m.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                             "maps/del\\x7f-bell\\x07.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n"
                             "maps/nel\\xc2\\x85-csi\\xc2\\x9b-\xc3\xa4.map\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n");
    const CheckerRun plain = check(work.path(), {QStringLiteral("maps")});
    const QList<QByteArray> lines = plain.out.split('\n');
    // Three lines for each of the three levels, the name, the figures and the starts, and the
    // empty piece after the last newline. The names therefore stand at 0, 3 and 6.
    ASSERT_EQ(lines.size(), 3 * 3 + 1) << plain.out.constData();
    EXPECT_EQ(lines[0], "maps/cr\\x0d-esc\\x1b[31m.map");
    EXPECT_EQ(lines[3], "maps/del\\x7f-bell\\x07.map");
    EXPECT_EQ(lines[6], "maps/nel\\xc2\\x85-csi\\xc2\\x9b-\xc3\xa4.map");
    for (const QByteArray& line : lines) {
        // Where char is signed, the bytes of the ä are negative and would count as smaller than
        // 0x20 without the cast.
        for (const char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line.constData();
    }
}

// The play findings: counted in the table's `spiel`, each in full in the plain lines, a
// train's and a lonely rotating sector's under their headings, the others after the faults;
// the deathmatch supply after the starts.
TEST_F(LevelCheck, PlayFindingsInBothReports)
{
    // Builds a sprite with picture 1 whose low tag is the number after SE in the reports. The step
    // of 512 puts it into the room of its sector: x is 100 in sector 0 and 612 in sector 1.
    const auto effector = [](int sector, int lowTag, int highTag) {
        return TestSprite{100 + 512 * sector, 100, 0, sector, 1, lowTag, highTag};
    };
    TestMap many = TestMap::grid(2, 1);
    // The train stands in sector 0 and needs a neighbour with high tag 0 and a low tag under 3.
    // Sector 1 is the only neighbour, and this value rules it out.
    many.sectors[1].lowTag = 3;
    // The reports name sprites by their position in this list, counted from 0: the lonely effector
    // is 1 and the train 2. The order is therefore part of the expectations below.
    many.sprites = {TestSprite{300, 300}, effector(0, 0, 5), effector(0, 6, 0)};
    // Four teleporters, sprites 3 to 6, each with a tag of its own, so that none finds a partner
    // and each is a finding.
    for (int tag = 11; tag <= 14; ++tag) many.sprites.push_back(effector(1, 7, tag));
    many.sprites.push_back(TestSprite{700, 300, 0, 1, 51, 5});                  // an item of skill tag 5
    many.sprites.push_back(TestSprite{300, 300, 0, 0, kTestPlayerPicture, 0});  // a deathmatch start
    many.sprites.push_back(TestSprite{300, 300, 0, 0, 22, 0});                  // a weapon
    put("maps/many.map", many);
    TestMap lonely = TestMap::grid(1, 1);
    lonely.sprites = {TestSprite{300, 300}, effector(0, 0, 2)};
    put("maps/lonely.map", lonely);

    const CheckerRun table = check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("maps")});
    // Findings in play leave the status at 0, even for a level that starts in no game, because
    // both files could be read.
    EXPECT_EQ(table.status, 0) << table.err.constData();
    // The seven findings of many.map are the train, the lonely effector, four teleporters and the
    // item. The text names only the two that decide the second column. lonely.map keeps within
    // version and limits and still needs a port because of its effector.
    EXPECT_EQ(table.out, kHeader +
                             "maps/lonely.map\tport\t7\t1\t4\t2\t1\t1\t0\t1\tSE 0 ohne Drehpunkt: Sprite 1 (Hitag 2)\n"
                             "maps/many.map\tstartet_nicht\t7\t2\t8\t10\t2\t1\t0\t7\tZug ohne normalen "
                             "Nachbarsektor: Sprite 2 (SE 6, Sektor 0); SE 0 ohne Drehpunkt: Sprite 1 (Hitag 5)\n")
        << table.out.constData();

    const CheckerRun plain = check(work.path(), {QStringLiteral("maps/many.map")});
    // A template: %1 stands for the sprite's number and %2, twice, for its tag.
    const QByteArray teleporter =
        "  Teleporter ohne Gegenstück: Sprite %1 (Hitag %2): kein anderes SE 7 oder SE 23 "
        "trägt Hitag %2; er bringt niemanden weg.\n";
    QByteArray teleporters;
    for (int s = 3; s <= 6; ++s) {
        // replace changes the array it is called on, so each round works on a copy. Sprite 3 has
        // tag 11, hence s + 8.
        teleporters +=
            QByteArray(teleporter).replace("%1", QByteArray::number(s)).replace("%2", QByteArray::number(s + 8));
    }
    // One weapon for two deathmatch starts gives the 0,5. The two headed groups come first, what
    // keeps the level from starting before what needs a port; the item and the teleporters follow
    // without a heading.
    EXPECT_EQ(plain.out,
              "maps/many.map\n"
              "  Kartenversion 7, 2 Sektoren, 8 Wände, 10 Sprites\n"
              "  Startpunkte: 2 Deathmatch, 1 Koop\n"
              "  Je Deathmatch-Start: 0,5 Waffen, 0,0 Munition, 0,0 Gesundheit, 0,0 Rüstung\n"
              "  Startet in keinem Spiel:\n"
              "    Zug ohne normalen Nachbarsektor: Sprite 2 (SE 6, Sektor 0): kein Nachbarsektor hat Hitag 0 "
              "und Lotag unter 3. Kein Spiel lädt die Karte („Subway found no zero'd sectors with "
              "locators“).\n"
              "  Läuft nur mit einem Port:\n"
              "    SE 0 ohne Drehpunkt: Sprite 1 (Hitag 5) hat kein SE 1 mit Hitag 5. Das Originalspiel "
              "bricht beim Laden ab („Found lonely Sector Effector“), ein Port lässt den Sektor "
              "stillstehen.\n"
              "  Gegenstand erscheint nie: Sprite 7 (Bild 51, Lotag 5): das Spiel setzt ihn bei keinem "
              "Schwierigkeitsgrad ein (höchstens 4).\n" +
                  teleporters)
        << plain.out.constData();
}

// Bytes of a name that belong to no UTF-8 character are escaped one by one, the characters
// around them kept: a lone 0x9B (which some terminals take for a control), 0xFF, a character
// cut short; "Û" (C3 9B), whose second byte is 0x9B, stays as it is. The report stays UTF-8.
TEST_F(LevelCheck, BytesThatAreNoUtf8AreEscapedSoTheReportStaysUtf8)
{
    // Each name with the form both reports must show. The entries stand in the order of the
    // listing, a to d, because the expected table is put together from them in turn.
    const struct {
        QByteArray name;
        QByteArray shown;
    } cases[] = {
        {"maps/a\x9b-\xff-\xc3\x9b.map", "maps/a\\x9b-\\xff-\xc3\x9b.map"},
        {"maps/b\xe2\x82-\xc3.map", "maps/b\\xe2\\x82-\\xc3.map"},                    // cut short
        {"maps/c\xc0\xaf-\xed\xa0\x80.map", "maps/c\\xc0\\xaf-\\xed\\xa0\\x80.map"},  // too long, a surrogate
        {"maps/d\xe2\x82\xac-\xf0\x9f\x8e\xae.map", "maps/d\xe2\x82\xac-\xf0\x9f\x8e\xae.map"},  // € and a 4-byte one
    };
    for (const auto& c : cases) writeBytes(at(c.name), TestMap::grid(1, 1).bytes());
    const CheckerRun table = check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("maps")});
    QByteArray expected = kHeader;
    for (const auto& c : cases) expected += c.shown + "\toriginal\t7\t1\t4\t0\t1\t1\t0\t0\t\n";
    EXPECT_EQ(table.out, expected) << table.out.constData();
    // Decoding puts U+FFFD in place of an invalid byte, and encoding that gives other bytes, so
    // the two sides are equal only if the report was valid UTF-8 throughout.
    EXPECT_TRUE(QString::fromUtf8(table.out).toUtf8() == table.out);  // no byte replaced: valid UTF-8
    const CheckerRun plain = check(work.path(), {QStringLiteral("maps")});
    EXPECT_TRUE(plain.out.startsWith(cases[0].shown + '\n')) << plain.out.constData();
    EXPECT_TRUE(QString::fromUtf8(plain.out).toUtf8() == plain.out);
    for (const auto& c : cases) ::unlink(at(c.name).constData());  // Qt's removal cannot name them
}

// With --bild the places of the play findings are marked in the picture, as in the tip: a
// teleporter without a partner gets magenta pixels, its partner takes them away.
TEST_F(LevelCheck, PicturesMarkThePlayFindings)
{
    TestMap alone = TestMap::grid(2, 1);
    // A teleporter, low tag 7, with high tag 4 and no other sprite in the level that could answer
    // it.
    alone.sprites = {TestSprite{700, 300, 0, 1, 1, 7, 4}};
    TestMap paired = alone;
    // Low tag 23 counts as a partner too, as long as the high tag is the same 4.
    paired.sprites.push_back(TestSprite{300, 300, 0, 0, 1, 23, 4});
    put("alone.map", alone);
    put("paired.map", paired);
    const CheckerRun run = check(work.path(), {QStringLiteral("--bild"), QStringLiteral("pics"),
                                               QStringLiteral("alone.map"), QStringLiteral("paired.map")});
    // Also vouches for the zero below: a picture that could not be written would have made the
    // status 1, whereas a missing one would merely count no pixels.
    EXPECT_EQ(run.status, 0) << run.err.constData();
    const auto magentaPixels = [this](const char* name) {
        const QImage picture(work.filePath(QStringLiteral("pics/") + QString::fromLatin1(name)));
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            // The comparison adds 1 or 0, and only for exactly this colour, so blended pixels do
            // not count.
            for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == QColor(0xc0, 0, 0xc0);
        }
        return count;
    };
    EXPECT_GT(magentaPixels("alone.png"), 0);
    EXPECT_EQ(magentaPixels("paired.png"), 0);
}

// A picture is written through a work file: one that cannot be written completely (here a
// file-size limit smaller than the picture) leaves the picture that was there, or none.
TEST_F(LevelCheck, APictureThatCannotBeWrittenLeavesTheOldOne)
{
    put("old.map", TestMap::grid(3, 2));
    put("new.map", TestMap::grid(2, 2));
    writeBytes(at("pics/old.png"), "the picture of an earlier run");
    // The modifier runs in the child just before the checker is started, so the limit of 200 bytes
    // holds for the checker and not for the test. Going beyond it raises a signal that by default
    // ends the process; the status and messages expected below require the checker to get a write
    // error instead.
    const auto smallFiles = [](QProcess& process) {
        process.setChildProcessModifier([] {
            const struct rlimit limit {
                200, 200
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    };
    const CheckerRun run =
        check(work.path(),
              {QStringLiteral("--bild"), QStringLiteral("pics"), QStringLiteral("old.map"), QStringLiteral("new.map")},
              false, smallFiles);
    EXPECT_EQ(run.status, 1);
    // Both pictures are tried, so the first failure does not end the run, and the report itself
    // still comes out because a pipe is not subject to the limit.
    EXPECT_EQ(run.err,
              "levrado-pruefen: Bild pics/old.png nicht geschrieben: E/A-Fehler 112\n"
              "levrado-pruefen: Bild pics/new.png nicht geschrieben: E/A-Fehler 112\n");
    EXPECT_TRUE(run.out.startsWith("old.map\n")) << run.out.constData();
    QFile old(work.filePath(QStringLiteral("pics/old.png")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the picture of an earlier run");
    // Hidden and system entries are listed too, so that a work file left behind would be seen
    // under any name. Only the old picture may remain, and nothing for new.map.
    EXPECT_EQ(QDir(work.filePath(QStringLiteral("pics"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("old.png")});

    // Without the limit the old picture is replaced.
    EXPECT_EQ(check(work.path(), {QStringLiteral("--bild"), QStringLiteral("pics"), QStringLiteral("old.map")}).status,
              0);
    EXPECT_EQ(QImage(work.filePath(QStringLiteral("pics/old.png"))).size(), QSize(256, 256));
}

// A report that cannot be written is a failure of its own, said in German.
TEST_F(LevelCheck, AReportThatCannotBeWrittenHasItsOwnStatus)
{
    put("a.map", TestMap::grid(1, 1));
    // Both kinds of report are tried, as each has to notice the failed write.
    for (const QStringList& args :
         {QStringList{QStringLiteral("a.map")}, QStringList{QStringLiteral("--tsv"), QStringLiteral("a.map")}}) {
        const CheckerRun run = check(work.path(), args, false, [](QProcess& process) {
            // Every write to this device fails as if the disk were full, whatever the amount. The
            // redirection also leaves run.out empty, so only the status and the error stream can
            // be checked.
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        });
        // The level itself is sound, so the status must come from the report alone and differ from
        // the 1 of an unreadable level.
        EXPECT_EQ(run.status, 3) << args.join(u' ').toStdString();
        EXPECT_EQ(run.err, "levrado-pruefen: Der Bericht konnte nicht geschrieben werden: E/A-Fehler 112\n");
    }
    const CheckerRun help = check(work.path(), {QStringLiteral("--help")});
    // The help has to name the status tested above. The newline in the text is where the help
    // breaks its line.
    EXPECT_TRUE(help.out.contains("3, wenn der Bericht nicht geschrieben\nwerden konnte")) << help.out.constData();
    EXPECT_EQ(help.status, 0);
    // The help and the version that cannot be written end with 1, as Levrado's other programs.
    for (const char* option : {"--help", "--version"}) {
        const CheckerRun full = check(work.path(), {QString::fromLatin1(option)}, false, [](QProcess& process) {
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        });
        EXPECT_EQ(full.status, 1) << option;
    }
}
