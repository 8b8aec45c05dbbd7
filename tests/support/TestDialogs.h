#pragma once
// A dialog backend for tests: records every box and answers from queues set by the test.
#include "platform/Dialogs.h"

#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class RecordingDialogs : public DialogBackend {
public:
    RecordingDialogs();
    ~RecordingDialogs() override;

    // Answers, taken in order; when a queue is empty: Yes, the preset, cancel.
    QQueue<bool> yesNoAnswers;
    QQueue<QString> inputAnswers;      // use cancelInput() for Cancel
    QQueue<std::optional<QString>> fileAnswers;

    // What was shown, in order.
    QStringList messages;              // simple messages
    QStringList errors;                // standard error boxes
    QStringList questions;             // "caption|text"
    QStringList inputs;                // "caption|prompt|preset"
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<QPointer<QWidget>> owners;   // the window each box or dialog belonged to

    void cancelInput() { m_cancelNext = true; }

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;
    QString inputBox(const QString& caption, const QString& prompt, const QString& preset) override;
    void showError(const QString& text) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;

    // Called while a simple message is shown (for checking state at that moment).
    std::function<void(const QString&)> onMessage;

private:
    DialogBackend* m_previous;
    bool m_cancelNext = false;
};
