#pragma once
// Application-wide event rules the original toolkit had built in:
// - which of the program's windows was active before the one being activated now;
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

    // The top-level window that was active before the latest activation.
    QWidget* previousActiveWindow() const { return m_previous; }
    void forgetActivations();

    void setMenuShortcuts(const QList<QKeySequence>& shortcuts) { m_shortcuts = shortcuts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMenuShortcut(const QKeySequence& key) const;

    QPointer<QWidget> m_previous;
    QPointer<QWidget> m_current;
    QList<QKeySequence> m_shortcuts;
    bool m_installed = false;
};
