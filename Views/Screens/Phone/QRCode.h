#pragma once

#include <QImage>
#include <QString>

// The app's one maker of QR images (libqrencode, error correction M).
namespace QRCode {

// The text's QR code with each module `scale` pixels wide, black on white
// with a four-module quiet zone; a null image when it cannot be made.
QImage image(const QString &text, qreal scale);

} // namespace QRCode
