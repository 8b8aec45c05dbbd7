#pragma once
// Reads level files for their previews in the background and keeps what it read: one cache
// for every list's tip and the multiplayer window, by file stamp (identity, modification time
// and change time), so that a file is read again only when it has changed. Whoever asks is
// told on its own thread when the reading is done; it never waits for it.
#include "common/maps/MapFile.h"
#include "common/maps/MapPreviewText.h"

#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <optional>

class MapPreviewReader : public QObject {
public:
    using Ready = std::function<void(const QByteArray& path, const MapPreview& preview)>;
    // `ready` runs on this object's thread after each reading asked for.
    MapPreviewReader(QObject* parent, Ready ready);
    ~MapPreviewReader() override;

    // The kept preview of the file at `path`, if the file has not changed since.
    static std::optional<MapPreview> cached(const QByteArray& path);
    // Reads the file in the background: one file at a time; while one is read, only the last
    // asked for waits (the others are of no interest any more).
    void request(const QByteArray& path);

    // For tests: runs in the background before each file is read (to hold a reading back),
    // and forgets every kept preview.
    static void setReadHook(std::function<void(const QByteArray& path)> hook);
    static void forgetAll();

private:
    void startReading(QByteArray path);
    void readingDone(const QByteArray& path, const MapPreview& preview);

    Ready m_ready;
    QThreadPool m_reader;      // one file at a time; a slow one holds up only this reader
    QByteArray m_readingPath;  // the file being read, if any
    QByteArray m_nextPath;     // the file to read after it: the last one asked for
};
