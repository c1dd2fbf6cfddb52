/*
 * Turns a text into a cached QR image and paints it as a centred square.
 */
#include "PhoneQrCode.h"

#include "QRCode.h"

#include <QPainter>

PhoneQrCode::PhoneQrCode(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setSmooth(false);
}

void PhoneQrCode::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // An empty text leaves a null image, so ready is false and paint draws nothing.
    m_image = text.isEmpty() ? QImage() : QRCode::image(text, 10);
    Q_EMIT textChanged();
    update();
}

void PhoneQrCode::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    // An item of 200 x 120 gets a 120 square at x 40.
    const qreal side = qMin(width(), height());
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, m_image);
}
