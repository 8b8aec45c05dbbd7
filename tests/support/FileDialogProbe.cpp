/*
 * Inspects a modal file dialog from inside the event loop that the dialog's opening call runs.
 * whenFileDialogShows queues its work and returns at once, so the test can go on to the command
 * that blocks; viewOf reads the dialog's widgets, found by type or by the object names Qt gives
 * them.
 */
#include "FileDialogProbe.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void whenFileDialogShows(std::function<void(QFileDialog*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        QFileDialog* dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; }, 5000);
        if (!shown) {
            // act is not called then; the failure is recorded without ending the test.
            ADD_FAILURE() << "no file dialog came up";
            return;
        }
        act(dialog);
    });
}

FileDialogView viewOf(QFileDialog* dialog)
{
    FileDialogView view;
    // With a native dialog in front, isVisible() is true as well; the attribute tells the two
    // cases apart.
    view.shownAsQtWidget = dialog->isVisible() && !dialog->testAttribute(Qt::WA_DontShowOnScreen);
    view.title = dialog->windowTitle();
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) {
            // Whether a button gets a mnemonic depends on the desktop's theme.
            const QString text = QString(button->text()).remove(u'&');
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) view.acceptButton = text;
            if (buttons->buttonRole(button) == QDialogButtonBox::RejectRole) view.cancelButton = text;
        }
    }
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))) view.fileNameLabel = label->text();
    view.filter = dialog->selectedNameFilter();
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->model()) return view;
    // The folder is read in the background: wait for its first entries, then for the rest.
    const auto rows = [list] { return list->model()->rowCount(list->rootIndex()); };
    // An empty folder uses up the full five seconds and gives an empty list.
    if (QTest::qWaitFor([&] { return rows() > 0; }, 5000)) QTest::qWait(300);
    for (int row = 0; row < rows(); ++row) {
        view.listed.append(list->model()->index(row, 0, list->rootIndex()).data().toString());
    }
    view.listed.sort(Qt::CaseInsensitive);
    return view;
}
