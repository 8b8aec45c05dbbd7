#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPointer<QWidget> g_parent;
DialogBackend* g_backend = nullptr;

QString appTitle() { return QApplication::applicationName().isEmpty() ? QStringLiteral("Levrado") : QApplication::applicationName(); }

int execBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, g_parent);
    if (yesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes ? 1 : 0;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return 1;
}

// The input box: centred on the screen, preset selected, at most 255 characters.
QString execInputBox(const QString& caption, const QString& prompt, const QString& preset)
{
    QDialog dialog(g_parent);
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
    return dialog.exec() == QDialog::Accepted ? edit->text() : preset;
}

std::optional<QString> execFileDialog(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(g_parent);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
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
    std::optional<QString> openFile(const FileDialogRequest& request) override { return execFileDialog(request, false); }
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

void setDialogParent(QWidget* parent) { g_parent = parent; }
