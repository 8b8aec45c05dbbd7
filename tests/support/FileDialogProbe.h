#pragma once
// Looking at a file dialog that the program has open, as a person would see it.
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;

struct FileDialogView {
    bool shownAsQtWidget = false;  // on screen as Qt's own dialog, not left hidden behind a native one
    QString title;
    QString acceptButton;  // without its mnemonic
    QString cancelButton;
    QString fileNameLabel;
    QString filter;
    QStringList listed;  // the entries of the folder shown, sorted without regard to case
};

// Calls `act` with the file dialog once one is up (from within its modal event loop), so that
// a test can look at it and close it. Call before the command that opens it.
void whenFileDialogShows(std::function<void(QFileDialog*)> act);

// What the dialog shows, once it has read its folder.
FileDialogView viewOf(QFileDialog* dialog);
