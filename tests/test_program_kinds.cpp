// The shell stand-in's kinds of programs: Linux programs start by themselves, DOS programs
// in DOSBox (the current directory as C:, paths in their C:\ form, DOS's limits checked
// before anything starts) and Windows programs through Wine.
#include "GameDir.h"

#include "common/launch/DosCommand.h"
#include "common/text/ForeignNames.h"
#include "common/launch/Launcher.h"
#include "common/levels/LevelFiles.h"
#include "common/launch/ProgramKind.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>

namespace {

// An MZ header of 64 bytes whose new-header offset (at 3Ch) is `offset`, followed at that
// offset by `newHeader` when one is given.
QByteArray mzFile(quint32 offset, const QByteArray& newHeader = {})
{
    // The field at 3Ch is the last four bytes of the 64-byte header (3Ch + 4 = 40h), so the
    // smallest offset that can name a place behind the header is 0x40. Bytes not set below stay
    // zero.
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x18] = 0x40;  // relocation table offset, as linkers of new-style programs set it
    qToLittleEndian<quint32>(offset, bytes.data() + 0x3C);
    if (!newHeader.isEmpty()) {
        // Pads with zeros so that the new header lands exactly at the offset: for 0x80 the file
        // grows from 64 to 128 bytes first, for 0x40 nothing is added. Offsets given together with
        // a header must be 0x40 or more, since the header is appended and never written into the
        // first 64 bytes. Without a header the file stays at 64 bytes, so mzFile(0x1000) points
        // past its own end.
        if (bytes.size() < qsizetype(offset)) bytes.resize(offset, '\0');
        bytes += newHeader;
    }
    return bytes;
}

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper; the calling
// test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void makeExecutable(const QString& path)
{
    // setPermissions replaces the whole set, so the present permissions are read first and the
    // owner's execute bit is added to them.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

std::string str(const QString& text) { return text.toStdString(); }

// The launcher works on the file system's bytes; these tests name UTF-8 paths as text and
// read its answers as text.
QStringList texts(const QList<QByteArray>& arguments)
{
    QStringList result;
    for (const QByteArray& argument : arguments) result.append(QFile::decodeName(argument));
    return result;
}

// Classifies by path alone: the file must already be written, and made executable if the case
// wants that, before this is called.
ProgramKind kindOf(const QString& path) { return classifyProgram(QFile::encodeName(path)); }

// `rootText` is what the directory itself becomes in the result, without a closing backslash: "C:"
// plus the rest of the path, "/maps/E1L1.MAP", gives "C:\maps\E1L1.MAP".
QString translated(const QString& parameters, const QString& dir, const QString& rootText)
{
    return translatePathsUnder(parameters, QFile::encodeName(dir), rootText);
}

// The text form of a DosBoxCall. The tests expect one of two outcomes: arguments with an empty
// problem, or a problem with no arguments.
struct TextCall {
    QStringList arguments;
    QString problem;
};
// `program` is the name as the user asked for it and turns up in the messages; `programPath` is
// the file found for it, whose spelling goes into DOSBox's command line. The kind is passed in, so
// the program file need not exist.
TextCall dosCall(const QString& program, const QString& programPath, ProgramKind kind, const QString& parameters,
                 const QString& currentDir)
{
    const DosBoxCall call =
        dosBoxCall(program, QFile::encodeName(programPath), kind, parameters, QFile::encodeName(currentDir));
    return {texts(call.arguments), call.problem};
}

// The text form of a LaunchPlan. An empty message goes with a program to start; where a message is
// set, the tests expect the program to be empty.
struct TextPlan {
    QString program;
    QStringList arguments;
    QString message;
};
// Takes the current directory and the search path as parameters instead of reading them from the
// process, so a test can decide which helpers are to be found.
TextPlan textPlan(const QString& program, const QString& parameters, const QString& currentDir,
                  const QString& searchPath)
{
    const LaunchPlan plan =
        planLaunch(program, parameters, QFile::encodeName(currentDir), QFile::encodeName(searchPath));
    return {QFile::decodeName(plan.program), texts(plan.arguments), plan.message};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Classification

struct KindCase {
    // Serves as the file name to create and as the label of a failed case. The extension is part
    // of the test, since it takes part in the classification.
    const char* name;
    QByteArray bytes;
    // False leaves the file as written. The DOS and Windows cases are mostly run like this, as
    // those programs need no execute permission.
    bool executable;
    ProgramKind expected;
};

// The cases fix the order of the decisions. An ELF or "#!" start comes before the extension, and
// then the execute permission decides between Native and NotExecutable. Otherwise the extension
// picks the DOS or Windows kind whatever the permission, and an .exe must also have an MZ or ZM
// start. MYMAP.MAP shows that an MZ start without a program's extension is not enough.
TEST(ProgramKinds, AreToldByHeaderExtensionAndPermission)
{
    // The literal is split after \x7f because a hex escape takes in as many hex digits as follow,
    // and the E of ELF is one.
    const QByteArray elf = QByteArrayLiteral("\x7f" "ELF\x02\x01\x01");
    const QByteArray script = QByteArrayLiteral("#!/bin/sh\necho hi\n");
    // QByteArrayLiteral takes its length from the array, so the zero bytes in "PE\0\0" and
    // "LE\0\0" are kept; a conversion from a plain C string would stop at the first of them.
    const QList<KindCase> cases = {
        {"tool", elf, true, ProgramKind::Native},
        {"tool-not-executable", elf, false, ProgramKind::NotExecutable},
        {"run.sh", script, true, ProgramKind::Native},
        // The demo game directory's stand-ins: scripts under the game programs' names.
        {"duke3d.exe", script, true, ProgramKind::Native},
        {"build.com", script, true, ProgramKind::Native},
        {"script-not-executable.exe", script, false, ProgramKind::NotExecutable},
        {"build.com", QByteArrayLiteral("\xb4\x4c\xcd\x21"), false, ProgramKind::DosCom},
        {"UPPER.COM", QByteArrayLiteral("\xc3"), true, ProgramKind::DosCom},
        {"empty.com", QByteArray(), false, ProgramKind::DosCom},
        {"go.bat", QByteArrayLiteral("@echo off\r\nbuild %1\r\n"), false, ProgramKind::DosBatch},
        {"GO.BAT", QByteArrayLiteral("build\r\n"), false, ProgramKind::DosBatch},
        {"plain.exe", mzFile(0), false, ProgramKind::DosExe},
        {"reversed.exe", QByteArrayLiteral("ZM") + QByteArray(30, '\0'), false, ProgramKind::DosExe},
        {"short.exe", QByteArrayLiteral("MZ\x59\x00"), false, ProgramKind::DosExe},
        // A DOS extender (LE, as DOS/4GW games use) is still a DOS program.
        {"dos4gw.exe", mzFile(0x80, QByteArrayLiteral("LE\0\0")), false, ProgramKind::DosExe},
        {"offset-past-end.exe", mzFile(0x1000), false, ProgramKind::DosExe},
        {"garbage-offset.exe", mzFile(0x40, QByteArrayLiteral("XX\0\0")), false, ProgramKind::DosExe},
        {"setup.exe", mzFile(0x80, QByteArrayLiteral("PE\0\0\x4c\x01")), false, ProgramKind::WindowsExe},
        {"SETUP.EXE", mzFile(0x40, QByteArrayLiteral("PE\0\0")), true, ProgramKind::WindowsExe},
        {"win16.exe", mzFile(0x80, QByteArrayLiteral("NE\x05\x0a")), false, ProgramKind::WindowsExe},
        {"text.exe", QByteArrayLiteral("not a program"), true, ProgramKind::NotExecutable},
        {"readme.txt", QByteArrayLiteral("hello"), true, ProgramKind::NotExecutable},
        {"MYMAP.MAP", QByteArrayLiteral("MZ"), false, ProgramKind::NotExecutable},
    };
    // A directory per case keeps the cases apart: build.com occurs first as an executable script
    // and then as a plain DOS program, and overwriting one file would carry the execute permission
    // over to the second case.
    for (const KindCase& c : cases) {
        GameDir dir;
        dir.write(QString::fromLatin1(c.name), c.bytes);
        // Has to follow the write, because permissions can only be changed on a file that exists.
        if (c.executable) makeExecutable(dir.file(QString::fromLatin1(c.name)));
        EXPECT_EQ(kindOf(dir.file(QString::fromLatin1(c.name))), c.expected) << c.name;
    }
}

TEST(ProgramKinds, ADirectoryOrMissingFileIsNotExecutable)
{
    GameDir dir;
    // The name ends in .com, and an empty .com file counts as a DOS program. A directory must
    // therefore be refused for being a directory, not for having no readable header.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tools.com")));
    EXPECT_EQ(kindOf(dir.file(QStringLiteral("tools.com"))), ProgramKind::NotExecutable);
    EXPECT_EQ(kindOf(dir.file(QStringLiteral("missing.exe"))), ProgramKind::NotExecutable);
}

// ---------------------------------------------------------------------------------------
// DOS names, command tails and paths

TEST(DosFileNames, FollowTheEightDotThreeRule)
{
    // ABCDEFGH.MAP is the longest form, eight characters and three. The wildcards * and ? have to
    // pass because kextract is given patterns such as E2L*.MAP.
    const QStringList good = {"MYMAP.MAP", "mymap.map", "A.MAP", "ABCDEFGH.MAP", "E1L*.MAP", "LEVEL?.MAP",
                              "DUKE3D.GRP", "NOEXT", "X.M", "$(A).MAP", "O'NEIL.MAP", "A-B_C~1.MAP",
                              "{X}@^`!.#%&"};
    // The limits are passed by one: nine characters before the dot, four after it. The others have
    // a blank, a second dot, a sign DOS reserves, an empty part on one side of the dot, a letter
    // outside ASCII or a path separator.
    const QStringList bad = {"",           "ABCDEFGHI.MAP", "A.MAPX",     "my map.MAP", "A.B.MAP", "A+B.MAP",
                             "A,B.MAP",    "A;B.MAP",       "A=B.MAP",    "A[1].MAP",   ".MAP",    "NAME.",
                             "KÄSE.MAP",   "\"Q\".MAP",     "..",         "A\\B.MAP",   "A/B.MAP"};
    for (const QString& name : good) EXPECT_TRUE(isDosFileName(name)) << str(name);
    for (const QString& name : bad) EXPECT_FALSE(isDosFileName(name)) << str(name);
}

TEST(DosCommandTail, StartsWithABlankAsDosHandsItOver)
{
    // No parameters give an empty tail, not a single blank, so the command line for such a program
    // ends right after its name.
    EXPECT_EQ(dosCommandTail(QString()), QString());
    EXPECT_EQ(dosCommandTail(QStringLiteral("MYMAP.MAP")), QStringLiteral(" MYMAP.MAP"));
    // The network launcher's text starts with a blank already.
    EXPECT_EQ(dosCommandTail(QStringLiteral(" -map MYMAP.MAP")), QStringLiteral(" -map MYMAP.MAP"));
}

struct TranslationCase {
    QString parameters;
    // The directory that stands for drive C:. A closing slash makes no difference to the result.
    QString dir;
    QString expected;
};

TEST(PathTranslation, TurnsPathsUnderTheMountedDirectoryIntoTheirDosForm)
{
    const QList<TranslationCase> cases = {
        {"-map /games/duke/MYMAP.MAP", "/games/duke", "-map C:\\MYMAP.MAP"},
        {"-map /games/duke/MYMAP.MAP", "/games/duke/", "-map C:\\MYMAP.MAP"},
        {"-map /games/duke/maps/E1L1.MAP", "/games/duke", "-map C:\\maps\\E1L1.MAP"},
        {"-map /games/duke/./maps/../MYMAP.MAP", "/games/duke", "-map C:\\MYMAP.MAP"},
        // A directory with blanks: the quotes around the path go with it.
        {"-map \"/home/anna/Meine Level/MYMAP.MAP\"", "/home/anna/Meine Level", "-map C:\\MYMAP.MAP"},
        // Blanks and other arguments around it stay as they are.
        {"/q2 /a  -map /g/X.MAP  ", "/g", "/q2 /a  -map C:\\X.MAP  "},
        {" -map MYMAP.MAP", "/g", " -map MYMAP.MAP"},
        // Not under the directory: unchanged, also for a directory that merely shares its start.
        {"-map /other/MYMAP.MAP", "/games/duke", "-map /other/MYMAP.MAP"},
        {"-map /games/duke2/MYMAP.MAP", "/games/duke", "-map /games/duke2/MYMAP.MAP"},
        {"/l1 /v2", "/games/duke", "/l1 /v2"},
        // With the root directory mounted, switches are not paths.
        {"/l1 /v2", "/", "/l1 /v2"},
        {"", "/g", ""},
    };
    for (const TranslationCase& c : cases) {
        // None of these directories is created here, so the expected results must come from the
        // text of the paths alone.
        EXPECT_EQ(translated(c.parameters, c.dir, QStringLiteral("C:")), c.expected)
            << str(c.parameters) << " in " << str(c.dir);
    }
}

TEST(PathTranslation, FollowsASymbolicLinkToTheMountedDirectory)
{
    GameDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    // QFile::link takes the target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("real")), dir.file(QStringLiteral("link"))));
    dir.write(QStringLiteral("real/MYMAP.MAP"), "x");
    // As text, ".../link/MYMAP.MAP" does not begin with ".../real", so a plain comparison would
    // leave the path as it is. Only after the link is resolved do the two directories agree.
    EXPECT_EQ(translated(QStringLiteral("-map ") + dir.file(QStringLiteral("link/MYMAP.MAP")),
                         dir.file(QStringLiteral("real")), QStringLiteral("C:")),
              QStringLiteral("-map C:\\MYMAP.MAP"));
}

// ---------------------------------------------------------------------------------------
// DOSBox's command line and what DOS cannot take

class DosBoxCalls : public ::testing::Test {
protected:
    // Runs with the game directory as the current directory and the program inside it, so only
    // drive C: is needed. The program file is named but need not have been created.
    TextCall call(const QString& program, const QString& file, ProgramKind kind, const QString& parameters)
    {
        return dosCall(program, game.file(file), kind, parameters, game.path());
    }
    // The order matters: the drive is mounted before "c:" selects it, and the errorlevel test
    // directly follows the program, whose exit code it reads. "if errorlevel 1" holds for 1 and
    // above, so a failed program leaves its output on screen until a key is pressed. The mount
    // command is at index 2 and the program's line at index 6, which other tests use.
    QStringList expectedArguments(const QString& run) const
    {
        return {QStringLiteral("-noautoexec"), QStringLiteral("-c"), QStringLiteral("mount c \"%1\"").arg(game.path()),
                QStringLiteral("-c"),          QStringLiteral("c:"), QStringLiteral("-c"),
                run,                           QStringLiteral("-c"), QStringLiteral("if errorlevel 1 pause"),
                QStringLiteral("-c"),          QStringLiteral("exit")};
    }
    // GoogleTest builds a new fixture for each test, so files written by one test are not there in
    // the next.
    GameDir game;
};

TEST_F(DosBoxCalls, MountTheCurrentDirectoryRunTheProgramWithItsTailAndExit)
{
    game.write(QStringLiteral("MYMAP.MAP"), "x");
    // `program` and `file` differ on purpose in some cases: "duke3d.exe" is asked for, DUKE3D.EXE
    // is the file, and the command line must show the file's spelling.
    struct Case {
        QString program, file;
        ProgramKind kind;
        QString parameters, run;
    };
    // The blank between program and parameters is that of the command tail. So " -map MYMAP.MAP"
    // and "-map MYMAP.MAP" both end up with a single blank after the program's name, and empty
    // parameters leave none.
    const QList<Case> cases = {
        {"build", "build.com", ProgramKind::DosCom, "MYMAP.MAP", "C:\\build.com MYMAP.MAP"},
        {"build.exe", "build.exe", ProgramKind::DosExe, "", "C:\\build.exe"},
        {"duke3d.exe", "DUKE3D.EXE", ProgramKind::DosExe, "-map " + game.file("MYMAP.MAP"),
         "C:\\DUKE3D.EXE -map C:\\MYMAP.MAP"},
        {"commit.exe", "commit.exe", ProgramKind::DosExe, " -map MYMAP.MAP", "C:\\commit.exe -map MYMAP.MAP"},
        {"duke3d", "duke3d.exe", ProgramKind::DosExe, "/l1 /v2", "C:\\duke3d.exe /l1 /v2"},
        {"kextract", "kextract.exe", ProgramKind::DosExe, "duke3d.grp E2L*.MAP",
         "C:\\kextract.exe duke3d.grp E2L*.MAP"},
        // A batch file is called, so that the start-up commands go on to "exit" after it.
        {"build", "build.bat", ProgramKind::DosBatch, "MYMAP.MAP", "CALL C:\\build.bat MYMAP.MAP"},
        // The start-up commands run as a batch file, where a percent sign must be doubled.
        {"build", "build.com", ProgramKind::DosCom, "100%.MAP", "C:\\build.com 100%%.MAP"},
    };
    for (const Case& c : cases) {
        const TextCall result = call(c.program, c.file, c.kind, c.parameters);
        EXPECT_EQ(result.problem, QString()) << str(c.parameters);
        EXPECT_EQ(result.arguments, expectedArguments(c.run)) << str(c.parameters);
    }
}

TEST_F(DosBoxCalls, AProgramOutsideTheCurrentDirectoryIsReachedThroughDriveD)
{
    // A second directory, unrelated to the current one, holds the program while the level stays in
    // the game directory.
    GameDir tools;
    const TextCall result = dosCall(QStringLiteral("build"), tools.file(QStringLiteral("BUILD.COM")),
                                    ProgramKind::DosCom, QStringLiteral("MYMAP.MAP"), game.path());
    EXPECT_EQ(result.problem, QString());
    // "c:" stays the selected drive although the program is on D:, so a bare MYMAP.MAP is still
    // looked for in the current directory. The extra mount adds two arguments, which moves the
    // program's line from index 6 to index 8.
    EXPECT_EQ(result.arguments,
              (QStringList{"-noautoexec", "-c", QStringLiteral("mount c \"%1\"").arg(game.path()), "-c",
                           QStringLiteral("mount d \"%1\"").arg(tools.path()), "-c", "c:", "-c",
                           "D:\\BUILD.COM MYMAP.MAP", "-c", "if errorlevel 1 pause", "-c", "exit"}));
}

TEST_F(DosBoxCalls, ALevelFileThatIsNoDosNameIsReportedBeforeAnythingStarts)
{
    // Too long for a DOS name and with a blank in it; landscape.map fails by one letter only,
    // having nine before the dot.
    game.write(QStringLiteral("Langer Name.MAP"), "x");
    game.write(QStringLiteral("landscape.map"), "x");
    struct Case {
        QString program, parameters, badName;
    };
    // The level is recognised in both forms of parameters: as the text itself for build, and after
    // -map for the others. The name in the message is without quotes and without directory.
    const QList<Case> cases = {
        {"build", "\"Langer Name.MAP\"", "Langer Name.MAP"},
        {"build", "landscape.map", "landscape.map"},
        {"duke3d.exe", "-map \"" + game.file("Langer Name.MAP") + "\"", "Langer Name.MAP"},
        {"duke3d.exe", "-map " + game.file("landscape.map"), "landscape.map"},
        {"commit.exe", " -map A+B.MAP", "A+B.MAP"},
        // A level that is gone is still named and still checked.
        {"build", "VERYLONGNAME.MAP", "VERYLONGNAME.MAP"},
    };
    for (const Case& c : cases) {
        // File and kind are the same throughout, so the program name in the message can only come
        // from the name that was asked for.
        const TextCall result = call(c.program, QStringLiteral("build.com"), ProgramKind::DosCom, c.parameters);
        EXPECT_EQ(result.problem, notDosFileNameMessage(c.program, c.badName)) << str(c.parameters);
        // A reported problem comes without arguments, so there is no half-built command line that
        // could be started by mistake.
        EXPECT_TRUE(result.arguments.isEmpty());
    }
}

TEST_F(DosBoxCalls, AProgramWhoseOwnNameIsNoDosNameIsReported)
{
    // The name asked for, editart.exe, would be a fine DOS name. The check has to look at the file
    // found for it, editart-1.5.exe, which has eleven characters before its last dot and a second
    // dot.
    const TextCall result =
        call(QStringLiteral("editart.exe"), QStringLiteral("editart-1.5.exe"), ProgramKind::DosExe, QString());
    EXPECT_EQ(result.problem, notDosFileNameMessage(QStringLiteral("editart.exe"), QStringLiteral("editart-1.5.exe")));
}

TEST_F(DosBoxCalls, ACommandTailOfMoreThan126CharactersIsReported)
{
    // The tail is the parameter text with DOS's leading blank: 125 characters of text fit.
    const QString fits = QStringLiteral("/q2 ") + QString(121, u'x');
    // Secures the sum the test rests on: 4 characters of "/q2 " and 121 of x make 125, and the
    // leading blank makes 126.
    ASSERT_EQ(dosCommandTail(fits).size(), 126);
    EXPECT_EQ(call(QStringLiteral("duke3d.exe"), QStringLiteral("duke3d.exe"), ProgramKind::DosExe, fits).problem,
              QString());
    // One more character gives 126 of text and a tail of 127; the message states the length of the
    // tail, not of the text.
    const QString tooLong = fits + u'x';
    EXPECT_EQ(call(QStringLiteral("duke3d.exe"), QStringLiteral("duke3d.exe"), ProgramKind::DosExe, tooLong).problem,
              dosCommandTailTooLongMessage(QStringLiteral("duke3d.exe"), 127));
    // The limit counts the tail DOS receives, after the path is translated: a long level
    // directory does not count against it.
    const QString longPath = game.file(QString(100, u'd') + QStringLiteral("/../MYMAP.MAP"));
    // The 100 letters vanish when "/.." is resolved, and the game directory becomes "C:". What is
    // left, " -map C:\MYMAP.MAP", is 18 characters. Index 6 is the program's line.
    EXPECT_EQ(call(QStringLiteral("duke3d.exe"), QStringLiteral("duke3d.exe"), ProgramKind::DosExe,
                   QStringLiteral("-map ") + longPath)
                  .arguments.value(6),
              QStringLiteral("C:\\duke3d.exe -map C:\\MYMAP.MAP"));
}

TEST_F(DosBoxCalls, TextThatDosCannotTakeIsReported)
{
    // The message lists just the characters at fault in the order they occur, here > and then |,
    // which the DOS command line would take as redirection and pipe.
    EXPECT_EQ(call(QStringLiteral("duke3d.exe"), QStringLiteral("duke3d.exe"), ProgramKind::DosExe,
                   QStringLiteral("/q2 > out|more"))
                  .problem,
              notPassableToDosMessage(QStringLiteral("duke3d.exe"), QStringLiteral(">|")));
    // The ASCII letters of the same word are not listed, only the two that are outside ASCII.
    EXPECT_EQ(call(QStringLiteral("duke3d.exe"), QStringLiteral("duke3d.exe"), ProgramKind::DosExe,
                   QStringLiteral("/nGrüße"))
                  .problem,
              notPassableToDosMessage(QStringLiteral("duke3d.exe"), QStringLiteral("üß")));
}

TEST(DosBoxCall, ADirectoryWithAQuoteInItsNameCannotBeMounted)
{
    GameDir game;
    // A quote is an ordinary character in a Linux file name, but the mount command puts the
    // directory between quotes. This has a message of its own, apart from the one for control
    // characters.
    const QString odd = game.file(QStringLiteral("say \"hi\""));
    ASSERT_TRUE(QDir().mkpath(odd));
    const TextCall result =
        dosCall(QStringLiteral("build"), odd + QStringLiteral("/BUILD.COM"), ProgramKind::DosCom, QString(), odd);
    EXPECT_EQ(result.problem, notMountableMessage(QStringLiteral("build"), odd));
}

// What counts is the part before the first dot, with blanks at its end ignored: "NUL.X.MAP" and
// "NUL .MAP" both mean NUL. The extension does not turn a device into a file.
TEST(ReservedNames, AreTheDevicesOfDosWindowsAndDosBoxInAnyCaseWithAnyExtension)
{
    // DOSBox 0.74's own devices were found by writing to each candidate name inside it:
    // CON, PRN, AUX, NUL, COM1, COM2, LPT1, EMMXXXX0 and MSCD001 created no file.
    const QStringList devices = {"CON",      "con.map", "Aux.Map",     "PRN.MAP",  "NUL",       "nul.MAP",
                                 "COM1.MAP", "com9",    "LPT1.MAP",    "lpt9.map", "CLOCK$.MAP", "clock$",
                                 "EMMXXXX0", "emmxxxx0.map", "MSCD001.MAP", "NUL.X.MAP", "NUL .MAP", "CON..MAP"};
    // Near misses, which must stay usable: the port number is a single digit from 1 to 9, so COM0
    // and COM10 are files, and CLOCK is a device only with its $ sign. An empty name is no device
    // either.
    const QStringList files = {"CONS.MAP", "NULL.MAP", "COM0.MAP", "LPT0.MAP", "COM10.MAP", "COMX.MAP", "XCON.MAP",
                               "CLOCK.MAP", "EMMXXXX1.MAP", "MSCD002.MAP", "AUXI", "MYMAP.MAP", ""};
    for (const QString& name : devices) EXPECT_TRUE(isReservedDeviceName(name)) << str(name);
    for (const QString& name : files) EXPECT_FALSE(isReservedDeviceName(name)) << str(name);
}

TEST(WindowsNames, RefuseWhatWindowsCannotHold)
{
    // Blanks, umlauts, several dots and a leading dot are fine here though DOS refuses them, so
    // this check cannot be replaced by isDosFileName.
    const QStringList good = {"MYMAP.MAP", "Mein Level.map", "Grüße.MAP", "100%.MAP", "a&b^c;d.map", "O'Neil.map",
                              "x.y.z", "$(rm).map", ".hidden.map", "CONSOLE.MAP"};
    // Most of these are valid on Linux, so such files can really exist. Besides the forbidden
    // signs and control characters, a blank or dot at the very end is refused, and so are the
    // device names.
    const QStringList bad = {"",         "a\\b.map", "a:b.map",  "a*.map", "a?.map",    "say \"hi\".map",
                             "a<b.map",  "a>b.map",  "a|b.map",  "tab\t.map", "nl\nx.map", "del\x7f.map",
                             "trail.map ", "trail.map.", "NUL.MAP", "com1.map", "NUL .MAP"};
    for (const QString& name : good) EXPECT_TRUE(isWindowsFileName(name)) << str(name);
    for (const QString& name : bad) EXPECT_FALSE(isWindowsFileName(name)) << str(name);
}

TEST_F(DosBoxCalls, ADeviceNameIsReportedLikeANameThatIsNoDosName)
{
    // Created so that one case has a real file behind it; LPT1.MAP below has none. The answer must
    // be the same, as the name alone decides.
    game.write(QStringLiteral("nul.map"), "x");
    struct Case {
        QString program, parameters, badName;
    };
    // These names keep to the eight-dot-three rule, so that check lets them through, and the
    // device check with its own message has to catch them. The /q2 case shows that -map need not
    // come first.
    const QList<Case> cases = {
        {"build", "NUL.MAP", "NUL.MAP"},
        {"build", "con.map", "con.map"},
        {"build", "Aux.Map", "Aux.Map"},
        {"build", "PRN.MAP", "PRN.MAP"},
        {"build", "CLOCK$.MAP", "CLOCK$.MAP"},
        {"build", "emmxxxx0.map", "emmxxxx0.map"},
        {"duke3d.exe", "-map " + game.file("nul.map"), "nul.map"},
        {"duke3d.exe", "-map " + game.file("LPT1.MAP"), "LPT1.MAP"},
        {"duke3d.exe", "/q2 -map COM3.MAP", "COM3.MAP"},
        {"commit.exe", " -map MSCD001.MAP", "MSCD001.MAP"},
    };
    for (const Case& c : cases) {
        const TextCall result = call(c.program, QStringLiteral("build.com"), ProgramKind::DosCom, c.parameters);
        EXPECT_EQ(result.problem, reservedDeviceNameMessage(c.program, c.badName)) << str(c.parameters);
        EXPECT_TRUE(result.arguments.isEmpty());
    }
    // Names that only look like devices still pass.
    for (const QString& name : {QStringLiteral("NULL.MAP"), QStringLiteral("COM0.MAP"), QStringLiteral("CONS.MAP")}) {
        // Only the problem is compared: being empty means that neither the name rule nor the
        // device rule objected.
        EXPECT_EQ(call(QStringLiteral("build"), QStringLiteral("build.com"), ProgramKind::DosCom, name).problem, QString());
    }
}

struct MountCase {
    // Printed when a case fails, since the directories themselves hold control characters or are
    // very long.
    const char* what;
    QString dir;
    bool mountable;
};

TEST(DosBoxCall, ADirectoryDosBoxWouldNotReadAsOneLiteralPathIsReported)
{
    // DOSBox turns every -c into a line of its start-up batch: a line break starts a command
    // of its own, a carriage return is dropped, a quote ends the path. 238 bytes is the
    // longest directory DOSBox 0.74 mounts (measured: 239 aborts it); bytes count, not characters.
    const QString at238 = QStringLiteral("/g/") + QString(235, u'a');
    // "/g/ü" is four characters but five bytes in UTF-8, so 233 more letters give 238 bytes with
    // only 237 characters. A check that counted characters would let one byte too many through in
    // the 239-byte case.
    const QString umlautsAt238 = QStringLiteral("/g/ü") + QString(233, u'a');
    // These two guard the lengths the table relies on: 3 + 235 and 5 + 233 bytes.
    ASSERT_EQ(QFile::encodeName(at238).size(), 238);
    ASSERT_EQ(QFile::encodeName(umlautsAt238).size(), 238);
    // The directories are never created, so they are judged by their names alone.
    const QList<MountCase> cases = {
        {"line break", QStringLiteral("/g/nl\nmount e /x\ndel e:\\keep.txt\nrem "), false},
        {"carriage return", QStringLiteral("/g/cr\rx"), false},
        {"tab", QStringLiteral("/g/a\tb"), false},
        {"escape", QStringLiteral("/g/a\x1b[2Jb"), false},
        {"delete", QStringLiteral("/g/a\x7f"), false},
        {"238 bytes", at238, true},
        {"239 bytes", at238 + u'a', false},
        {"238 bytes with an umlaut", umlautsAt238, true},
        {"239 bytes with an umlaut", umlautsAt238 + u'a', false},
        // What reaches DOS programs today still does.
        {"blank, umlaut and signs", QStringLiteral("/home/anna/Meine Level/Grüße 100% & ^ ; ' ( ) ! $ ~"), true},
    };
    for (const MountCase& c : cases) {
        // The program lies in the mounted directory, so no second drive comes in. The limit
        // applies to the directory: at 238 bytes the full path of BUILD.COM is longer and still
        // accepted.
        const TextCall result = dosCall(QStringLiteral("build"), c.dir + QStringLiteral("/BUILD.COM"),
                                        ProgramKind::DosCom, QString(), c.dir);
        EXPECT_EQ(result.problem.isEmpty(), c.mountable) << c.what;
        // Together with the line before, this demands that exactly one of problem and arguments is
        // filled.
        EXPECT_EQ(result.arguments.isEmpty(), !c.mountable) << c.what;
    }
    // Relies on the line break case staying first in the table.
    const QString newline = cases[0].dir;
    EXPECT_EQ(dosCall(QStringLiteral("build"), newline + QStringLiteral("/BUILD.COM"), ProgramKind::DosCom, QString(),
                      newline)
                  .problem,
              notLiteralPathMessage(QStringLiteral("build"), newline));
    // Control characters are shown in caret notation, where the line break, code 10, is ^J after
    // the tenth letter. The message thus shows the name without breaking into a new line itself.
    EXPECT_TRUE(notLiteralPathMessage(QStringLiteral("build"), newline).contains(QStringLiteral("/g/nl^Jmount e")));
    // The "a" in front of "/BUILD.COM" belongs to the directory and makes it 239 bytes, the number
    // the message must give.
    EXPECT_EQ(dosCall(QStringLiteral("build"), at238 + QStringLiteral("a/BUILD.COM"), ProgramKind::DosCom, QString(),
                      at238 + u'a')
                  .problem,
              mountPathTooLongMessage(QStringLiteral("build"), at238 + u'a', 239));
    // The percent signs of a mountable directory are doubled for the batch reader.
    EXPECT_EQ(dosCall(QStringLiteral("build"), QStringLiteral("/g/100% & ^/BUILD.COM"), ProgramKind::DosCom, QString(),
                      QStringLiteral("/g/100% & ^"))
                  .arguments.value(2),
              QStringLiteral("mount c \"/g/100%% & ^\""));
}

TEST(DosBoxCall, TheProgramsOwnDirectoryOnDriveDIsCheckedToo)
{
    // The current directory /g is harmless here, so the message can only come from the check of
    // the program's directory, which would become drive D:.
    const QString tools = QStringLiteral("/opt/tools\nmount e /x");
    EXPECT_EQ(dosCall(QStringLiteral("build"), tools + QStringLiteral("/BUILD.COM"), ProgramKind::DosCom, QString(),
                      QStringLiteral("/g"))
                  .problem,
              notLiteralPathMessage(QStringLiteral("build"), tools));
    // 5 characters of "/opt/" and 240 of t make the 245 bytes expected in the message.
    const QString longTools = QStringLiteral("/opt/") + QString(240, u't');
    EXPECT_EQ(dosCall(QStringLiteral("build"), longTools + QStringLiteral("/BUILD.COM"), ProgramKind::DosCom, QString(),
                      QStringLiteral("/g"))
                  .problem,
              mountPathTooLongMessage(QStringLiteral("build"), longTools, 245));
}

// ---------------------------------------------------------------------------------------
// The launch plan: which program starts, or which message is shown

class LaunchPlans : public ::testing::Test {
protected:
    // onPath needs this directory to exist. If it cannot be made, the fatal failure in SetUp keeps
    // the test body from running.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(bin())); }
    // Passed as the whole search path, so a DOSBox or Wine installed on the test machine cannot
    // change the result.
    QString bin() const { return game.file(QStringLiteral("bin")); }
    // A program along the search path (a stand-in under the helper's name).
    QString onPath(const QString& name) const { return game.installStandIn(name, bin()); }
    // Plans with the game directory as current directory. Tests that need another one call
    // textPlan themselves.
    TextPlan plan(const QString& program, const QString& parameters, const QString& searchPath) const
    {
        return textPlan(program, parameters, game.path(), searchPath);
    }
    GameDir game;
};

TEST_F(LaunchPlans, ALinuxProgramStartsByItselfWithItsSplitArguments)
{
    // Installed in the game directory itself, not along the search path. No DOSBox is set up, so
    // the plan also shows that a Linux program does not need one, even under an .exe name.
    const QString standIn = game.installStandIn(QStringLiteral("duke3d.exe"));
    // The quotes hold the blank inside one argument and are then dropped, which gives two
    // arguments instead of three.
    const TextPlan result = plan(QStringLiteral("duke3d.exe"), QStringLiteral("-map \"/a b/X.MAP\""), bin());
    EXPECT_EQ(result.message, QString());
    EXPECT_EQ(result.program, standIn);
    // Paths are left as they are for a Linux program.
    EXPECT_EQ(result.arguments, (QStringList{"-map", "/a b/X.MAP"}));
}

TEST_F(LaunchPlans, ADosProgramStartsInDosBoxFromTheSearchPath)
{
    // The content hardly matters: the .com extension makes it a DOS program as long as it does not
    // start like an ELF file or a script.
    game.write(QStringLiteral("build.com"), "\xc3");
    const QString dosBox = onPath(QStringLiteral("dosbox"));
    // "build" is given without extension and must be found as build.com. The first entry of the
    // search path does not exist and has to be passed over.
    const TextPlan result =
        plan(QStringLiteral("build"), QStringLiteral("MYMAP.MAP"), QStringLiteral("/nonexistent:") + bin());
    EXPECT_EQ(result.message, QString());
    EXPECT_EQ(result.program, dosBox);
    EXPECT_EQ(result.arguments.value(6), QStringLiteral("C:\\build.com MYMAP.MAP"));
}

TEST_F(LaunchPlans, WithoutDosBoxTheMessageNamesThePackage)
{
    // One program of each DOS kind, .com, .exe and .bat; two of them are asked for without their
    // extension below.
    game.write(QStringLiteral("build.com"), "\xc3");
    game.write(QStringLiteral("duke3d.exe"), mzFile(0));
    game.write(QStringLiteral("run.bat"), "build\r\n");
    onPath(QStringLiteral("wine"));  // Wine is no stand-in for DOSBox
    for (const QString& program : {QStringLiteral("build"), QStringLiteral("duke3d.exe"), QStringLiteral("run")}) {
        // Once with a directory that holds only Wine, once with no search path at all; the message
        // is the same.
        for (const QString& searchPath : {bin(), QString()}) {
            const TextPlan result = plan(program, QString(), searchPath);
            EXPECT_EQ(result.message, dosBoxMissingMessage(program)) << str(program);
            EXPECT_TRUE(result.program.isEmpty());
        }
    }
    EXPECT_TRUE(dosBoxMissingMessage(QStringLiteral("build")).contains(QStringLiteral("\"dosbox\"")));
}

TEST_F(LaunchPlans, AWindowsProgramStartsThroughWineWithPathsOnDriveZ)
{
    game.write(QStringLiteral("setup.exe"), mzFile(0x40, QByteArrayLiteral("PE\0\0")));
    const QString wine = onPath(QStringLiteral("wine"));
    // The level is not created; a path in the parameters is changed whether or not there is a file
    // behind it.
    const QString level = game.file(QStringLiteral("MYMAP.MAP"));
    const TextPlan result = plan(QStringLiteral("setup.exe"), QStringLiteral("-map ") + level, bin());
    EXPECT_EQ(result.message, QString());
    EXPECT_EQ(result.program, wine);
    // The program's own path keeps its Linux form, as it goes to the wine command; only the
    // parameter is changed. Drive Z: stands for the root directory, so "/x/MYMAP.MAP" becomes
    // "Z:\x\MYMAP.MAP" and no part of the path is cut off, unlike with DOSBox's C:.
    EXPECT_EQ(result.arguments, (QStringList{game.file(QStringLiteral("setup.exe")), QStringLiteral("-map"),
                                             QStringLiteral("Z:") + QString(level).replace(u'/', u'\\')}));
}

TEST_F(LaunchPlans, AWindowsProgramIsNotStartedInADirectoryWineCannotUse)
{
    onPath(QStringLiteral("wine"));
    struct Case {
        QString name, characters;
    };
    // The second value is what the message must list: the characters at fault in order of
    // appearance, with a repeated one given once, as the two quotes in the first case show.
    const QList<Case> cases = {{"say \"hi\"", "\""}, {"star*", "*"}, {"what?", "?"}, {"a<b>", "<>"},
                               {"a|b", "|"},         {"nl\nx", "\n"}, {"q?*|", "?*|"}};
    for (const Case& c : cases) {
        const QString dir = game.file(c.name);
        ASSERT_TRUE(QDir().mkpath(dir));
        writeFile(dir + QStringLiteral("/setup.exe"), mzFile(0x40, QByteArrayLiteral("PE\0\0")));
        // Uses textPlan because the current directory must be the odd one and not the game
        // directory.
        const TextPlan result = textPlan(QStringLiteral("setup.exe"), QString(), dir, bin());
        EXPECT_EQ(result.message, unusableWineDirectoryMessage(QStringLiteral("setup.exe"), dir, c.characters))
            << str(c.name);
        EXPECT_TRUE(result.program.isEmpty());
    }
}

TEST_F(LaunchPlans, ALevelNameWindowsCannotHoldIsReportedForAWindowsProgram)
{
    game.write(QStringLiteral("setup.exe"), mzFile(0x40, QByteArrayLiteral("PE\0\0")));
    onPath(QStringLiteral("wine"));
    for (const QString& name : {QStringLiteral("a\\b.map"), QStringLiteral("a:b.map"), QStringLiteral("trail.map "),
                                QStringLiteral("trail.map."), QStringLiteral("NUL.MAP"), QStringLiteral("com1.map"),
                                QStringLiteral("Aux.Map")}) {
        game.write(name, "x");
        // Quoting is needed for "trail.map ", whose final blank would otherwise be lost when the
        // parameters are split.
        const QString quotedPath = quoteArgument(game.file(name));
        // The name is checked both as a full path after -map and standing alone. For "a\b.map" the
        // check must see the name before slashes are turned into backslashes; afterwards it would
        // look like a file b.map in a directory a.
        for (const QString& parameters : {QStringLiteral("-map ") + quotedPath, quoteArgument(name)}) {
            EXPECT_EQ(plan(QStringLiteral("setup.exe"), parameters, bin()).message,
                      notWindowsFileNameMessage(QStringLiteral("setup.exe"), name))
                << str(parameters);
        }
    }
}

TEST_F(LaunchPlans, AControlCharacterInTheParametersIsReportedForAWindowsProgram)
{
    game.write(QStringLiteral("setup.exe"), mzFile(0x40, QByteArrayLiteral("PE\0\0")));
    onPath(QStringLiteral("wine"));
    for (const QString& name : {QStringLiteral("tab\tx.map"), QStringLiteral("nl\nx.map"), QStringLiteral("esc\x1b.map")}) {
        game.write(name, "x");
        // The path goes in without quotes. The message takes only the program's name, so it is the
        // same for tab, line break and escape.
        EXPECT_EQ(plan(QStringLiteral("setup.exe"), QStringLiteral("-map ") + game.file(name), bin()).message,
                  controlCharacterForWindowsMessage(QStringLiteral("setup.exe")))
            << str(name);
    }
}

TEST_F(LaunchPlans, WhatReachesAWindowsProgramTodayStillDoes)
{
    const QString wine = onPath(QStringLiteral("wine"));
    // Full of signs that have a meaning in a shell or a batch file. None of them is forbidden in a
    // Windows name, so the directory must pass.
    const QString dir = game.file(QStringLiteral("Meine Level/Grüße 100% & ^ ; 'x'"));
    ASSERT_TRUE(QDir().mkpath(dir));
    writeFile(dir + QStringLiteral("/setup.exe"), mzFile(0x40, QByteArrayLiteral("PE\0\0")));
    writeFile(dir + QStringLiteral("/Mein Level & 100%.map"), "x");
    const QString level = dir + QStringLiteral("/Mein Level & 100%.map");
    // /q2 begins with a slash but is a switch and must arrive unchanged, while the quoted path
    // after -map becomes one argument on drive Z: with its blanks and signs intact.
    const TextPlan result =
        textPlan(QStringLiteral("setup.exe"), QStringLiteral("/q2 -map ") + quoteArgument(level), dir, bin());
    EXPECT_EQ(result.message, QString());
    EXPECT_EQ(result.program, wine);
    EXPECT_EQ(result.arguments, (QStringList{dir + QStringLiteral("/setup.exe"), QStringLiteral("/q2"),
                                             QStringLiteral("-map"),
                                             QStringLiteral("Z:") + QString(level).replace(u'/', u'\\')}));
}

TEST_F(LaunchPlans, WithoutWineTheMessageNamesThePackage)
{
    game.write(QStringLiteral("setup.exe"), mzFile(0x40, QByteArrayLiteral("PE\0\0")));
    // Makes the search path hold a helper, only the wrong one, so the message must depend on the
    // kind of program.
    onPath(QStringLiteral("dosbox"));  // DOSBox does not run Windows programs
    const TextPlan result = plan(QStringLiteral("setup.exe"), QString(), bin());
    EXPECT_EQ(result.message, wineMissingMessage(QStringLiteral("setup.exe")));
    EXPECT_TRUE(result.program.isEmpty());
    EXPECT_TRUE(result.message.contains(QStringLiteral("\"wine\"")));
}

TEST_F(LaunchPlans, WhatIsNotFoundOrNotAProgramIsReportedAsBefore)
{
    // With DOSBox there, a message about a missing helper cannot hide the ones expected here.
    onPath(QStringLiteral("dosbox"));
    // Has the extension of a program but neither an MZ nor a script start, so it is found and then
    // refused, while pelka.exe is not found at all. The two get different messages.
    game.write(QStringLiteral("readme.exe"), "text");
    EXPECT_EQ(plan(QStringLiteral("pelka.exe"), QString(), bin()).message,
              programNotFoundMessage(QStringLiteral("pelka.exe")));
    EXPECT_EQ(plan(QStringLiteral("readme.exe"), QString(), bin()).message,
              programNotStartedMessage(QStringLiteral("readme.exe")));
}

TEST_F(LaunchPlans, DosLimitsAreCheckedOnlyWhenDosBoxIsThere)
{
    game.write(QStringLiteral("build.com"), "\xc3");
    // The bin directory is still empty at this point. The same call is repeated after DOSBox is
    // installed, and only then is the level's name the reported problem.
    EXPECT_EQ(plan(QStringLiteral("build"), QStringLiteral("\"Langer Name.MAP\""), bin()).message,
              dosBoxMissingMessage(QStringLiteral("build")));
    onPath(QStringLiteral("dosbox"));
    EXPECT_EQ(plan(QStringLiteral("build"), QStringLiteral("\"Langer Name.MAP\""), bin()).message,
              notDosFileNameMessage(QStringLiteral("build"), QStringLiteral("Langer Name.MAP")));
}

// ---------------------------------------------------------------------------------------
// StartProgram itself, with stand-ins for the programs and for DOSBox on PATH

class StartingKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reporter holds a pointer to this fixture, so TearDown must take it out before the
        // fixture is gone. Messages are gathered in order instead of being shown.
        setLaunchReporter([this](const QString& message) { messages.append(message); });
        savedPath = qgetenv("PATH");
        ASSERT_TRUE(QDir().mkpath(game.file(QStringLiteral("bin"))));
        qputenv("PATH", QFile::encodeName(game.file(QStringLiteral("bin"))) + ':' + savedPath);
    }
    void TearDown() override
    {
        // The PATH, the reporter and the launch environment belong to the whole process, so
        // whatever a test here changed has to be undone for the tests that follow.
        qputenv("PATH", savedPath);
        setLaunchReporter({});
        setLaunchEnvironment(std::nullopt);
    }
    // StartProgram is given no directory, so these tests depend on the game directory being the
    // current directory of the process.
    GameDir game;
    QByteArray savedPath;
    QStringList messages;
};

TEST_F(StartingKinds, ScriptsUnderGameProgramNamesStillStartByThemselves)
{
    // As in the demo game directory: a "#!" script named like the game's DOS program.
    const QString log = game.file(QStringLiteral("starts.log"));
    // The script writes its arguments, joined by blanks, into the log. That proves it ran itself
    // and shows what it was given.
    game.write(QStringLiteral("duke3d.exe"), "#!/bin/sh\necho \"$*\" > \"" + QFile::encodeName(log) + "\"\n");
    makeExecutable(game.file(QStringLiteral("duke3d.exe")));
    // A DOSBox has to be within reach, or the final check that it never started would prove
    // nothing.
    game.installStandIn(QStringLiteral("dosbox"), game.file(QStringLiteral("bin")));
    StartProgram(QStringLiteral("duke3d.exe"), QStringLiteral("-map ") + game.file(QStringLiteral("MYMAP.MAP")));
    EXPECT_TRUE(messages.isEmpty());
    // The program runs on its own after StartProgram returns, so the log is polled: at most 250
    // times 20 ms, about five seconds, and less once something is in it.
    for (int i = 0; i < 250 && game.read(QStringLiteral("starts.log")).isEmpty(); ++i) QThread::msleep(20);
    EXPECT_EQ(game.read(QStringLiteral("starts.log")), "-map " + QFile::encodeName(game.file("MYMAP.MAP")) + "\n");
    EXPECT_TRUE(GameDir::neverLaunched(game.file(QStringLiteral("bin/dosbox"))));
}

TEST_F(StartingKinds, ADosProgramStartsDosBoxFromPathInTheCurrentDirectory)
{
    // Written in capitals and asked for as "build": the file is found regardless of case, and its
    // own spelling must appear in DOSBox's command line.
    game.write(QStringLiteral("BUILD.COM"), "\xc3");
    const QString dosBox = game.installStandIn(QStringLiteral("dosbox"), game.file(QStringLiteral("bin")));
    setLaunchEnvironment(QProcessEnvironment::systemEnvironment());
    StartProgram(QStringLiteral("build"), QStringLiteral("MYMAP.MAP"));
    EXPECT_TRUE(messages.isEmpty());
    const QList<Launch> launches = GameDir::launches(dosBox);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].cwd, QDir::currentPath());
    // Index 2 is the mount command and index 6 the program's line, as the program lies in the
    // current directory and no drive D: is mounted.
    EXPECT_EQ(launches[0].args.value(2), QStringLiteral("mount c \"%1\"").arg(QDir::currentPath()));
    EXPECT_EQ(launches[0].args.value(6), QStringLiteral("C:\\BUILD.COM MYMAP.MAP"));
}

TEST_F(StartingKinds, ADosProgramThatCannotBeRunStartsNothing)
{
    game.write(QStringLiteral("build.com"), "\xc3");
    const QString dosBox = game.installStandIn(QStringLiteral("dosbox"), game.file(QStringLiteral("bin")));
    StartProgram(QStringLiteral("build"), QStringLiteral("\"Mein Level.MAP\""));
    // Compares the whole list, so the problem must be reported exactly once and nothing else with
    // it.
    EXPECT_EQ(messages, QStringList{notDosFileNameMessage(QStringLiteral("build"), QStringLiteral("Mein Level.MAP"))});
    EXPECT_TRUE(GameDir::neverLaunched(dosBox));
}
