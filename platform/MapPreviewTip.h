#pragma once
// The level preview on the entries of a level list: resting the mouse on an entry shows
// the level's picture and facts as its tip. The file is read, checked and painted in the
// background (MapPreviewReader, which keeps what it read); until then the tip says
// "Vorschau wird gelesen …". The list itself never waits for any of this. When the list is
// read again, a tip it shows goes: the entry under the mouse may now be another file.
#include "common/maps/MapPreviewReader.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QListWidgetItem;
class TFileListBox;

// Gives `list`'s entries the level preview as their tip (one call per list).
void installMapPreviewTip(TFileListBox* list);

// The file an entry of a level list stands for, as the file system's bytes.
QByteArray mapPreviewPathOf(const TFileListBox& list, const QListWidgetItem& item);

class MapPreviewTip : public QObject {
    Q_OBJECT
public:
    explicit MapPreviewTip(TFileListBox* list);

    // For tests: runs in the background before each file is read (to hold a reading back),
    // and forgets every finished tip.
    static void setReadHook(std::function<void(const QByteArray& path)> hook);
    static void forgetAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFor(const QByteArray& path);
    void show(const QString& text);
    void readingDone(const QByteArray& path, const QString& tip);
    void listReread();

    TFileListBox* m_list;
    MapPreviewReader* m_reader;
    QByteArray m_hoveredPath;  // the entry whose tip is showing
    QPoint m_hoveredAt;        // where the mouse rests, on the screen
    QRect m_hoveredRect;       // the entry, in the list's viewport
    QString m_shownText;       // the tip last shown for this list
};
