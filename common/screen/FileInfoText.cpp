/*
 * Words a file's size and last-write time for display, and reads both facts from the file in a
 * single opening.
 */
#include "common/screen/FileInfoText.h"

#include <QRegularExpression>

QString fileSizeText(qint64 size) { return QString::number(size) + QStringLiteral(" byte"); }

QString fileDateText(const QDateTime& lastWrite, const QLocale& locale)
{
    const QDateTime local = lastWrite.toLocalTime();
    QTime time = local.time();
    // Clearing the lowest bit turns 37 seconds into 36; 00:00:01 becomes 00:00:00 and so counts as
    // midnight below.
    time = QTime(time.hour(), time.minute(), time.second() & ~1);
    const QString date = locale.toString(local.date(), QLocale::ShortFormat);
    if (time == QTime(0, 0)) return date;
    // The long time format without a time zone, as the original's long time form had none.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Takes out each run of the zone letter t with the blanks around it: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return date + u' ' + locale.toString(time, format.trimmed());
}

#include "common/fs/FileOps.h"
#include "common/fs/IoError.h"

#include <cerrno>

FileFacts readFileFacts(const QByteArray& path)
{
    FileOps::FileStatus status;
    const FileOps::Descriptor file = FileOps::openForLooking(path, status);
    if (!file.isOpen()) throwIoErrorAt(errno, path);
    FileFacts facts;
    facts.size = status.size;
    facts.lastWrite = QDateTime::fromSecsSinceEpoch(status.stamp.modifiedSeconds);
    return facts;
}
