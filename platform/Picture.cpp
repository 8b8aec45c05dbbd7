#include "platform/Picture.h"

TPicture::TPicture(const QString& file, QWidget* parent) : QLabel(parent), m_file(file) {}

QPixmap TPicture::pixmap() const
{
    decode();
    return QLabel::pixmap();
}

void TPicture::showEvent(QShowEvent* event)
{
    decode();
    QLabel::showEvent(event);
}

void TPicture::decode() const
{
    if (m_file.isEmpty()) return;
    // Showing the picture is no change of the control's state: a const request may do it.
    auto* self = const_cast<TPicture*>(this);
    self->setPixmap(QPixmap(m_file));
    self->m_file.clear();
}
