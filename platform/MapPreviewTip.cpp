#include "platform/MapPreviewTip.h"

#include "common/levels/LevelFiles.h"
#include "common/maps/MapPreviewText.h"
#include "platform/FileListBox.h"

#include <QHelpEvent>
#include <QToolTip>

void installMapPreviewTip(TFileListBox* list) { new MapPreviewTip(list); }

// The one place that knows how a list entry names its file.
QByteArray mapPreviewPathOf(const TFileListBox& list, const QListWidgetItem& item)
{
    return list.pathAt(list.row(&item));
}

MapPreviewTip::MapPreviewTip(TFileListBox* list)
    : QObject(list),
      m_list(list),
      m_reader(new MapPreviewReader(this, [this](const QByteArray& path, const MapPreview& preview) {
          readingDone(path, preview.tip);
      }))
{
    list->viewport()->installEventFilter(this);
    // Every reading of the list, whether its rows stayed or were replaced: the list then
    // starts at its top, so the row under the mouse is another one.
    connect(list, &TFileListBox::reread, this, [this] { listReread(); });
}

void MapPreviewTip::setReadHook(std::function<void(const QByteArray&)> hook)
{
    MapPreviewReader::setReadHook(std::move(hook));
}

void MapPreviewTip::forgetAll() { MapPreviewReader::forgetAll(); }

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
    if (const std::optional<MapPreview> preview = MapPreviewReader::cached(path)) {
        show(preview->tip);
        return;
    }
    show(mapPreviewReadingText());
    m_reader->request(path);
}

void MapPreviewTip::show(const QString& text)
{
    m_shownText = text;
    QToolTip::showText(m_hoveredAt, text, m_list->viewport(), m_hoveredRect);
}

void MapPreviewTip::readingDone(const QByteArray& path, const QString& tip)
{
    // Only a tip still waiting for this file is replaced.
    if (path == m_hoveredPath && QToolTip::isVisible() && QToolTip::text() == mapPreviewReadingText()) show(tip);
}

void MapPreviewTip::listReread()
{
    if (m_hoveredPath.isEmpty()) return;
    m_hoveredPath.clear();
    // Only this list's tip: another list's may be showing.
    if (QToolTip::isVisible() && QToolTip::text() == m_shownText) QToolTip::hideText();
}
