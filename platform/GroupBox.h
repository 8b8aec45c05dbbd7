#pragma once
// The group box as the original toolkit drew it: an etched frame whose top line runs
// through the middle of the caption, the caption at the left on the window's background.
// Its controls sit at the positions the design gives, measured from the box's top-left
// corner; nothing of the frame reaches into them.
#include <QGroupBox>

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(const QString& caption, QWidget* parent);

    // The height at which the frame's top line runs.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
