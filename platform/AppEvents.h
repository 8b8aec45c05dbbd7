#pragma once
// Application-wide event rules the original toolkit had built in:
// - which of the program's windows was active before the one being activated now (each
//   activation of one also puts it in front in the windows' order, see WindowOrder);
// - the main menu's shortcuts win over editing controls that would claim the same keys,
//   wherever the focus is, as long as no modal box or dialog is open.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& instance();

    // Installs the filter on the application (once).
    void install();

    // True when `window`, being activated now, takes the focus over from another of the
    // program's own windows, or is the first window ever activated; false after a box or
    // dialog, and after a switch from another program (nothing of ours came in between).
    bool activatedFromAnotherProgramWindow(const QWidget* window) const;

    void forgetActivations();

    void setMenuShortcuts(const QList<QKeySequence>& shortcuts) { m_shortcuts = shortcuts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One activation of a top-level window. Its kind is taken when it is activated: a box
    // is usually destroyed before the window it returns to is active again.
    struct Activation {
        bool happened = false;
        bool programWindow = false;  // one of the program's own windows, not a box or dialog
        QPointer<QWidget> window;    // null once the window is gone
    };

    bool isMenuShortcut(const QKeySequence& key) const;

    Activation m_previous;
    Activation m_current;
    QList<QKeySequence> m_shortcuts;
    bool m_installed = false;
};
