// Figures for the comparison of two step pictures: two 1280×800 pages (a
// header, a column of cards with text, a picture), the later one with a card
// moved and a banner added, compared as the change review does (48 columns)
// on one thread. Prints the median and the 90th percentile of the rounds.
// Goal: under 10 ms.

#include "Preview/PixelDiff.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 60;

QImage page(bool later)
{
    QImage image(1280, 800, QImage::Format_ARGB32);
    image.fill(QColor(0xF6, 0xF7, 0xF9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 1280, 64), QColor(0x1F, 0x2A, 0x44));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Sans"), 16, QFont::Bold));
    p.drawText(QRect(24, 0, 600, 64), Qt::AlignVCenter, QStringLiteral("Loja do Bairro"));
    for (int i = 0; i < 4; ++i) {
        const int y = 96 + i * 168 + (later && i == 2 ? 40 : 0);
        p.setBrush(Qt::white);
        p.setPen(QColor(0xDD, 0xE1, 0xE8));
        p.drawRoundedRect(QRect(40, y, 760, 144), 10, 10);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.setFont(QFont(QStringLiteral("Sans"), 11));
        for (int line = 0; line < 5; ++line)
            p.drawText(QPoint(64, y + 32 + line * 22),
                       QStringLiteral("Produto %1, linha %2: descrição com preço e frete calculados").arg(i).arg(line));
    }
    QLinearGradient sky(840, 96, 1240, 496);
    sky.setColorAt(0, QColor(0x4A, 0x90, 0xE2));
    sky.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    p.fillRect(QRect(840, 96, 400, 400), sky);
    if (later) {
        p.fillRect(QRect(840, 520, 400, 80), QColor(0xE0, 0x3E, 0x3E));
        p.setPen(Qt::white);
        p.drawText(QRect(860, 520, 380, 80), Qt::AlignVCenter, QStringLiteral("Frete grátis hoje"));
    }
    p.end();
    return image;
}

double at(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QImage before = page(false);
    const QImage after = page(true);
    double fraction = 0;
    std::vector<double> times;
    for (int i = 0; i < rounds + 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<PixelDiff::Result> result = PixelDiff::compare(before, after, 48);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!result) {
            std::fprintf(stderr, "the comparison gave nothing\n");
            return 1;
        }
        fraction = result->fraction;
        if (i >= 3) // the first rounds warm the caches
            times.push_back(ms);
    }
    std::printf("Pixel diff of two 1280×800 step pictures (48 columns, %d rounds, %.1f%% changed): "
                "median %.2f ms, p90 %.2f ms (goal: under 10 ms)\n",
                rounds, fraction * 100, at(times, 0.5), at(times, 0.9));
    return 0;
}
