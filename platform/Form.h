#pragma once
// The program's secondary windows: fixed client size, centred on the screen the first time
// they are shown, closed by hiding. Marked so that the main window can tell a return from
// one of them apart from a return from a modal box.
#include <QString>
#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
public:
    TForm(const QString& caption, QSize clientSize, Qt::WindowFlags flags);

protected:
    void showEvent(QShowEvent* event) override;
    // Runs each time the hidden window is shown (not when it is shown already, nor when
    // it comes back from being minimised). Boxes it opens belong to this window.
    virtual void formShown() {}
};

// Window flags of the designs' borders.
namespace FormBorder {
// Dialog border with a close box only.
Qt::WindowFlags dialogWithClose();
// Dialog border whose title bar shows no buttons.
Qt::WindowFlags dialogWithoutButtons();
}  // namespace FormBorder
