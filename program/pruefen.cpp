// levrado-pruefen: checks level files as Levrado's level tip reads them, a whole folder at a
// time, and says for each whether the original game loads it, only a port, or neither, and
// which faults it carries; writes the levels' pictures on request. Needs no display.
#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"
#include "common/levels/LevelFiles.h"
#include "common/maps/LevelCheck.h"
#include "common/maps/MapPicture.h"
#include "common/text/NameBytes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <malloc.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kAllLevels = 0;
constexpr int kNotAllLevels = 1;
constexpr int kWrongCall = 2;
constexpr int kReportNotWritten = 3;

const char kUsage[] = "Aufruf: levrado-pruefen [--tsv] [--bild ORDNER] PFAD…\n";

const char kHelp[] =
    "Prüft Kartendateien von Duke Nukem 3D so, wie Levrados Vorschau sie liest: ob das\n"
    "Originalspiel eine Karte lädt, nur ein Port oder keins von beiden, welche Mängel sie hat\n"
    "und wie viele Startpunkte sie für Deathmatch und Koop bietet.\n"
    "Ein Ordner steht für seine Dateien auf .map (Groß- und Kleinschreibung beliebig).\n"
    "\n"
    "  --tsv           eine Tabelle mit Tabulatoren statt der Zeilen der Vorschau\n"
    "  --bild ORDNER   schreibt das Bild jeder Karte als NAME.png in ORDNER\n"
    "  --help          zeigt diese Hilfe\n"
    "  --version       zeigt die Version\n"
    "\n"
    "Rückgabewert: 0, wenn jede Datei eine Karte ist; 1, wenn nicht (oder ein Bild nicht\n"
    "geschrieben werden konnte); 2 bei falschem Aufruf; 3, wenn der Bericht nicht geschrieben\n"
    "werden konnte.\n";

void say(const QString& text) { std::fputs((text + u'\n').toUtf8().constData(), stderr); }

int wrongCall(const QString& problem)
{
    say(QStringLiteral("levrado-pruefen: ") + problem);
    std::fputs(kUsage, stderr);
    return kWrongCall;
}

// The status after the help or the version: 1, as Levrado's other programs, when it could
// not be written (a full disk).
int printed() { return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1; }

struct Call {
    bool table = false;
    QByteArray pictureFolder;  // empty: no pictures
    QList<QByteArray> paths;
};

// Options may stand anywhere before "--"; everything after it is a path.
std::optional<int> readCall(int argc, char** argv, Call& call)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (optionsEnd || !argument.startsWith("--")) {
            call.paths.append(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--tsv") {
            call.table = true;
        } else if (argument == "--bild" || argument.startsWith("--bild=")) {
            if (argument == "--bild" && i + 1 == argc) return wrongCall(QStringLiteral("--bild braucht einen Ordner"));
            call.pictureFolder = argument == "--bild" ? QByteArray(argv[++i]) : argument.mid(7);
            if (call.pictureFolder.isEmpty()) return wrongCall(QStringLiteral("--bild braucht einen Ordner"));
        } else if (argument == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return printed();
        } else if (argument == "--version") {
            std::fputs("levrado-pruefen " LEVRADO_VERSION "\n", stdout);
            return printed();
        } else {
            return wrongCall(QStringLiteral("unbekannte Option %1").arg(QString::fromLocal8Bit(argument)));
        }
    }
    if (call.paths.isEmpty()) return wrongCall(QStringLiteral("kein PFAD angegeben"));
    return std::nullopt;
}

// Why pictures cannot go into `folder`; empty when they can.
// A name as the messages show it: every control character escaped, as in the report.
QString shownInMessage(const QByteArray& path) { return shownName(escapedForReport(path)); }

QString pictureFolderProblem(const QByteArray& folder)
{
    const QString shown = shownInMessage(folder);
    if (!FileOps::statusAt(folder)) return QStringLiteral("Den Bildordner %1 gibt es nicht").arg(shown);
    if (!FileOps::isDirectory(folder)) return QStringLiteral("%1 ist kein Ordner").arg(shown);
    if (!FileOps::mayWriteInto(folder)) {
        return QStringLiteral("In den Bildordner %1 kann nicht geschrieben werden").arg(shown);
    }
    return QString();
}

// Writes `png` as the file `path` through a work file beside it, which takes the name only
// when complete: a failed write leaves the picture that was there (or none). False, said on
// standard error with the picture's name, when it cannot be written.
bool writePicture(const QByteArray& path, const QByteArray& png)
{
    try {
        FileOps::WorkFile file(path, 0666, FileOps::WorkFileKind::Output);
        FileOps::writeAll(file.fd(), png, path);
        file.commit();
        return true;
    } catch (const std::exception& error) {
        say(QStringLiteral("levrado-pruefen: Bild %1 nicht geschrieben: %2")
                .arg(shownInMessage(path), QString::fromUtf8(error.what())));
        return false;
    }
}

// The report on standard output, gathered and written in large pieces. A write that fails
// raises the standard I/O error.
class Report {
public:
    void put(const QByteArray& text)
    {
        m_pending += text;
        if (m_pending.size() >= kPiece) flush();
    }
    void flush()
    {
        FileOps::writeAll(STDOUT_FILENO, m_pending, QByteArray());
        m_pending.clear();
    }

private:
    static constexpr qsizetype kPiece = 1 << 16;
    QByteArray m_pending;
};

int reportNotWritten(const EInOutError& error)
{
    say(QStringLiteral("levrado-pruefen: Der Bericht konnte nicht geschrieben werden: %1").arg(error.message()));
    return kReportNotWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit makes a write fail with an error that is reported (the picture or the
    // report named), instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Each picture's buffers are taken and freed again: keep freed memory for the next one
    // instead of returning it to the system, which costs fresh page faults for every level.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    Call call;
    if (const std::optional<int> status = readCall(argc, argv, call)) return *status;
    if (!call.pictureFolder.isEmpty()) {
        const QString problem = pictureFolderProblem(call.pictureFolder);
        if (!problem.isEmpty()) return wrongCall(problem);
    }

    int status = kAllLevels;
    PictureNames pictureNames;
    Report report;
    try {
        if (call.table) report.put(tableHeader());
        for (const QByteArray& path : call.paths) {
            QList<QByteArray> files;
            try {
                files = filesOfPath(path);
            } catch (const EInOutError& error) {
                // A folder that cannot be read is reported as a file that cannot.
                const CheckedFile unreadable{path, std::nullopt, error.message(), QString()};
                report.put(call.table ? tableRow(unreadable) : plainReport(unreadable));
                status = kNotAllLevels;
                continue;
            }
            for (const QByteArray& file : files) {
                const CheckedFile checked = checkLevelFile(file);
                report.put(call.table ? tableRow(checked) : plainReport(checked));
                if (!checked.level) {
                    status = kNotAllLevels;
                    continue;
                }
                if (call.pictureFolder.isEmpty()) continue;
                const QByteArray picture = joinPath(call.pictureFolder, pictureNames.nameFor(file));
                if (!writePicture(picture, mapPicturePng(*checked.level))) status = kNotAllLevels;
            }
        }
        report.flush();
    } catch (const EInOutError& error) {
        // Nothing more can be told: the run ends here.
        return reportNotWritten(error);
    }
    return status;
}
