/*
 * Encodes a text's UTF-8 bytes with libqrencode and paints the resulting module grid, square by
 * square, onto a white image.
 */
#include "QRCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace QRCode {

QImage image(const QString &text, qreal scale)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || scale < 1)
        return {};
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code)
        return {};
    const int modules = code->width;
    const int quiet = 4;
    // The quiet zone counts on both sides: 21 modules at scale 4 give (21 + 8) * 4 = 116 pixels.
    const int side = int((modules + 2 * quiet) * scale);
    QImage out(side, side, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // libqrencode keeps a module's colour in the lowest bit; the other bits tell its role
            // in the symbol.
            if (code->data[y * modules + x] & 1)
                painter.fillRect(QRectF((x + quiet) * scale, (y + quiet) * scale, scale, scale), Qt::black);
        }
    }
    return out;
}

} // namespace QRCode
