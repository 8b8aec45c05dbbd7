#pragma once
// The real boxes and dialogs in place of the recording ones, each closed a moment after it
// became the active window, as a person would close it (Esc: cancel, or No, or OK where OK
// is the only button). Closing happens inside the box's own event loop, so the box is gone
// before the window it returns to is active again, as on a real display.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class DialogBackend;
class QDialog;

class RealBoxes : public QObject {
public:
    RealBoxes();
    ~RealBoxes() override;

    // What each box was like while it was shown.
    struct Box {
        QString caption;
        QString text;                // a message box's text
        QPointer<QWidget> owner;     // the window it belongs to
        bool staysOnTop = false;
        bool fileDialog = false;
    };
    QList<Box> boxes;

    // Called with each box just before it is closed.
    std::function<void(QDialog*)> inspect;

    QStringList texts() const;

private:
    void poll();

    QTemporaryDir m_settings;  // where Qt's file dialog keeps its state, not the home
    QTimer m_timer;
    QPointer<QDialog> m_current;
    int m_ticks = 0;
    DialogBackend* m_previous;
};
