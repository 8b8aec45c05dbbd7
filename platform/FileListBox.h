#pragma once
// The file list box: the plain files of one directory that match a mask, sorted. Reading
// the list makes its directory the process's current directory, so that programs started
// with relative names find the listed files. The directory and every name are carried as
// the file system's bytes and shown as well as they can be, so that a name that is not
// valid UTF-8 still reaches its own file.
#include <QByteArray>
#include <QListWidget>
#include <QString>

struct ListedName;

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // Sets the directory and reads the list again (raises the standard I/O error).
    void setDirectory(const QByteArray& directory);
    void setDirectoryWithoutReading(const QByteArray& directory) { m_directory = directory; }
    QString mask() const { return m_mask; }
    // The height of every entry in pixels.
    void setItemHeight(int height);
    void setMask(const QString& mask) { m_mask = mask; }

    // Re-reads the list: changes into the directory, then replaces the entries. When the
    // directory cannot be entered, the standard I/O error is raised and the entries stay.
    // No entry is selected afterwards and the list stands at its top; selection signals are
    // not emitted by the reading, `reread` is, once the entries are in place.
    void Update();

    // The selected entry's name, and its full path; empty when none is selected.
    QByteArray selectedName() const;
    QByteArray FileName() const;
    // The name of the entry in `row` as the file system's bytes; empty for no such row.
    QByteArray nameAt(int row) const;
    // The full path of the entry in `row`.
    QByteArray pathAt(int row) const;

signals:
    // The list was read again, whether its rows stayed or were replaced.
    void reread();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The selected entry stays selected, also under Ctrl+click and Ctrl+Space.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void replaceEntries(const QList<ListedName>& names);

    QByteArray m_directory;
    QList<QByteArray> m_names;  // each row's name as the file system's bytes
    QString m_mask = QStringLiteral("*.*");
};
