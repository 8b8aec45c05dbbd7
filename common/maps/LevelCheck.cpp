#include "common/maps/LevelCheck.h"

#include "common/levels/LevelFiles.h"
#include "common/maps/MapDescription.h"
#include "common/maps/MapFile.h"

#include <QStringList>

#include "common/fs/FileStatus.h"

namespace {

QByteArray joinedText(const CheckedFile& file)
{
    if (!file.level) return file.problem.toUtf8();
    QStringList parts = portOnlyReasons(*file.level);
    const QString faults = mapFaultLine(*file.level);
    if (!faults.isEmpty()) parts.append(faults);
    return parts.join(QStringLiteral("; ")).toUtf8();
}

}  // namespace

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
    CheckedFile checked{path, std::nullopt, QString()};
    const MapFileBytes file = readMapFileBytes(path);
    if (!file.problem.isEmpty()) {
        checked.problem = file.problem;
        return checked;
    }
    MapReading reading = readMap(file.bytes);
    checked.level = std::move(reading.level);
    checked.problem = reading.problem;
    return checked;
}

QByteArray kindOf(const CheckedFile& file)
{
    if (!file.level) return QByteArrayLiteral("keine");
    return portOnlyReasons(*file.level).isEmpty() ? QByteArrayLiteral("original") : QByteArrayLiteral("port");
}

QByteArray escapedForReport(QByteArrayView text)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\\': escaped += "\\\\"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

QByteArray tableHeader()
{
    return QByteArrayLiteral("datei\tart\tversion\tsektoren\twaende\tsprites\tmaengel\ttext\n");
}

QByteArray tableRow(const CheckedFile& file)
{
    QByteArray row = escapedForReport(file.path) + '\t' + kindOf(file) + '\t';
    if (const auto& level = file.level) {
        row += QByteArray::number(level->version) + '\t' + QByteArray::number(level->sectorCount) + '\t' +
               QByteArray::number(qsizetype(level->walls.size())) + '\t' + QByteArray::number(level->spriteCount) +
               '\t' + QByteArray::number(level->faultCount) + '\t';
    } else {
        row += "\t\t\t\t\t";
    }
    return row + escapedForReport(joinedText(file)) + '\n';
}

QByteArray plainReport(const CheckedFile& file)
{
    QByteArray report = escapedForReport(file.path) + '\n';
    const auto add = [&report](const QString& line, const char* indent = "  ") {
        report += indent + escapedForReport(line.toUtf8()) + '\n';
    };
    if (!file.level) {
        add(notAMapHeading());
        add(file.problem);
        return report;
    }
    const MapTipLines lines = mapTipLines(*file.level);
    add(lines.facts);
    if (!lines.portReasons.isEmpty()) {
        add(portOnlyHeading());
        for (const QString& reason : lines.portReasons) add(reason, "    ");
    }
    if (!lines.faults.isEmpty()) add(lines.faults);
    return report;
}

QByteArray PictureNames::nameFor(const QByteArray& path)
{
    QByteArray stem = fileNameOf(path);
    if (stem.toLower().endsWith(".map")) stem.chop(4);
    QByteArray name = stem;
    for (int n = 2; m_given.contains(name); ++n) name = stem + '-' + QByteArray::number(n);
    m_given.insert(name);
    return name + ".png";
}
