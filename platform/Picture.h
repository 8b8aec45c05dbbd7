#pragma once
// A picture control whose picture is decoded when it is first shown or asked for, not when
// the window is built: a window that starts hidden costs no decoding and no memory for its
// pictures until it appears.
#include <QLabel>
#include <QPixmap>
#include <QString>

class TPicture : public QLabel {
    Q_OBJECT
public:
    // `file`: the picture's file, such as a resource path.
    TPicture(const QString& file, QWidget* parent);

    // The picture, decoded now if it was not yet.
    QPixmap pixmap() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void decode() const;

    QString m_file;
};
