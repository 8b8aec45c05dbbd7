#include "platform/Dialogs.h"

#include "common/fs/FileStatus.h"
#include "common/levels/LevelFiles.h"
#include "platform/WindowOrder.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

DialogBackend* g_backend = nullptr;

// Room a title bar takes beside its caption (the window's icon and buttons).
constexpr int kTitleBarAllowance = 160;
// Room a message box's layout may take beside its text, its icon and its margins, whatever the style.
constexpr int kLayoutSlack = 40;

QString appTitle()
{
    return QApplication::applicationName().isEmpty() ? QStringLiteral("Levrado") : QApplication::applicationName();
}

// Runs a box or dialog for the window it belongs to (its parent): above that window, and
// above the program's always-on-top windows, then hands that window the focus back.
int execForOwner(QDialog& dialog)
{
    QPointer<QWidget> owner = dialog.parentWidget();
    if (boxStaysOnTop(owner)) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int result = dialog.exec();
    handFocusBack(owner);
    return result;
}

// The widest a message box may be on a screen `screenWidth` pixels wide. Qt wraps a box's text
// at half the screen (at most 500 pixels) and never makes the box wider than its own limit:
// the screen less 480 pixels, at most 1000, or the whole screen up to 1024 pixels. A minimum
// width of ours beyond that limit would cut the text off at the box's edge.
int widestBox(int screenWidth)
{
    const int qtLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return std::min(qtLimit, screenWidth * 3 / 4);
}

// Qt fits a message box to its text. A short text gives a box so narrow that the title bar
// cuts its caption; a text a little wider than Qt's wrapping width gets its last word put
// on a line of its own. So: at least as wide as the caption with the title bar's icon and
// buttons, and a text that fits on one line within the widest box stays on one line. Any
// longer text is left to Qt, which wraps it to the box's width and sizes the box to show
// all of it.
void fitBoxToCaptionAndText(QMessageBox& box)
{
    QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !grid || !label) return;
    const int widest = widestBox(screen->availableGeometry().width());
    const QFontMetrics metrics(box.font());
    const int captionWidth = std::min(metrics.horizontalAdvance(box.windowTitle()) + kTitleBarAllowance, widest);
    grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
    // Beside the text: the box's margins, and the icon with its spacing where there is one.
    const QMargins margins = grid->contentsMargins();
    int besideText = margins.left() + margins.right() + kLayoutSlack;
    if (box.icon() != QMessageBox::NoIcon) {
        besideText += box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box) +
                      std::max(grid->horizontalSpacing(), 0);
    }
    const int oneLineWidth = QFontMetrics(label->font()).horizontalAdvance(box.text()) + 2 * label->margin() + 4;
    if (!box.text().contains(u'\n') && oneLineWidth + besideText <= widest) label->setMinimumWidth(oneLineWidth);
}

int execBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, boxOwner());
    fitBoxToCaptionAndText(box);
    if (yesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        execForOwner(box);
        return box.clickedButton() == yes ? 1 : 0;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    execForOwner(box);
    return 1;
}

// The input box: centred on the screen, preset selected, at most 255 characters.
QString execInputBox(const QString& caption, const QString& prompt, const QString& preset)
{
    QDialog dialog(boxOwner());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setMaxLength(255);
    edit->setText(preset);
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(320);
    dialog.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
    return execForOwner(dialog) == QDialog::Accepted ? edit->text() : preset;
}

// Qt's file dialog, which finds a typed name to open in any letter case, as the game's own
// file system would: "typed" finds "typed.MAP". Qt itself looks only for the exact spelling
// (with its default extension added) and refuses the name before the program sees it.
class LevelFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The file chosen: the one found for a typed name, else the dialog's own choice.
    QString chosenFile() const { return m_found.isEmpty() ? selectedFiles().value(0) : m_found; }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptOpen && files.size() == 1 &&
            !FileOps::kindAt(QFile::encodeName(files.constFirst()))) {
            const QByteArray found = resolvePathIgnoringCase(QFile::encodeName(files.constFirst()));
            if (FileOps::isRegularFile(found)) {
                m_found = QFile::decodeName(found);
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_found;
};

std::optional<QString> execFileDialog(const FileDialogRequest& request, bool save)
{
    LevelFileDialog dialog(boxOwner());
    // Qt's own dialog, in German, whatever the desktop: a desktop's native dialog (GTK's on
    // GNOME) speaks the desktop's language and filters by letter case, hiding "MYMAP.MAP".
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterDescription, request.filterMask));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.initialPath.isEmpty()) dialog.selectFile(request.initialPath);
    if (execForOwner(dialog) != QDialog::Accepted || dialog.chosenFile().isEmpty()) return std::nullopt;
    return dialog.chosenFile();
}

class WidgetDialogs final : public DialogBackend {
public:
    void showMessage(const QString& text) override { execBox(QMessageBox::NoIcon, appTitle(), text, false); }
    bool askYesNo(const QString& caption, const QString& text) override
    {
        return execBox(QMessageBox::NoIcon, caption, text, true) == 1;
    }
    QString inputBox(const QString& caption, const QString& prompt, const QString& preset) override
    {
        return execInputBox(caption, prompt, preset);
    }
    void showError(const QString& text) override { execBox(QMessageBox::Critical, appTitle(), text, false); }
    std::optional<QString> openFile(const FileDialogRequest& request) override
    {
        return execFileDialog(request, false);
    }
    std::optional<QString> saveFile(const FileDialogRequest& request) override { return execFileDialog(request, true); }
};

}  // namespace

DialogBackend& widgetDialogs()
{
    static WidgetDialogs instance;
    return instance;
}

DialogBackend& dialogs() { return g_backend ? *g_backend : widgetDialogs(); }

DialogBackend* setDialogBackend(DialogBackend* backend)
{
    DialogBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}
