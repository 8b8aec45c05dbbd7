#include "platform/FileListBox.h"

#include "common/fs/IoError.h"
#include "common/fs/PathBytes.h"
#include "common/levels/LevelFiles.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>

namespace {

// Gives every entry the same fixed height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
};

}  // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TFileListBox::setItemHeight(int height) { setItemDelegate(new FixedHeightDelegate(height, this)); }

void TFileListBox::setDirectory(const QByteArray& directory)
{
    m_directory = directory;
    Update();
}

void TFileListBox::Update()
{
    if (!enterDirectory(m_directory)) throwDirectoryError(errno, m_directory);
    const QList<ListedName> names = listMatchingNames(m_directory, m_mask);
    {
        const QSignalBlocker blocker(this);
        replaceEntries(names);
        // A reading replaces the entries: the list starts at its top, with nothing chosen.
        setCurrentRow(-1);
        clearSelection();
        scrollToTop();
        horizontalScrollBar()->setValue(0);
        viewport()->update();
    }
    emit reread();
}

void TFileListBox::replaceEntries(const QList<ListedName>& names)
{
    if (count() == m_names.size() &&
        std::equal(names.cbegin(), names.cend(), m_names.cbegin(), m_names.cend(),
                   [](const ListedName& name, const QByteArray& listed) { return name.bytes == listed; })) {
        // The same files as before (the usual case on coming back from the editor or the
        // game): the rows stay. Building tens of thousands of rows again would cost more
        // than reading the directory.
        return;
    }
    QStringList shown;
    shown.reserve(names.size());
    m_names.clear();
    m_names.reserve(names.size());
    for (const ListedName& name : names) {
        shown.append(name.shown);
        m_names.append(name.bytes);
    }
    clear();
    // All rows in one insertion: one at a time costs the model far more for long lists.
    addItems(shown);
}

void TFileListBox::keyPressEvent(QKeyEvent* event)
{
    // With nothing selected, the first arrow key selects the entry that has the focus mark
    // (the first one after a reading), as the original list box did.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && selectedItems().isEmpty() && count() > 0) {
        setCurrentRow(std::max(0, currentRow()));
        currentItem()->setSelected(true);
        return;
    }
    QListWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Qt lets Ctrl deselect the entry in a single-selection list; the original list box
    // had no way to select nothing.
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

QByteArray TFileListBox::selectedName() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QByteArray() : nameAt(row(items.constFirst()));
}

QByteArray TFileListBox::nameAt(int row) const { return m_names.value(row); }

QByteArray TFileListBox::FileName() const
{
    const QByteArray name = selectedName();
    return name.isEmpty() ? QByteArray() : joinPath(m_directory, name);
}

QByteArray TFileListBox::pathAt(int row) const { return joinPath(m_directory, nameAt(row)); }
