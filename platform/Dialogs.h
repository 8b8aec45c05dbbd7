#pragma once
// The program's modal boxes and file dialogs, behind one seam so that tests can answer
// them without a person. Every window goes through these functions, never QMessageBox.
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What a file dialog is asked to show.
struct FileDialogRequest {
    QString filterDescription;  // "Duke 3D - Levels"
    QString filterMask;         // "*.map"
    QString defaultSuffix;      // "map"
    QString initialPath;        // preset directory and/or file name
    bool confirmOverwrite = false;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // Simple message: OK button, caption "Levrado".
    virtual void showMessage(const QString& text) = 0;
    // Yes/No question without icon, Yes preselected. True for Yes.
    virtual bool askYesNo(const QString& caption, const QString& text) = 0;
    // Input box; returns the preset on cancel.
    virtual QString inputBox(const QString& caption, const QString& prompt, const QString& preset) = 0;
    // The standard error box: caption "Levrado", error icon, OK.
    virtual void showError(const QString& text) = 0;
    // Open and save dialogs; nothing when cancelled.
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
};

// The real boxes, shown to a person.
DialogBackend& widgetDialogs();

// The backend in use; tests put their own in place and restore the old one afterwards.
DialogBackend& dialogs();
DialogBackend* setDialogBackend(DialogBackend* backend);

// Every box and dialog belongs to the window that is active when it opens (boxOwner(),
// WindowOrder.h): it is shown above that window and gives it the focus back.

// Short forms used by the windows.
inline void ShowMessage(const QString& text) { dialogs().showMessage(text); }
inline bool AskYesNo(const QString& caption, const QString& text) { return dialogs().askYesNo(caption, text); }
inline QString InputBox(const QString& caption, const QString& prompt, const QString& preset)
{
    return dialogs().inputBox(caption, prompt, preset);
}
