#include "units/froma_u.h"

#include "common/fs/PathBytes.h"
#include "common/levels/BlockCopy.h"
#include "common/levels/Floppy.h"
#include "common/levels/LevelFiles.h"
#include "common/text/NameBytes.h"
#include "platform/Button.h"
#include "platform/Dialogs.h"
#include "platform/DirectoryListBox.h"
#include "platform/FileListBox.h"
#include "platform/FormRoles.h"
#include "platform/HandlerGuard.h"
#include "platform/Look.h"
#include "platform/MapPreviewTip.h"
#include "units/MOXEL2u_state.h"
#include "units/kop_u.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

Timfroma* imfroma = nullptr;

namespace {

const QString kMask = QStringLiteral("*.map");
constexpr int kItemHeight = 16;

QLabel* makeLabel(QWidget* parent, const QString& text, QPoint position)
{
    auto* label = new QLabel(text, parent);
    label->move(position);
    label->adjustSize();  // sized to its text
    return label;
}

QPushButton* makeBoldButton(QWidget* parent, const QString& caption, QRect geometry)
{
    QPushButton* button = makeButton(parent, caption, geometry);
    button->setFont(sansFont(13, true));
    return button;
}

}  // namespace

Timfroma::Timfroma()
    : TForm(QStringLiteral("MAP von A:\\ kopieren"), QSize(440, 287),
            FormBorder::dialogWithClose() | Qt::WindowStaysOnTopHint)
{
    setFont(sansFont(11));

    Label1 = makeLabel(this, QStringLiteral("Level :"), QPoint(8, 8));
    Label2 = makeLabel(this, QStringLiteral("Verzeichnis :"), QPoint(160, 8));

    Edit1 = new QLineEdit(kMask, this);
    Edit1->setGeometry(48, 0, 105, 21);
    Edit1->setVisible(false);

    // Both lists start in the directory current at creation, the level directory; the file
    // list is read when the window is first shown.
    DirectoryListBox1 = new TDirectoryListBox(this);
    DirectoryListBox1->setGeometry(153, 24, 161, 260);
    DirectoryListBox1->setItemHeight(kItemHeight);
    runGuarded([this] { DirectoryListBox1->setDirectory(currentDirectoryBytes()); });

    FileListBox1 = new TFileListBox(this);
    FileListBox1->setGeometry(3, 24, 145, 260);
    FileListBox1->setItemHeight(kItemHeight);
    installMapPreviewTip(FileListBox1);
    FileListBox1->setMask(kMask);
    FileListBox1->setDirectoryWithoutReading(DirectoryListBox1->Directory().isEmpty() ? currentDirectoryBytes()
                                                                                      : DirectoryListBox1->Directory());

    connect(DirectoryListBox1, &TDirectoryListBox::directoryChanged, this, guarded([this] {
                FileListBox1->setDirectory(DirectoryListBox1->Directory());
                fileListRead();
            }));
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, guarded([this] {
                const QByteArray name = FileListBox1->selectedName();
                Edit1->setText(name.isEmpty() ? FileListBox1->mask() : shownName(name));
                FileListBox1Click();
            }));
    connect(FileListBox1, &QListWidget::itemClicked, this, guarded([this] { FileListBox1Click(); }));

    Button1 = makeBoldButton(this, QStringLiteral("OK"), QRect(328, 24, 105, 33));
    setDefaultButton(this, Button1);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    Button2 = makeBoldButton(this, QStringLiteral("Abbruch"), QRect(328, 64, 105, 33));
    setCancelButton(this, Button2);
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));

    QWidget::setTabOrder(FileListBox1, DirectoryListBox1);
    QWidget::setTabOrder(DirectoryListBox1, Button1);
    QWidget::setTabOrder(Button1, Button2);
    FileListBox1->setFocus();
}

void Timfroma::formShown()
{
    if (!m_listRead) {
        m_listRead = true;
        runGuarded([this] {
            FileListBox1->Update();
            fileListRead();
        });
    }
    runGuarded([this] { FormShow(); });
}

void Timfroma::FormShow()
{
    ShowMessage(QStringLiteral("Diskette in A: einlegen"));
    // Read also when the box shows A:\ already: the disk may be another one by now.
    DirectoryListBox1->readDirectory(floppyRoot());
}

// After each reading nothing is selected: Edit1 shows the mask again.
void Timfroma::fileListRead()
{
    m_listedFiles.clear();
    for (int row = 0; row < FileListBox1->count(); ++row) {
        const QByteArray path = FileListBox1->pathAt(row);
        if (const auto identity = FileOps::identityAt(path)) m_listedFiles.insert(path, *identity);
    }
    Edit1->setText(FileListBox1->mask());
    FileListBox1Click();
}

void Timfroma::FileListBox1Click()
{
    setWindowTitle(u'"' + Edit1->text() + u'"' + QStringLiteral(" ins Duke 3D - Verzeichnis kopieren ..."));
}

void Timfroma::Button1Click()
{
    const QByteArray local = FileListBox1->FileName();
    // The listed file itself: a backslash in its name is part of the name, never a
    // directory on the way. A listed file gone by the reading's end counts as replaced:
    // no file has identity 0/0.
    std::optional<CopySource> source;
    try {
        source.emplace(local, shownPath(local), m_listedFiles.value(local));
    } catch (const FileOps::Refused& refusal) {
        // A disk put in again gives its files new identities: the list shows them now.
        rereadList();
        throw FileOps::Refused(refusal.message() + QStringLiteral(" Die Liste wurde neu eingelesen."));
    }
    // Hiding the strip at the end hands the focus not to this always-on-top window but to
    // the uppermost normal one, as a rule the main window, which then lists the file.
    BlockCopy(std::move(*source), localDestination(ProgramDir + fileNameOf(local)), CopyTail::IntoProgramDir);
    hide();
}

void Timfroma::rereadList() { DirectoryListBox1->readDirectory(DirectoryListBox1->Directory()); }

void Timfroma::Button2Click() { hide(); }
