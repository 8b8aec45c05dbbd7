#include "platform/Edit.h"

#include <QValidator>

#include <algorithm>
#include <limits>

// Refuses what the user types beyond the limit; of a longer insertion (a paste) the part
// that fits is kept. A text longer than the limit stays as long as the user does not
// lengthen it.
class TEdit::TypingLimit : public QValidator {
public:
    explicit TypingLimit(TEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& position) const override
    {
        if (!m_edit->m_settingText) {
            const qsizetype before = m_edit->m_length;
            const qsizetype excess = input.size() - std::max<qsizetype>(m_edit->m_typingLimit, before);
            if (excess > 0) {
                if (excess >= input.size() - before) return Invalid;  // nothing of it fits
                input.remove(position - excess, excess);
                position -= static_cast<int>(excess);
            }
        }
        m_edit->m_length = input.size();
        return Acceptable;
    }

private:
    TEdit* m_edit;
};

TEdit::TEdit(QWidget* parent, int typingLimit) : QLineEdit(parent), m_typingLimit(typingLimit)
{
    setValidator(new TypingLimit(this));
    // QLineEdit's own limit (32,767 characters) would cut a text put in by the program.
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::setText(const QString& text)
{
    m_settingText = true;
    QLineEdit::setText(text);
    m_settingText = false;
    m_length = text.size();
}
