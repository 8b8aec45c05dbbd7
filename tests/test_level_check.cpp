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
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct CheckerRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the checker in `dir` with `args`; as the user "nobody" when asked (for a file the
// superuser could read anyway).
CheckerRun check(const QString& dir, const QStringList& args, bool asNobody = false)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QStringList command = args;
    QString program = QStringLiteral(LEVRADO_PRUEFEN);
    if (asNobody) {
        command.prepend(program);
        command = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")} +
                  command;
        program = QStringLiteral("setpriv");
    }
    process.start(program, command);
    CheckerRun run;
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

QStringList pngsIn(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

const QByteArray kHeader = "datei\tart\tversion\tsektoren\twaende\tsprites\tmaengel\ttext\n";

class LevelCheck : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char* dir : {"pics", "maps"}) ::chmod(at(dir).constData(), 0755);
    }
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ::chmod(QFile::encodeName(work.path()).constData(), 0755);  // for the run as "nobody"
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("maps/sub.map")));
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("pics")));
    }
    QByteArray at(const QByteArray& relative) const { return QFile::encodeName(work.path()) + '/' + relative; }
    void put(const QByteArray& relative, const TestMap& map) { writeBytes(at(relative), map.bytes()); }

    QTemporaryDir work;
};

}  // namespace

TEST_F(LevelCheck, TableOfAFolderInTheLevelListsOrderWithPictures)
{
    TestMap faulty = TestMap::grid(2, 1).withSprites(2);
    faulty.walls[1].nextSector = 0;  // the wall behind lies in sector 1
    faulty.sprites[1].sector = 5;
    TestMap port = TestMap::grid(50, 40).withVersion(8);
    put("maps/B.MAP", TestMap::grid(3, 2).withSprites(3));
    put("maps/a.map", port);
    put("maps/c.Map", faulty);
    writeBytes(at("maps/kaputt.map"), TestMap::grid(2, 2).bytes().left(300));
    put("maps/Tab\tName.map", TestMap::grid(1, 1));
    put("maps/back\\slash.map", TestMap::grid(1, 1));
    put("maps/new\nline.map", TestMap::grid(1, 1));
    put("maps/notes.txt", TestMap::grid(1, 1));    // not a level's name
    put("maps/.hidden.map", TestMap::grid(1, 1));  // hidden, as in the level list
    put("maps/sub.map/deep.map", TestMap::grid(1, 1));
    writeBytes(at("maps/fremd-\xe9.map"), QByteArray("\x06\0\0\0", 4));  // a name that is no UTF-8

    const CheckerRun run =
        check(work.path(), {QStringLiteral("--tsv"), QStringLiteral("--bild"), QStringLiteral("pics"),
                            QStringLiteral("maps"), QStringLiteral("weg.map")});
    EXPECT_EQ(run.status, 1) << run.err.constData();
    EXPECT_EQ(run.err, QByteArray());
    const QByteArray expected =
        kHeader +
        "maps/a.map\tport\t8\t2000\t8000\t0\t0\tKartenversion 8 (das Originalspiel liest nur Version 7); 2.000 "
        "Sektoren "
        "(im Originalspiel höchstens 1.024)\n"
        "maps/B.MAP\toriginal\t7\t6\t24\t3\t0\t\n"
        "maps/back\\\\slash.map\toriginal\t7\t1\t4\t0\t0\t\n"
        "maps/c.Map\toriginal\t7\t2\t8\t2\t2\t2 Mängel, zuerst: Wand 1 grenzt an eine Wand, die nicht im Sektor "
        "dahinter "
        "liegt. Das Spiel lädt die Karte trotzdem.\n"
        "maps/fremd-\xe9.map\tkeine\t\t\t\t\t\tKartenversion 6 eines frühen Editors (das Spiel liest erst Version 7)\n"
        "maps/kaputt.map\tkeine\t\t\t\t\t\tDatei zu kurz für 16 Wände\n"
        "maps/new\\nline.map\toriginal\t7\t1\t4\t0\t0\t\n"
        "maps/Tab\\tName.map\toriginal\t7\t1\t4\t0\t0\t\n"
        "weg.map\tkeine\t\t\t\t\t\tDatei nicht gefunden\n";
    EXPECT_EQ(run.out, expected) << run.out.constData();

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
    TestMap everything = TestMap::grid(64, 33).withSprites(5000).withVersion(9);
    everything.startSector = 3000;
    put("all.map", everything);
    put("fine.map", TestMap::grid(1, 1).withSprites(1));
    const CheckerRun run =
        check(work.path(), {QStringLiteral("all.map"), QStringLiteral("fine.map"), QStringLiteral("maps")});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(run.out,
              "all.map\n"
              "  Kartenversion 9, 2.112 Sektoren, 8.448 Wände, 5.000 Sprites\n"
              "  Läuft nur mit einem Port:\n"
              "    Kartenversion 9 (das Originalspiel liest nur Version 7)\n"
              "    2.112 Sektoren (im Originalspiel höchstens 1.024)\n"
              "    8.448 Wände (im Originalspiel höchstens 8.192)\n"
              "    5.000 Sprites (im Originalspiel höchstens 4.096)\n"
              "  1 Mangel: Den Startsektor 3000 gibt es nicht. Das Spiel lädt die Karte trotzdem.\n"
              "fine.map\n"
              "  Kartenversion 7, 1 Sektor, 4 Wände, 1 Sprite\n");  // the empty folder adds nothing

    writeBytes(at("leer.map"), QByteArray());
    const CheckerRun none = check(work.path(), {QStringLiteral("leer.map")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "leer.map\n  Keine lesbare Karte\n  leere Datei\n");
}

TEST_F(LevelCheck, PictureNamesStayApart)
{
    for (const char* folder : {"x", "y", "z"}) ASSERT_TRUE(QDir(work.path()).mkpath(QString::fromLatin1(folder)));
    put("x/level.map", TestMap::grid(1, 1));
    put("y/level.MAP", TestMap::grid(2, 1));
    put("z/level.map", TestMap::grid(3, 1));
    put("level-2.map", TestMap::grid(4, 1));
    put("plain", TestMap::grid(1, 2));  // a file given by name is checked whatever its name
    put("plain.map.bak", TestMap::grid(1, 2));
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
    EXPECT_EQ(wide.pixelColor(128, 128 - 30), QColor(0, 255, 0));  // its top wall, at a quarter of its width
    const QImage square(work.filePath(QStringLiteral("pics/level.png")));
    EXPECT_EQ(square.pixelColor(128, 8), QColor(0, 255, 0));

    // A picture that cannot be written is said, and the run goes on.
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("pics2/level.png")));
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
        EXPECT_TRUE(run.err.startsWith(QByteArray("levrado-pruefen: ") + c.message + '\n')) << run.err.constData();
        EXPECT_TRUE(run.err.endsWith("Aufruf: levrado-pruefen [--tsv] [--bild ORDNER] PFAD…\n")) << run.err.constData();
    }
    // "--" ends the options; a folder the running user may not write is refused as well.
    put("--tsv", TestMap::grid(1, 1));
    EXPECT_EQ(check(work.path(), {QStringLiteral("--"), QStringLiteral("--tsv")}).out,
              "--tsv\n  Kartenversion 7, 1 Sektor, 4 Wände, 0 Sprites\n");
    ::chmod(QFile::encodeName(work.filePath(QStringLiteral("pics"))).constData(), 0555);
    const CheckerRun locked =
        check(work.path(), {QStringLiteral("--bild"), QStringLiteral("pics"), QStringLiteral("a.map")},
              ::geteuid() == 0);
    EXPECT_EQ(locked.status, 2);
    EXPECT_TRUE(locked.err.startsWith("levrado-pruefen: In den Bildordner pics kann nicht geschrieben werden\n"))
        << locked.err.constData();
}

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
    EXPECT_EQ(run.out, kHeader +
                           "maps/a.map\toriginal\t7\t1\t4\t0\t0\t\n"
                           "maps/geheim.map\tkeine\t\t\t\t\t\tDateizugriff verweigert\n"
                           "maps/z.map\toriginal\t7\t1\t4\t0\t0\t\n"
                           "nichtda/x.map\tkeine\t\t\t\t\t\tUngültiger Dateiname\n");
}
