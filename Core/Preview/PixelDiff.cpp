/*
 * Scales both pictures onto one small grid, counts the pixels whose colour moved past the
 * threshold, and paints the cells holding them over a full-size copy of the newer picture. The
 * newer picture sets the grid's shape, so an older one of other proportions is stretched to fit
 * before comparing.
 */
#include "Preview/PixelDiff.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

QImage onGrid(const QImage &picture, int width, int height)
{
    // This format stores red, green, blue and alpha as bytes in that order on every machine, which
    // compare() relies on when it indexes them.
    QImage out(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, width, height), picture);
    painter.end();
    return out;
}

} // namespace

namespace PixelDiff {

qint64 gridHeight(qint64 width, qint64 height)
{
    // Multiplying before dividing keeps precision: 1280 by 800 gives 800 × 320 / 1280 = 200 rows.
    return std::max<qint64>(1, height * gridWidth / std::max<qint64>(1, width));
}

std::optional<Result> compare(const QImage &before, const QImage &after, int columns)
{
    if (before.isNull() || after.isNull())
        return std::nullopt;
    const qint64 w = after.width();
    const qint64 h = after.height();
    const int gridW = gridWidth;
    const qint64 tall = gridHeight(w, h);
    // Tested in 64 bits, before the height is narrowed to int and before either grid is allocated.
    if (tall > maxGridHeight)
        return std::nullopt;
    const int gridH = int(tall);
    const QImage a = onGrid(before, gridW, gridH);
    const QImage b = onGrid(after, gridW, gridH);
    if (a.isNull() || b.isNull())
        return std::nullopt;

    // Division rounds down, so there can be more cells than asked: 50 columns give cells 6 pixels
    // wide, and 54 of them to cover 320.
    const int cell = std::max(1, gridW / std::max(1, columns));
    const int cellsX = (gridW + cell - 1) / cell;
    const int cellsY = (gridH + cell - 1) / cell;
    std::vector<bool> changedCells(size_t(cellsX) * size_t(cellsY), false);
    qint64 changed = 0;
    for (int y = 0; y < gridH; ++y) {
        const uchar *ra = a.constScanLine(y);
        const uchar *rb = b.constScanLine(y);
        for (int x = 0; x < gridW; ++x) {
            const uchar *pa = ra + 4 * x;
            const uchar *pb = rb + 4 * x;
            // Differences of 20, 20 and 8 add up to 48 and do not count; one more would. Alpha
            // itself is not compared.
            const int diff = std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]);
            if (diff > threshold) {
                ++changed;
                changedCells[size_t(y / cell) * size_t(cellsX) + size_t(x / cell)] = true;
            }
        }
    }

    Result result;
    // The share counts single pixels, not painted cells, so the red area can look larger than the
    // number.
    result.fraction = double(changed) / (double(gridW) * double(gridH));
    result.overlay = QImage(after.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.overlay.isNull())
        return std::nullopt;
    result.overlay.fill(Qt::transparent);
    QPainter painter(&result.overlay);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(QPoint(0, 0), after.size()), after);
    QColor red = overlayRed();
    red.setAlphaF(float(overlayOpacity));
    // Grid units become picture pixels: at 1280 wide the factor is 4, so an 8-pixel cell paints
    // 32. Cells reaching past the edge are clipped by the painter.
    const double sx = double(w) / gridW;
    const double sy = double(h) / gridH;
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX; ++cx) {
            if (!changedCells[size_t(cy) * size_t(cellsX) + size_t(cx)])
                continue;
            const QRectF cellRect(cx * cell * sx, cy * cell * sy, cell * sx, cell * sy);
            painter.fillRect(cellRect, red);
        }
    }
    painter.end();
    return result;
}

} // namespace PixelDiff
