// Levrado's file mark counts only where Levrado puts it: at the start of a script's second
// line, at the start of another text file's first line after its comment sign, and in a
// program's ELF note listed by its program headers (also after `strip`). Files that merely
// mention the mark, this test program among them, are not Levrado's.
#include "ElfNote.h"

#include "common/fs/LevradoFileMark.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Kind = LevradoFileMark::Kind;

QByteArray copyOf(const QString& from, const QTemporaryDir& dir, const QString& name)
{
    const QString to = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(from, to));
    return QFile::encodeName(to);
}

}  // namespace

TEST(FileMark, TextFilesCarryItAtTheStartOfTheirLineAfterTheCommentSign)
{
    const struct {
        QByteArray bytes;
        const char* version;  // empty: not Levrado's
    } cases[] = {
        {"#!/bin/sh\n# Levrado-Datei 1.0: one of the wrappers\nexec x\n", "1.0"},
        {"# Levrado-Datei 1.0: shared by the wrappers\n", "1.0"},
        {"<!-- Levrado-Datei 1.2 -->\n# Levrado\n", "1.2"},
        {"#!/bin/sh\n# Levrado-Datei 10.3.1\n", "10.3.1"},
        // Mentioned elsewhere, or not in the mark's form.
        {"#!/bin/sh\n# My own launcher, not Levrado-Datei 1.0\n", ""},
        {"#!/bin/sh\nexec true\n# Levrado-Datei 1.0\n", ""},
        {"#!/bin/sh # Levrado-Datei 1.0\n", ""},
        {"# My notes\n# Levrado-Datei 1.0\n", ""},
        {"Levrado-Datei 1.0\n", ""},
        {"#Levrado-Datei 1.0\n", ""},
        {"#!/bin/sh\n<!-- Levrado-Datei 1.0 -->\n", ""},
        {"#!/bin/sh\n# Levrado-Datei \n", ""},
        {"#!/bin/sh\n# Levrado-Datei .1\n", ""},
        {"#!/bin/sh", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const LevradoFileMark mark = levradoFileMarkIn(c.bytes);
        const bool ours = *c.version != '\0';
        EXPECT_EQ(mark.found, ours);
        EXPECT_EQ(mark.kind, ours ? Kind::Text : Kind::None);
        EXPECT_EQ(mark.version, QString::fromLatin1(c.version));
    }
}

TEST(FileMark, ProgramsCarryItInANoteTheirProgramHeadersList)
{
    LevradoFileMark mark = levradoFileMarkIn(elfWithNote("Levrado", "Levrado-Datei 0.9"));
    EXPECT_EQ(mark.kind, Kind::Program);
    EXPECT_EQ(mark.version, QStringLiteral("0.9"));
    // The same bytes where no program header lists notes, another owner's note, a note
    // without the mark, and the mark's text anywhere in a program: none is Levrado's.
    for (const QByteArray& bytes :
         {elfWithNote("Levrado", "Levrado-Datei 0.9", 1), elfWithNote("GNU", "Levrado-Datei 0.9"),
          elfWithNote("Levrado", "0.9"), elfWithNote("Levrad", "Levrado-Datei 0.9"),
          QByteArray("\x7f"
                     "ELF\x02\x01\x01",
                     7) +
              QByteArray(100, '\0') + "Levrado-Datei 1.0"}) {
        EXPECT_FALSE(levradoFileMarkIn(bytes).found) << bytes.toHex().toStdString();
    }
    // Cut anywhere before the description's end (two bytes of padding follow it), the bytes
    // give no mark and no crash.
    const QByteArray whole = elfWithNote("Levrado", "Levrado-Datei 0.9");
    for (qsizetype length = 0; length < whole.size() - 2; ++length) {
        EXPECT_FALSE(levradoFileMarkIn(whole.left(length)).found) << length;
    }
}

// A built program carries the note, also stripped of everything `strip` takes; this test
// program holds the mark's text in its data and is not Levrado's.
TEST(FileMark, BuiltProgramsAlsoStrippedAndNotThisTest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray program = copyOf(QStringLiteral(LEVRADO_MARKED_PROGRAM), dir, QStringLiteral("program"));
    const QByteArray stripped = copyOf(QStringLiteral(LEVRADO_MARKED_PROGRAM), dir, QStringLiteral("stripped"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("strip"),
                                {QStringLiteral("--strip-all"), QStringLiteral("--remove-section=.comment"),
                                 QFile::decodeName(stripped)}),
              0);
    ASSERT_LT(QFile(QFile::decodeName(stripped)).size(), QFile(QFile::decodeName(program)).size());
    for (const QByteArray& path : {program, stripped}) {
        const LevradoFileMark mark = levradoFileMarkOf(path);
        EXPECT_EQ(mark.kind, Kind::Program) << path.constData();
        EXPECT_EQ(mark.version, QStringLiteral(LEVRADO_VERSION_TEXT));
    }
    static const char mentioned[] = "Levrado-Datei 1.0";
    ASSERT_TRUE(QFile(QCoreApplication::applicationFilePath()).open(QIODevice::ReadOnly));
    EXPECT_FALSE(levradoFileMarkOf(QFile::encodeName(QCoreApplication::applicationFilePath())).found) << mentioned;
    // Neither a folder nor a missing file.
    EXPECT_FALSE(levradoFileMarkOf(QFile::encodeName(dir.path())).found);
    EXPECT_FALSE(levradoFileMarkOf(QFile::encodeName(dir.filePath(QStringLiteral("none")))).found);
}
