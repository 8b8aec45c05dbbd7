#pragma once
// A track bar that reports a change as the original toolkit's did: whenever its position
// changes (by the program or by the user), and for every operation of the user even when
// that leaves the position as it was.
#include <QSlider>

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    template <class Operation>
    void userOperation(Operation&& operation);
    int m_notifications = 0;  // what the slider reported of the user's operations
};
