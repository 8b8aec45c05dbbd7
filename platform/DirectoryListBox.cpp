/*
 * Shows a directory's path and subdirectories as indented lines and moves to another directory
 * when a line is opened. Double-click, Enter and setDirectory() lead to readDirectory(), which
 * rebuilds the rows, stores the new directory and its shown text, and then emits directoryChanged.
 * Each row carries its path, depth and on-path flag as item data, which the delegate, openLine()
 * and the picture code read back.
 */
#include "platform/DirectoryListBox.h"

#include "common/fs/PathBytes.h"
#include "common/levels/Floppy.h"
#include "common/screen/DirectoryLines.h"
#include "platform/HandlerGuard.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int kIndent = 8;  // pixels per level below the root
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kOnPathRole = Qt::UserRole + 2;

// Indents each line by its depth, so the path reads as a tree; every line has the same height.
class IndentingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Zero leaves the natural height.
    int height = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // Depth 3 adds 3 * 8 = 24 pixels, the same shift paint() gives the line's left edge.
        return QSize(natural.width() + index.data(kDepthRole).toInt() * kIndent,
                     height > 0 ? height : natural.height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndent);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

}  // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new IndentingDelegate(this);
    setItemDelegate(m_delegate);
    connect(this, &QListWidget::itemDoubleClicked, this, guarded([this] { openLine(currentRow()); }));
}

void TDirectoryListBox::setDirectory(const QByteArray& dir)
{
    // m_text is empty until the first reading, so that one is never skipped.
    if (!m_text.isEmpty() && cleanAbsolutePath(dir) == m_directory) return;
    readDirectory(dir);
}

void TDirectoryListBox::readDirectory(const QByteArray& dir)
{
    // Read before the list is touched: if this throws, rows, directory and text are still the old
    // ones.
    const QList<DirectoryLine> lines = directoryLines(dir);

    int chosenRow = 0;
    {
        // Keeps the half-built list from listeners; the scope ends before directoryChanged, which
        // the blocker would swallow too.
        const QSignalBlocker blocker(this);
        clear();
        for (const DirectoryLine& line : lines) {
            auto* entry = new QListWidgetItem(line.text, this);
            entry->setData(kPathRole, line.path);
            entry->setData(kDepthRole, line.depth);
            entry->setData(kOnPathRole, line.onPath);
            // The last line on the path wins: with rows 0 to 2 on it and subdirectories below, row
            // 2 is chosen.
            if (line.onPath) chosenRow = row(entry);
        }
        setCurrentRow(chosenRow);
        if (isVisible()) showFolderPictures();
    }
    m_directory = lines.at(chosenRow).path;
    m_text = shownPath(m_directory);
    emit directoryChanged(m_directory);
}

void TDirectoryListBox::showEvent(QShowEvent* event)
{
    showFolderPictures();
    QListWidget::showEvent(event);
}

void TDirectoryListBox::showFolderPictures()
{
    // Looking the pictures up in the desktop's icon theme takes longer than building the
    // whole window: a list that is not shown yet does without them.
    if (m_openFolder.isNull()) {
        m_openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
        m_closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    }
    const QSignalBlocker blocker(this);
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* line = item(row);
        if (line->icon().isNull()) line->setIcon(line->data(kOnPathRole).toBool() ? m_openFolder : m_closedFolder);
    }
}

void TDirectoryListBox::setItemHeight(int height)
{
    static_cast<IndentingDelegate*>(m_delegate)->height = height;
    doItemsLayout();
}

void TDirectoryListBox::openLine(int row)
{
    // Null for a row outside the list, such as -1 when no line is current: nothing is opened.
    const QListWidgetItem* line = item(row);
    if (line) readDirectory(line->data(kPathRole).toByteArray());
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runGuarded([this] { openLine(currentRow()); });
        // Accepted here, so Enter does not travel on to a parent dialog and press its default
        // button.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
