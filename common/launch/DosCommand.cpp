#include "common/launch/DosCommand.h"

#include "common/fs/FileStatus.h"
#include "common/levels/LevelFiles.h"
#include "common/text/ForeignNames.h"
#include "common/text/NameBytes.h"

#include <QProcess>

#include <algorithm>
#include <cstdlib>

namespace {

// One argument of a parameter text: where it stands in the text and what it says once its
// quotes are gone, split by the same rules as QProcess::splitCommand.
struct Argument {
    qsizetype start = 0;
    qsizetype end = 0;
    QString value;
};

QList<Argument> splitArguments(const QString& text)
{
    QList<Argument> result;
    Argument current;
    bool inArgument = false;
    bool inQuote = false;
    int quoteCount = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            if (!inArgument) {
                current = Argument{i, i, {}};
                inArgument = true;
            }
            // Three quotes in a row stand for one literal quote.
            if (++quoteCount == 3) {
                quoteCount = 0;
                current.value += c;
            }
            continue;
        }
        if (quoteCount) {
            if (quoteCount == 1) inQuote = !inQuote;
            quoteCount = 0;
        }
        if (!inQuote && c.isSpace()) {
            if (inArgument) {
                current.end = i;
                if (!current.value.isEmpty()) result.append(current);
                inArgument = false;
            }
            continue;
        }
        if (!inArgument) {
            current = Argument{i, i, {}};
            inArgument = true;
        }
        current.value += c;
    }
    if (inArgument && !current.value.isEmpty()) {
        current.end = text.size();
        result.append(current);
    }
    return result;
}

// The part of `path` below `dir` ("SUB/X.MAP"), by its text or, where a symbolic link
// makes the texts differ, by the real location of its directory; a null array when the
// path is not inside `dir`.
QByteArray relativeUnder(const QByteArray& path, const QByteArray& dir)
{
    if (!path.startsWith('/')) return {};
    const QByteArray cleanDir = cleanAbsolutePath(dir);
    if (cleanDir == "/") return {};
    const QByteArray cleanPath = cleanAbsolutePath(path);
    if (cleanPath.startsWith(cleanDir + '/')) return cleanPath.mid(cleanDir.size() + 1);
    const QByteArray realParent = FileOps::realPathOf(directoryOf(cleanPath));
    const QByteArray realDir = FileOps::realPathOf(cleanDir);
    if (realParent.isEmpty() || realDir.isEmpty()) return {};
    if (realParent == realDir) return fileNameOf(cleanPath);
    if (realParent.startsWith(realDir + '/')) return realParent.mid(realDir.size() + 1) + '/' + fileNameOf(cleanPath);
    return {};
}

// The same for an argument text, giving an argument text.
QString relativeUnder(const QString& argument, const QByteArray& dir)
{
    const QByteArray relative = relativeUnder(argumentBytes(argument), dir);
    return relative.isNull() ? QString() : argumentText(relative);
}

QString backslashed(QString path) { return path.replace(u'/', u'\\'); }

// Translates the paths under `dir`; `namesInside` collects their parts below `dir`.
QString translate(const QString& parameters, const QByteArray& dir, const QString& rootText, QStringList* namesInside)
{
    QString result = parameters;
    const QList<Argument> arguments = splitArguments(parameters);
    // From the back, so that the earlier positions stay valid.
    for (auto it = arguments.crbegin(); it != arguments.crend(); ++it) {
        const QString relative = relativeUnder(it->value, dir);
        if (relative.isNull()) continue;
        if (namesInside) namesInside->append(relative);
        result.replace(it->start, it->end - it->start, quoteArgument(rootText + u'\\' + backslashed(relative)));
    }
    return result;
}

bool isDosNameCharacter(QChar c)
{
    static const QString kSpecial = QStringLiteral("!#$%&'()-@^_`{}~*?");
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || kSpecial.contains(c);
}

// The characters of a command tail that cannot reach a DOS program through DOSBox's shell:
// redirections and pipes, and anything outside printable ASCII.
QString unpassableCharacters(const QString& tail)
{
    QString found;
    for (const QChar c : tail) {
        const bool passable = c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'<' && c != u'>' && c != u'|';
        if (!passable && !found.contains(c)) found += c;
    }
    return found;
}

// A line of DOSBox's start-up commands: they run as a batch file, where "%" must be doubled.
QByteArray batchLine(QByteArray line) { return line.replace('%', "%%"); }

// The file names a DOS program is handed in the parameter text: bare names of level files
// and of files in the current directory. Paths inside the mounted directory come from
// `translate`.
QStringList bareFileNames(const QString& parameters, const QByteArray& currentDir)
{
    QStringList names;
    for (const Argument& argument : splitArguments(parameters)) {
        const QString& value = argument.value;
        if (value.contains(u'/')) continue;
        const bool levelFile = value.endsWith(QLatin1String(".map"), Qt::CaseInsensitive);
        const QByteArray name = argumentBytes(value);
        const QByteArray path = joinPath(currentDir, resolveNameIgnoringCase(currentDir, name));
        if (levelFile || FileOps::isRegularFile(path)) names.append(value);
    }
    return names;
}

// Why DOS cannot open one of the relative paths (a part that is no DOS file name, or
// the name of a device), or a null text.
QString dosNameProblem(const QString& program, const QStringList& relativePaths)
{
    for (const QString& path : relativePaths) {
        for (const QString& part : path.split(u'/')) {
            if (!isDosFileName(part)) return notDosFileNameMessage(program, part);
            if (isReservedDeviceName(part)) return reservedDeviceNameMessage(program, part);
        }
    }
    return {};
}

// Why DOSBox cannot mount `dir` as the one literal directory it is, or a null text. Its
// start-up commands are read as batch lines: a line break would start a command of its
// own, other control characters are dropped or act on the line, a quote ends the path.
QString mountProblem(const QString& program, const QByteArray& dir)
{
    const bool control = std::any_of(dir.cbegin(), dir.cend(), [](char c) { return uchar(c) < 0x20 || c == 0x7F; });
    if (control) return notLiteralPathMessage(program, shownName(dir));
    if (dir.contains('"')) return notMountableMessage(program, shownName(dir));
    if (dir.size() > MaxDosBoxMountBytes) return mountPathTooLongMessage(program, shownName(dir), dir.size());
    return {};
}

}  // namespace

bool isDosFileName(const QString& name)
{
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (base.isEmpty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot >= 0 && extension.isEmpty()) return false;
    for (const QChar c : base + extension) {
        if (!isDosNameCharacter(c)) return false;
    }
    return true;
}

QString dosCommandTail(const QString& parameters)
{
    if (parameters.isEmpty() || parameters.startsWith(u' ')) return parameters;
    return u' ' + parameters;
}

QString translatePathsUnder(const QString& parameters, const QByteArray& dir, const QString& rootText)
{
    return translate(parameters, dir, rootText, nullptr);
}

QStringList fileNamesInParameters(const QString& parameters, const QByteArray& dir)
{
    QStringList names;
    translate(parameters, dir, QStringLiteral("C:"), &names);
    return names + bareFileNames(parameters, dir);
}

QList<QByteArray> argumentVector(const QString& parameters)
{
    QList<QByteArray> arguments;
    for (const QString& argument : QProcess::splitCommand(parameters)) arguments.append(argumentBytes(argument));
    return arguments;
}

DosBoxCall dosBoxCall(const QString& program, const QByteArray& programPath, ProgramKind kind,
                      const QString& parameters, const QByteArray& currentDir)
{
    DosBoxCall call;
    const QByteArray programDir = directoryOf(programPath);
    QByteArray programBytes = relativeUnder(programPath, currentDir);
    const bool needsDriveD = programBytes.isNull();
    if (needsDriveD) programBytes = fileNameOf(programPath);
    const QString programInDos = argumentText(programBytes);

    for (const QByteArray& dir :
         needsDriveD ? QList<QByteArray>{currentDir, programDir} : QList<QByteArray>{currentDir}) {
        if (const QString problem = mountProblem(program, dir); !problem.isNull()) {
            call.problem = problem;
            return call;
        }
    }
    QStringList namesInside{programInDos};
    const QString translated = translate(parameters, currentDir, QStringLiteral("C:"), &namesInside);
    namesInside += bareFileNames(parameters, currentDir);
    if (const QString problem = dosNameProblem(program, namesInside); !problem.isNull()) {
        call.problem = problem;
        return call;
    }
    const QString tail = dosCommandTail(translated);
    if (tail.size() > MaxDosCommandTail) {
        call.problem = dosCommandTailTooLongMessage(program, tail.size());
        return call;
    }
    if (const QString bad = unpassableCharacters(tail); !bad.isEmpty()) {
        call.problem = notPassableToDosMessage(program, bad);
        return call;
    }

    const QString drive = needsDriveD ? QStringLiteral("D:") : QStringLiteral("C:");
    const QString run = (kind == ProgramKind::DosBatch ? QStringLiteral("CALL ") : QString()) + drive + u'\\' +
                        backslashed(programInDos) + tail;
    // The directories go to DOSBox as their bytes, which it mounts as they are.
    call.arguments = {"-noautoexec", "-c", batchLine("mount c \"" + currentDir + '"')};
    if (needsDriveD) call.arguments += {"-c", batchLine("mount d \"" + programDir + '"')};
    // A program that ends with an error level has mostly just printed why: DOS's own pause
    // keeps DOSBox open until a key is pressed. A normal end closes DOSBox at once.
    call.arguments += {"-c", "c:", "-c", batchLine(argumentBytes(run)), "-c", "if errorlevel 1 pause", "-c", "exit"};
    return call;
}

QString notDosFileNameMessage(const QString& program, const QString& name)
{
    return QStringLiteral(
               "\"%1\" ist ein DOS-Programm und kann \"%2\" nicht öffnen: DOS-Dateinamen haben höchstens "
               "acht Zeichen, dazu einen Punkt und höchstens drei Zeichen (wie MYMAP.MAP), ohne "
               "Leerzeichen, Umlaute und Zeichen wie + , ; = [ ]. Bitte benennen Sie die Datei um.")
        .arg(program, name);
}

QString dosCommandTailTooLongMessage(const QString& program, qsizetype length)
{
    return QStringLiteral(
               "Die Befehlszeile für das DOS-Programm \"%1\" wäre %2 Zeichen lang; DOS erlaubt "
               "höchstens %3 Zeichen.")
        .arg(program)
        .arg(length)
        .arg(MaxDosCommandTail);
}

QString notPassableToDosMessage(const QString& program, const QString& characters)
{
    return QStringLiteral(
               "Die Befehlszeile für das DOS-Programm \"%1\" enthält Zeichen, die DOS nicht "
               "übergeben kann: %2")
        .arg(program, characters);
}

QString notMountableMessage(const QString& program, const QString& dir)
{
    return QStringLiteral(
               "Das Verzeichnis \"%1\" kann DOSBox nicht als Laufwerk einbinden, weil sein Name ein "
               "Anführungszeichen enthält; \"%2\" wird deshalb nicht gestartet.")
        .arg(dir, program);
}
