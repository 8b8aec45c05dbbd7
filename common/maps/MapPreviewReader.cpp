/*
 * Level files are turned into previews on a one-thread pool, and the results go into a cache
 * shared by the whole process and guarded by a mutex. A request starts a reading or leaves its
 * path waiting; the worker reads, builds and caches the preview, then queues the result back to
 * the object's thread. The two path members are touched only outside the worker, so they need no
 * lock.
 */
#include "common/maps/MapPreviewReader.h"

#include <QCache>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {

// Finished previews, by file stamp; a few hundred pictures at most.
class PreviewCache {
public:
    std::optional<MapPreview> find(const FileStamp& stamp)
    {
        const QMutexLocker lock(&m_mutex);
        const MapPreview* preview = m_previews.object(stamp);
        // Copied while the lock is held: a later insert or clear may delete the cached object.
        return preview ? std::optional<MapPreview>(*preview) : std::nullopt;
    }
    void insert(const FileStamp& stamp, const MapPreview& preview)
    {
        const QMutexLocker lock(&m_mutex);
        // The cache owns the new object; each costs 1, so beyond 256 the least recently used go.
        m_previews.insert(stamp, new MapPreview(preview));
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_previews.clear();
    }

private:
    QMutex m_mutex;
    QCache<FileStamp, MapPreview> m_previews{256};
};

PreviewCache& previewCache()
{
    static PreviewCache cache;
    return cache;
}

QMutex readHookMutex;
std::function<void(const QByteArray&)> readHook;

}  // namespace

MapPreviewReader::MapPreviewReader(QObject* parent, Ready ready) : QObject(parent), m_ready(std::move(ready))
{
    m_reader.setMaxThreadCount(1);
}

MapPreviewReader::~MapPreviewReader()
{
    // A reading still under way reports to this object: let it end first.
    m_reader.waitForDone();
}

std::optional<MapPreview> MapPreviewReader::cached(const QByteArray& path)
{
    const std::optional<FileStamp> stamp = fileStampOf(path);
    return stamp ? previewCache().find(*stamp) : std::nullopt;
}

void MapPreviewReader::request(const QByteArray& path)
{
    if (m_readingPath.isEmpty()) {
        startReading(path);
    } else if (m_readingPath != path) {
        // With A being read, asking for B and then C leaves only C waiting; B is never reported.
        m_nextPath = path;
    }
}

void MapPreviewReader::setReadHook(std::function<void(const QByteArray&)> hook)
{
    const QMutexLocker lock(&readHookMutex);
    readHook = std::move(hook);
}

void MapPreviewReader::forgetAll() { previewCache().clear(); }

// Takes the path by value: it may be m_nextPath, which is cleared here.
void MapPreviewReader::startReading(QByteArray path)
{
    m_readingPath = path;
    m_nextPath.clear();
    m_reader.start([this, path] {
        std::function<void(const QByteArray&)> hook;
        {
            const QMutexLocker lock(&readHookMutex);
            // Copied so that the hook runs unlocked: one that blocks does not hold up setReadHook.
            hook = readHook;
        }
        if (hook) hook(path);
        const MapFileBytes file = readMapFileBytes(path);
        const MapPreview preview = makeMapPreview(file);
        if (file.stamp) previewCache().insert(*file.stamp, preview);
        QMetaObject::invokeMethod(
            this, [this, path, preview] { readingDone(path, preview); }, Qt::QueuedConnection);
    });
}

void MapPreviewReader::readingDone(const QByteArray& path, const MapPreview& preview)
{
    m_readingPath.clear();
    const QByteArray next = std::exchange(m_nextPath, QByteArray());
    // Started before m_ready runs, so a request made from there waits behind this reading.
    if (!next.isEmpty()) startReading(next);
    m_ready(path, preview);
}
