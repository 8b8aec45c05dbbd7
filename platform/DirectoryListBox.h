#pragma once
// The directory list box: the chosen directory's path from its drive's root, one line per
// directory, then its subdirectories. A double-click or Enter on a line makes that line's
// directory the chosen one; a single click only highlights it. There is no drive selector.
#include <QByteArray>
#include <QIcon>
#include <QListWidget>
#include <QString>

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // The chosen directory as a local path (the file system's bytes), and as the user is
    // shown it ("A:\..." on the floppy).
    QByteArray Directory() const { return m_directory; }
    QString directoryText() const { return m_text; }

    // Makes `dir` the chosen directory and reads its lines. When it is the chosen one
    // already, nothing happens and no disk is touched. When it cannot be read, the standard
    // I/O error is raised and everything stays as it was.
    void setDirectory(const QByteArray& dir);
    // The same, but reads the lines also when `dir` is the chosen one already (another disk
    // may have been put in), and tells of the change either way.
    void readDirectory(const QByteArray& dir);

    // The height of every line in pixels.
    void setItemHeight(int height);

    // Opens a line, as a double-click or Enter does; the chosen directory's own line is read
    // again.
    void openLine(int row);

signals:
    // The chosen directory changed (a local path).
    void directoryChanged(const QByteArray& dir);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives the lines their folder pictures once the list is on screen.
    void showFolderPictures();

    QAbstractItemDelegate* m_delegate = nullptr;
    QIcon m_openFolder;
    QIcon m_closedFolder;
    QByteArray m_directory;
    QString m_text;
};
