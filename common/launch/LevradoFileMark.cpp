#include "common/launch/LevradoFileMark.h"

#include "common/fs/FileOps.h"

namespace {
// A program of Levrado's is a few tens of megabytes at most, even with debugging data.
constexpr qint64 kLargestLevradoFile = 512LL * 1024 * 1024;
}  // namespace

LevradoFileMark levradoFileMarkIn(QByteArrayView bytes)
{
    static const QByteArray prefix(LEVRADO_FILE_MARK_PREFIX);
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
        // A version is digits and dots, as the project numbers its releases.
        qsizetype end = at + prefix.size();
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == '.')) ++end;
        QByteArrayView version = bytes.sliced(at + prefix.size(), end - at - prefix.size());
        while (version.endsWith('.')) version.chop(1);
        // The bare start of the mark (as the programs that look for it hold it) is no mark.
        if (!version.isEmpty()) return {true, QString::fromLatin1(version)};
    }
    return {};
}

LevradoFileMark levradoFileMarkOf(const QByteArray& path)
{
    try {
        const FileOps::FileHead opened = FileOps::readHead(path, 0);
        if (opened.status.size > kLargestLevradoFile) return {};
        return levradoFileMarkIn(FileOps::readUpTo(opened.file.get(), opened.status.size, path));
    } catch (const std::exception&) {
        return {};
    }
}
