#pragma once
// An edit whose maximum length limits typing only: a longer text put in by the program
// is kept whole, and the user can still shorten it.
#include <QLineEdit>

class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, int typingLimit);
    // Puts in a text of any length (hides QLineEdit::setText, which would cut it).
    void setText(const QString& text);

private:
    class TypingLimit;
    int m_typingLimit;
    qsizetype m_length = 0;  // the length before the user's latest change
    bool m_settingText = false;
};
