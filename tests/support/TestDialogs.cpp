/*
 * Takes the place of the dialog backend from construction to destruction and answers at once
 * without showing a window. Each call first notes boxOwner(), then what it was asked, and where an
 * answer is due takes it from the queue for its kind, so owners lists calls of all kinds in one
 * order.
 */
#include "TestDialogs.h"

#include "platform/WindowOrder.h"

RecordingDialogs::RecordingDialogs() : m_previous(setDialogBackend(this)) {}

RecordingDialogs::~RecordingDialogs() { setDialogBackend(m_previous); }

void RecordingDialogs::showMessage(const QString& text)
{
    owners.append(boxOwner());
    messages.append(text);
    if (onMessage) onMessage(text);
}

bool RecordingDialogs::askYesNo(const QString& caption, const QString& text)
{
    owners.append(boxOwner());
    questions.append(caption + u'|' + text);
    return yesNoAnswers.isEmpty() ? true : yesNoAnswers.dequeue();
}

QString RecordingDialogs::inputBox(const QString& caption, const QString& prompt, const QString& preset)
{
    owners.append(boxOwner());
    inputs.append(caption + u'|' + prompt + u'|' + preset);
    // A cancel goes before the queued answers and leaves them for later calls.
    if (m_cancelNext) {
        m_cancelNext = false;
        return preset;
    }
    return inputAnswers.isEmpty() ? preset : inputAnswers.dequeue();
}

void RecordingDialogs::showError(const QString& text)
{
    owners.append(boxOwner());
    errors.append(text);
}

std::optional<QString> RecordingDialogs::openFile(const FileDialogRequest& request)
{
    owners.append(boxOwner());
    openRequests.append(request);
    // Open and save take from the same queue, in call order.
    return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
}

std::optional<QString> RecordingDialogs::saveFile(const FileDialogRequest& request)
{
    owners.append(boxOwner());
    saveRequests.append(request);
    return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
}
