#pragma once
// The file list box: the plain files of one directory that match a mask, sorted. Reading
// the list makes its directory the process's current directory, so that programs started
// with relative names find the listed files.
#include <QListWidget>
#include <QString>

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    QString directory() const { return m_directory; }
    // Sets the directory and reads the list again (raises the standard I/O error).
    void setDirectory(const QString& directory);
    void setDirectoryWithoutReading(const QString& directory) { m_directory = directory; }
    QString mask() const { return m_mask; }
    // The height of every entry in pixels.
    void setItemHeight(int height);
    void setMask(const QString& mask) { m_mask = mask; }

    // Re-reads the list: changes into the directory, then replaces the entries. When the
    // directory cannot be entered, the standard I/O error is raised and the entries stay.
    // No entry is selected afterwards; selection signals are not emitted by the reading.
    void Update();

    // The selected entry's name, and its full path; empty when none is selected.
    QString selectedName() const;
    QString FileName() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The selected entry stays selected, also under Ctrl+click and Ctrl+Space.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QString m_directory;
    QString m_mask = QStringLiteral("*.*");
};
