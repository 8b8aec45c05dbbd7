#pragma once
// The level preview on the entries of a level list: resting the mouse on an entry shows
// the level's picture and facts as its tip. The file is read, checked and painted in the
// background; until then the tip says "Vorschau wird gelesen …". Finished tips are kept
// per file, by its identity, modification time and change time, so a file is read again
// only when it has changed. The list itself never waits for any of this.
#include "common/maps/MapFile.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QThreadPool>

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
    ~MapPreviewTip() override;

    // For tests: runs in the background before each file is read (to hold a reading back),
    // and forgets every finished tip.
    static void setReadHook(std::function<void(const QByteArray& path)> hook);
    static void forgetAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFor(const QByteArray& path);
    void show(const QString& text);
    void request(const QByteArray& path);
    void startReading(QByteArray path);
    void readingDone(const QByteArray& path, const QString& tip);

    TFileListBox* m_list;
    QThreadPool m_reader;      // one file at a time; a slow one holds up only this list
    QByteArray m_hoveredPath;  // the entry whose tip is showing
    QPoint m_hoveredAt;        // where the mouse rests, on the screen
    QRect m_hoveredRect;       // the entry, in the list's viewport
    QByteArray m_readingPath;  // the file being read, if any
    QByteArray m_nextPath;     // the file to read after it: the last one asked for
};
