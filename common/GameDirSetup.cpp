#include "common/GameDirSetup.h"

#include "common/IoError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

GameDirSetupError::GameDirSetupError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

QString quotedName(const QString& text) { return QStringLiteral("„%1“").arg(text); }

[[noreturn]] void failLink(const QString& gameDir, int err)
{
    throw GameDirSetupError(QStringLiteral("Im Verzeichnis %1 kann der Verweis %2 nicht angelegt werden: %3.")
                                .arg(gameDir, quotedName(QString::fromLatin1(kLevradoLinkName)),
                                     ioErrorMessage(ioCodeFromErrno(err, QFile::encodeName(gameDir)))));
}

QByteArray linkTarget(const QByteArray& link)
{
    QByteArray target(4096, '\0');
    const ssize_t length = readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    return length < 0 ? QByteArray() : target.left(length);
}

}  // namespace

QString desktopStringValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString desktopExecArgument(const QString& argument)
{
    // Quoted first, then escaped as a string value: readers undo the two in the other order.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
        if (c == u'%') quoted += u'%';
    }
    quoted += u'"';
    return desktopStringValue(quoted);
}

QString gameDirDesktopEntry(const QString& gameDir)
{
    const QString name = QFileInfo(gameDir).fileName().isEmpty() ? gameDir : QFileInfo(gameDir).fileName();
    const QString levrado = gameDir + u'/' + QString::fromLatin1(kLevradoLinkName);
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Levrado – %1\n"
               "Comment=Duke Nukem 3D levels in %2\n"
               "Comment[de]=Duke-Nukem-3D-Levels in %2\n"
               "Exec=%3\n"
               "Path=%2\n"
               "Icon=levrado\n"
               "Terminal=false\n"
               "Categories=Game;ActionGame;\n")
        .arg(desktopStringValue(name), desktopStringValue(gameDir), desktopExecArgument(levrado));
}

QString gameDirDesktopFileName(const QString& gameDir)
{
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(gameDir), QCryptographicHash::Sha1);
    return QStringLiteral("levrado-%1.desktop").arg(QString::fromLatin1(digest.toHex().left(16)));
}

QString placeLevradoLink(const QString& gameDir, const QString& levradoProgram)
{
    const QString link = gameDir + u'/' + QString::fromLatin1(kLevradoLinkName);
    const QByteArray linkPath = QFile::encodeName(link);
    const QByteArray target = QFile::encodeName(levradoProgram);
    struct stat status {};
    if (lstat(linkPath.constData(), &status) == 0) {
        // Levrado installed into the game directory itself: it is started as it is.
        if (!S_ISLNK(status.st_mode)) return link;
        if (linkTarget(linkPath) == target) return link;
        // Another link of that name (an earlier installation): replaced in one step.
        const QByteArray fresh = linkPath + ".new-" + QByteArray::number(getpid());
        if (symlink(target.constData(), fresh.constData()) != 0) failLink(gameDir, errno);
        if (rename(fresh.constData(), linkPath.constData()) != 0) {
            const int err = errno;
            unlink(fresh.constData());
            failLink(gameDir, err);
        }
        return link;
    }
    if (errno != ENOENT || symlink(target.constData(), linkPath.constData()) != 0) failLink(gameDir, errno);
    return link;
}

QString writeGameDirDesktopEntry(const QString& gameDir, const QString& applicationsDir)
{
    const QString entry = applicationsDir + u'/' + gameDirDesktopFileName(gameDir);
    QSaveFile file(entry);
    if (!QDir().mkpath(applicationsDir) || !file.open(QIODevice::WriteOnly) ||
        file.write(gameDirDesktopEntry(gameDir).toUtf8()) < 0 || !file.commit()) {
        throw GameDirSetupError(QStringLiteral("Der Menüeintrag %1 kann nicht geschrieben werden.").arg(entry));
    }
    return entry;
}

QString userApplicationsDir() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

ReadiedGameDir readyGameDir(const QString& gameDir, const QString& levradoProgram)
{
    QString dir = QDir::cleanPath(QFileInfo(gameDir).absoluteFilePath());
    if (!QFileInfo(dir).isDir()) {
        throw GameDirSetupError(QStringLiteral("Das Verzeichnis %1 gibt es nicht.").arg(gameDir));
    }
    if (!QFileInfo(levradoProgram).isExecutable()) {
        throw GameDirSetupError(QStringLiteral("Levrado ist nicht installiert: %1 fehlt.").arg(levradoProgram));
    }
    ReadiedGameDir readied;
    readied.gameDir = dir;
    readied.levrado = placeLevradoLink(dir, levradoProgram);
    readied.entry = writeGameDirDesktopEntry(dir, userApplicationsDir());
    return readied;
}

bool startLevradoIn(const QString& gameDir, const QString& levrado)
{
    return QProcess::startDetached(levrado, {}, gameDir);
}
