#include "Wallpaper/WallpaperProcessor.h"

#include "Foundation/PictureDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace WallpaperProcessor {

namespace {

constexpr QImage::Format workFormat = QImage::Format_ARGB32_Premultiplied;

// Box widths whose three passes approximate a Gaussian of this deviation.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[size_t(i)] = ((i < smaller ? lower : upper) - 1) / 2;
    return radii;
}

// The passes split the picture in bands run side by side: each band's
// rows (or columns) depend on nothing outside it.
template<class Band>
void inBands(int count, Band band)
{
    const int parts = std::clamp(QThread::idealThreadCount(), 1, 4);
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < parts; ++i)
        ranges.emplace_back(count * i / parts, count * (i + 1) / parts);
    QtConcurrent::blockingMap(ranges, [&](const std::pair<int, int> &range) { band(range.first, range.second); });
}

// Division by the box width as a multiplication (a 24-bit fraction).
struct Divider
{
    explicit Divider(int span) : factor((uint64_t(1) << 24) / uint64_t(span)) {}
    uint8_t operator()(unsigned sum) const { return uint8_t((sum * factor + (uint64_t(1) << 23)) >> 24); }
    uint64_t factor;
};

// One horizontal box pass over every row, edges extended.
void boxRows(const QImage &from, QImage &to, int r)
{
    const int w = from.width();
    const Divider divide(2 * r + 1);
    // Raw rows, taken here: scanLine() on a shared picture would copy it,
    // and the bands run at once.
    const uint8_t *source = from.constBits();
    uint8_t *target = to.bits();
    const qsizetype stride = from.bytesPerLine();
    inBands(from.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t *in = source + y * stride;
            uint8_t *out = target + y * stride;
            unsigned sum[4] = {0, 0, 0, 0};
            for (int k = -r; k <= r; ++k) {
                const int x = std::clamp(k, 0, w - 1);
                for (int c = 0; c < 4; ++c)
                    sum[c] += in[x * 4 + c];
            }
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] = divide(sum[c]);
                const int add = std::min(x + r + 1, w - 1) * 4;
                const int drop = std::max(x - r, 0) * 4;
                for (int c = 0; c < 4; ++c)
                    sum[c] += unsigned(in[add + c]) - unsigned(in[drop + c]);
            }
        }
    });
}

// One vertical box pass, a row at a time (a running sum per column), each
// band of columns on its own.
void boxColumns(const QImage &from, QImage &to, int r)
{
    const int h = from.height();
    const Divider divide(2 * r + 1);
    const uint8_t *source = from.constBits();
    uint8_t *target = to.bits();
    const qsizetype stride = from.bytesPerLine();
    inBands(from.width(), [&](int x0, int x1) {
        const int begin = x0 * 4;
        const int n = (x1 - x0) * 4;
        std::vector<unsigned> sum(size_t(n), 0);
        auto row = [&](int y) { return source + std::clamp(y, 0, h - 1) * stride + begin; };
        for (int k = -r; k <= r; ++k) {
            const uint8_t *in = row(k);
            for (int i = 0; i < n; ++i)
                sum[size_t(i)] += in[i];
        }
        for (int y = 0; y < h; ++y) {
            uint8_t *out = target + y * stride + begin;
            for (int i = 0; i < n; ++i)
                out[i] = divide(sum[size_t(i)]);
            const uint8_t *add = row(y + r + 1);
            const uint8_t *drop = row(y - r);
            for (int i = 0; i < n; ++i)
                sum[size_t(i)] += unsigned(add[i]) - unsigned(drop[i]);
        }
    });
}

QImage surface(int w, int h)
{
    QImage image(w, h, workFormat);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

int fluteWidth(int width) { return width < 616 ? 14 : width / 44; }
double fluteSampleWidth(int width) { return fluteWidth(width) * 2.1; }
int halftoneCell(int width) { return width < 1330 ? 7 : width / 190; }
double frostedRadius(int width) { return double(width) / 45.0; }
double flutedSoftRadius(int width) { return double(width) / 260.0; }
double halftoneSoftRadius(int width) { return double(width) / 900.0; }
double halftoneDotRadius(double luminance, int cell) { return (0.18 + 0.82 * luminance) * cell / 2.0; }

QImage load(const QString &path, int maxSide)
{
    // In the picture decoder's child, which scales while reading where the
    // format allows (JPEG decodes at a fraction of the size), so a huge file
    // never lands in memory whole; a drawing that costs more than its
    // limits gives nothing.
    PictureDecoder::Request request;
    request.side = maxSide;
    return PictureDecoder::decode(path, request).image.convertToFormat(workFormat);
}

QImage blur(const QImage &image, double radius)
{
    if (image.isNull())
        return {};
    QImage a = image.convertToFormat(workFormat);
    if (!(radius > 0) || !std::isfinite(radius))
        return a;
    // A wide blur keeps no detail finer than a few pixels: it is worked out
    // on a smaller copy and scaled back up, at a fraction of the cost.
    const int shrink = std::clamp(int(radius / 4), 1, 8);
    if (shrink > 1) {
        const QSize small((a.width() + shrink - 1) / shrink, (a.height() + shrink - 1) / shrink);
        const QImage soft = blur(a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), radius / shrink);
        if (soft.isNull())
            return {};
        return soft.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage b(a.size(), workFormat);
    if (b.isNull())
        return {};
    a.detach();
    for (int r : boxRadii(radius)) {
        if (r <= 0)
            continue;
        boxRows(a, b, r);
        boxColumns(b, a, r);
    }
    return a;
}

QImage fluted(const QImage &image)
{
    if (image.isNull())
        return {};
    const int w = image.width();
    const int h = image.height();
    const QImage soft = blur(image, flutedSoftRadius(w));
    QImage out = surface(w, h);
    if (soft.isNull() || out.isNull())
        return {};
    const int fw = fluteWidth(w);
    const double hs = 0.5 * fluteSampleWidth(w);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(0, 0, w, h);
    for (int x = 0; x < w; x += fw) {
        const int s = std::min(w - x, fw);
        const QRect source = QRectF(x + 0.5 * s - hs, 0, 2 * hs, h).intersected(whole).toAlignedRect();
        const QRectF strip(x, 0, s, h);
        if (!source.isEmpty())
            painter.drawImage(strip, soft, source);
        QLinearGradient shade(x, 0, x + s, 0);
        shade.setColorAt(0.0, QColor::fromRgbF(1, 1, 1, 0.16f));
        shade.setColorAt(0.22, QColor::fromRgbF(1, 1, 1, 0));
        shade.setColorAt(0.6, QColor::fromRgbF(0, 0, 0, 0));
        shade.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, 0.26f));
        painter.fillRect(strip, shade);
        painter.fillRect(QRectF(x, 0, 1, h), QColor::fromRgbF(1, 1, 1, 0.045f));
    }
    painter.end();
    return out;
}

QImage halftone(const QImage &image)
{
    if (image.isNull())
        return {};
    const int w = image.width();
    const int h = image.height();
    const int c = halftoneCell(w);
    const int cols = w / c + 1;
    const int rows = h / c + 1;
    QImage base = surface(w, h);
    QImage dots = surface(w, h);
    const QImage soft = blur(image, halftoneSoftRadius(w));
    const QImage small = image.scaled(cols, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB888);
    if (base.isNull() || dots.isNull() || soft.isNull() || small.isNull())
        return {};

    // The part of the height the dots can show in: the lower 62 %.
    const int top = std::clamp(int(std::floor(h * (1 - 0.62))), 0, h);
    dots.fill(QColor::fromRgbF(0.04f, 0.05f, 0.08f));
    {
        QPainter painter(&dots);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < rows; ++i) {
            const uint8_t *line = small.constScanLine(i);
            // Rows counted up from the bottom while the samples come from
            // the top: the dot field is the small picture upside down.
            const double cy = h - (i * c + c / 2.0);
            // Above 62 % of the height the mask lets nothing through.
            if (cy + c < top)
                break;
            for (int j = 0; j < cols; ++j) {
                const double r = line[j * 3] / 255.0;
                const double g = line[j * 3 + 1] / 255.0;
                const double b = line[j * 3 + 2] / 255.0;
                painter.setBrush(QColor::fromRgbF(float(std::min(r * 1.15, 1.0)), float(std::min(g * 1.15, 1.0)),
                                                  float(std::min(b * 1.2, 1.0))));
                const double radius = halftoneDotRadius(0.299 * r + 0.587 * g + 0.114 * b, c);
                painter.drawEllipse(QPointF(j * c + c / 2.0, cy), radius, radius);
            }
        }
        // The mask: full at the bottom up to 28 % of the height, fading out
        // by 62 %, nothing above.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, h, 0, 0);
        mask.setColorAt(0.0, QColor(0, 0, 0, 255));
        mask.setColorAt(0.28, QColor(0, 0, 0, 255));
        mask.setColorAt(0.62, QColor(0, 0, 0, 0));
        mask.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.fillRect(QRect(0, top, w, h - top), mask);
    }
    QPainter painter(&base);
    painter.drawImage(0, 0, soft);
    painter.drawImage(QPoint(0, top), dots, QRect(0, top, w, h - top));
    painter.end();
    return base;
}

QByteArray jpeg(const QImage &image, const QString &source)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(88);
    if (!source.isEmpty())
        writer.setText(QString::fromLatin1(sourceTextKey), source);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

QImage apply(const QImage &image, WallpaperFilter filter)
{
    switch (filter) {
    case WallpaperFilter::fluted:
        return fluted(image);
    case WallpaperFilter::halftone:
        return halftone(image);
    case WallpaperFilter::frosted:
        return blur(image, frostedRadius(image.width()));
    case WallpaperFilter::original:
        return image;
    }
    return {};
}

QByteArray process(const QString &path, WallpaperFilter filter)
{
    const QImage picture = load(path);
    if (picture.isNull())
        return {};
    const QImage treated = apply(picture, filter);
    if (treated.isNull())
        return {};
    return jpeg(treated, path);
}

} // namespace WallpaperProcessor
