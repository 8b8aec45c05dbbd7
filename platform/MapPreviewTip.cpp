#include "platform/MapPreviewTip.h"

#include "common/levels/LevelFiles.h"
#include "common/maps/MapPreviewText.h"
#include "platform/FileListBox.h"

#include <QCache>
#include <QFile>
#include <QHelpEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QToolTip>

namespace {

// Finished tips of every list, by file stamp; a few hundred pictures at most.
class TipCache {
public:
    std::optional<QString> find(const FileStamp& stamp)
    {
        const QMutexLocker lock(&m_mutex);
        const QString* tip = m_tips.object(stamp);
        return tip ? std::optional<QString>(*tip) : std::nullopt;
    }
    void insert(const FileStamp& stamp, const QString& tip)
    {
        const QMutexLocker lock(&m_mutex);
        m_tips.insert(stamp, new QString(tip));
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_tips.clear();
    }

private:
    QMutex m_mutex;
    QCache<FileStamp, QString> m_tips{256};
};

TipCache& tipCache()
{
    static TipCache cache;
    return cache;
}

QMutex readHookMutex;
std::function<void(const QByteArray&)> readHook;

}  // namespace

void installMapPreviewTip(TFileListBox* list) { new MapPreviewTip(list); }

// The one place that knows how a list entry names its file.
QByteArray mapPreviewPathOf(const TFileListBox& list, const QListWidgetItem& item)
{
    return list.pathAt(list.row(&item));
}

MapPreviewTip::MapPreviewTip(TFileListBox* list) : QObject(list), m_list(list)
{
    m_reader.setMaxThreadCount(1);
    list->viewport()->installEventFilter(this);
}

MapPreviewTip::~MapPreviewTip()
{
    // A reading still under way reports to this object: let it end first.
    m_reader.waitForDone();
}

void MapPreviewTip::setReadHook(std::function<void(const QByteArray&)> hook)
{
    const QMutexLocker lock(&readHookMutex);
    readHook = std::move(hook);
}

void MapPreviewTip::forgetAll() { tipCache().clear(); }

bool MapPreviewTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_list->viewport()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QListWidgetItem* item = m_list->itemAt(help->pos());
    if (!item) {
        m_hoveredPath.clear();
        QToolTip::hideText();
        return true;
    }
    m_hoveredPath = mapPreviewPathOf(*m_list, *item);
    m_hoveredAt = help->globalPos();
    m_hoveredRect = m_list->visualItemRect(item);
    showFor(m_hoveredPath);
    return true;
}

void MapPreviewTip::showFor(const QByteArray& path)
{
    // One stat: the list has just looked at the same file, so this is answered from memory.
    if (const std::optional<FileStamp> stamp = fileStampOf(path)) {
        if (const std::optional<QString> tip = tipCache().find(*stamp)) {
            show(*tip);
            return;
        }
    }
    show(mapPreviewReadingText());
    request(path);
}

void MapPreviewTip::show(const QString& text)
{
    QToolTip::showText(m_hoveredAt, text, m_list->viewport(), m_hoveredRect);
}

void MapPreviewTip::request(const QByteArray& path)
{
    if (m_readingPath.isEmpty()) {
        startReading(path);
    } else if (m_readingPath != path) {
        m_nextPath = path;  // only the last entry asked for is still of interest
    }
}

// Takes the path by value: it may be m_nextPath, which is cleared here.
void MapPreviewTip::startReading(QByteArray path)
{
    m_readingPath = path;
    m_nextPath.clear();
    m_reader.start([this, path] {
        std::function<void(const QByteArray&)> hook;
        {
            const QMutexLocker lock(&readHookMutex);
            hook = readHook;
        }
        if (hook) hook(path);
        const MapFileBytes file = readMapFileBytes(path);
        const QString tip = mapPreviewTip(file);
        if (file.stamp) tipCache().insert(*file.stamp, tip);
        QMetaObject::invokeMethod(
            this, [this, path, tip] { readingDone(path, tip); }, Qt::QueuedConnection);
    });
}

void MapPreviewTip::readingDone(const QByteArray& path, const QString& tip)
{
    m_readingPath.clear();
    // Only a tip still waiting for this file is replaced.
    if (path == m_hoveredPath && QToolTip::isVisible() && QToolTip::text() == mapPreviewReadingText()) show(tip);
    if (!m_nextPath.isEmpty()) startReading(m_nextPath);
}
