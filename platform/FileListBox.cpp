#include "platform/FileListBox.h"

#include "common/IoError.h"
#include "common/LevelFiles.h"

#include <QFile>
#include <QSignalBlocker>

#include <unistd.h>

#include <cerrno>

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TFileListBox::setDirectory(const QString& directory)
{
    m_directory = directory;
    Update();
}

void TFileListBox::Update()
{
    if (::chdir(QFile::encodeName(m_directory).constData()) != 0) throwIoErrorFromErrno(errno, m_directory);
    const QStringList names = listMatchingFiles(m_directory, m_mask);
    const QSignalBlocker blocker(this);
    clear();
    addItems(names);
    setCurrentRow(-1);
    clearSelection();
}

QString TFileListBox::selectedName() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.constFirst()->text();
}

QString TFileListBox::FileName() const
{
    const QString name = selectedName();
    return name.isEmpty() ? QString() : joinPath(m_directory, name);
}
