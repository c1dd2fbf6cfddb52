/*
 * Shrinks a picture to a small RGBA copy and looks in it for exactly one convincing pair of dark
 * spots on an opaque body. The copy goes through connected-spot search, then filters on each
 * spot's size, place and surroundings, then a score for each possible pair. The winning pair gets
 * colours sampled from the body pixels above and beside each eye. The steps share no state beyond
 * the bitmap passed along, and a failed step ends in an empty optional instead of a best guess.
 */
#include "Avatars/FaceDetector.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Alpha comes first because pixelAt fills the fields by position; reordering them would mix up the
// channels.
struct Pixel
{
    double a, r, g, b;
};

// Undoes the premultiplication: a stored red of 60 with alpha 120 becomes 0.5. There is no bounds
// check here, so callers must pass coordinates inside the bitmap.
Pixel pixelAt(const FaceBitmap &bitmap, int x, int y)
{
    const auto *p = reinterpret_cast<const uchar *>(bitmap.pixels.constData()) + 4 * (qsizetype(y) * bitmap.width + x);
    // At least 1, so a fully transparent pixel does not divide by zero.
    const double alphaBytes = std::max<int>(p[3], 1);
    return {p[3] / 255.0, std::min(p[0] / alphaBytes, 1.0), std::min(p[1] / alphaBytes, 1.0),
            std::min(p[2] / alphaBytes, 1.0)};
}

bool isBody(const Pixel &p)
{
    return p.a > 0.5;
}

bool isDark(const Pixel &p)
{
    return p.a > 0.8 && std::max({p.r, p.g, p.b}) < 0.3;
}

// Stricter on alpha than isBody, so soft, half-transparent edge pixels count as body but never
// tint a sampled colour.
bool isSkin(const Pixel &p)
{
    return p.a > 0.9 && !isDark(p);
}

bool inside(const FaceBitmap &bitmap, int x, int y)
{
    return x >= 0 && y >= 0 && x < bitmap.width && y < bitmap.height;
}

int rounded(double value)
{
    return int(std::lround(value)); // halves away from zero
}

} // namespace

std::optional<FaceBitmap> FaceBitmap::of(const QImage &image, int side)
{
    if (image.width() <= 0 || image.height() <= 0 || side <= 0)
        return std::nullopt;
    // The longer edge becomes `side` and the other follows: 1000 × 300 at 256 gives 256 × 77,
    // since 256 / 3.33 is 76.8.
    const double aspect = double(image.width()) / image.height();
    FaceBitmap bitmap;
    if (aspect >= 1) {
        bitmap.width = side;
        bitmap.height = std::max(rounded(side / aspect), 1);
    } else {
        bitmap.width = std::max(rounded(aspect * side), 1);
        bitmap.height = side;
    }
    QImage source = image;
    // A picture without a colour space is taken as it is, as if already sRGB.
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);
    // Premultiplying before the smooth scaling keeps the colour of transparent pixels from
    // bleeding into the edges. The format is set again afterwards because the copy below relies on
    // four bytes per pixel in RGBA order.
    const QImage scaled = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                              .scaled(bitmap.width, bitmap.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (scaled.isNull())
        return std::nullopt;
    bitmap.pixels.resize(qsizetype(bitmap.width) * bitmap.height * 4);
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(scaled.constScanLine(y), bitmap.width * 4, bitmap.pixels.data() + qsizetype(y) * bitmap.width * 4);
    return bitmap;
}

namespace FaceDetector {

// Flood fill from each dark pixel not yet visited, with an explicit stack so that a large dark
// area cannot exhaust the call stack.
QList<Blob> blobs(const FaceBitmap &bitmap)
{
    const int w = bitmap.width;
    const int h = bitmap.height;
    std::vector<char> dark(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dark[size_t(y) * w + x] = isDark(pixelAt(bitmap, x, y)) ? 1 : 0;
    std::vector<char> visited(dark.size(), 0);
    QList<Blob> found;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t(y) * w + x;
            if (!dark[at] || visited[at])
                continue;
            // Area and sums start at zero because the first pixel is counted when it is popped,
            // like the others.
            Blob blob{0, x, y, x, y, 0, 0};
            visited[at] = 1;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++blob.area;
                blob.minX = std::min(blob.minX, px);
                blob.maxX = std::max(blob.maxX, px);
                blob.minY = std::min(blob.minY, py);
                blob.maxY = std::max(blob.maxY, py);
                blob.sumX += px;
                blob.sumY += py;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0)
                            continue;
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (!inside(bitmap, nx, ny))
                            continue;
                        const size_t next = size_t(ny) * w + nx;
                        if (dark[next] && !visited[next]) {
                            // Marked when pushed, not when popped: otherwise several neighbours
                            // could push the same pixel and inflate the area and sums.
                            visited[next] = 1;
                            stack.emplace_back(nx, ny);
                        }
                    }
                }
            }
            found.append(blob);
        }
    }
    return found;
}

// Tests only the outline of the enlarged box, not what lies between it and the spot. A 10 × 8 spot
// gets a margin of 4. Points outside the bitmap count as not body, so a spot too near the border
// fails.
bool surrounded(const Blob &blob, const FaceBitmap &bitmap)
{
    const int margin = std::max(rounded(0.4 * std::max(blob.width(), blob.height())), 2);
    const int left = blob.minX - margin;
    const int right = blob.maxX + margin;
    const int top = blob.minY - margin;
    const int bottom = blob.maxY + margin;
    const auto body = [&](int x, int y) { return inside(bitmap, x, y) && isBody(pixelAt(bitmap, x, y)); };
    for (int x = left; x <= right; ++x)
        if (!body(x, top) || !body(x, bottom))
            return false;
    for (int y = top; y <= bottom; ++y)
        if (!body(left, y) || !body(right, y))
            return false;
    return true;
}

std::optional<FaceColor> sample(const FaceBitmap &bitmap, const QList<Region> &regions)
{
    std::vector<double> reds, greens, blues;
    for (const Region &region : regions) {
        for (int y = region.second.first; y <= region.second.second; ++y) {
            if (y < 0 || y >= bitmap.height)
                continue;
            for (int x = region.first.first; x <= region.first.second; ++x) {
                if (x < 0 || x >= bitmap.width)
                    continue;
                const Pixel p = pixelAt(bitmap, x, y);
                if (!isSkin(p))
                    continue;
                reds.push_back(p.r);
                greens.push_back(p.g);
                blues.push_back(p.b);
            }
        }
    }
    if (reds.size() < 3)
        return std::nullopt;
    // Each channel is sorted on its own, so the result may be a colour no single pixel has. With
    // four values it takes index 2, the third smallest.
    const auto median = [](std::vector<double> &values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return FaceColor{median(reds), median(greens), median(blues)};
}

// For a 10 × 10 spot the strip runs from 8 to 3 rows above it and leaves out one column at each
// end. The gap next to the spot keeps its blurred rim out of the sample.
std::optional<FaceColor> skinAbove(const Blob &blob, const FaceBitmap &bitmap)
{
    const int inset = int(0.15 * blob.width());
    const int far = std::max(rounded(0.8 * blob.height()), 2);
    const int near = std::max(rounded(0.25 * blob.height()), 1);
    const int x0 = blob.minX + inset;
    const int y0 = blob.minY - far;
    return sample(bitmap, {{{x0, std::max(x0, blob.maxX - inset)}, {y0, std::max(y0, blob.minY - near)}}});
}

std::optional<FaceColor> skinBeside(const Blob &blob, const FaceBitmap &bitmap)
{
    const int near = std::max(rounded(0.3 * blob.width()), 1);
    const int far = std::max(rounded(0.9 * blob.width()), 2);
    // The mean row, rounded to the nearest; the band reaches `half` rows to either side of it.
    const int centre = int(double(blob.sumY) / blob.area + 0.5);
    const int half = blob.height() < 5 ? 1 : blob.height() / 5;
    const std::pair<int, int> rows{centre - half, centre + half};
    return sample(bitmap, {{{blob.minX - far, blob.minX - near}, rows}, {{blob.maxX + near, blob.maxX + far}, rows}});
}

std::optional<AvatarFace> detect(const FaceBitmap &bitmap)
{
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels.size() < qsizetype(bitmap.width) * bitmap.height * 4)
        return std::nullopt;

    // The box around the body. `right` stays at -1 when no pixel qualifies, which is the test for
    // an empty picture below.
    int left = bitmap.width, top = bitmap.height, right = -1, bottom = -1;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (!isBody(pixelAt(bitmap, x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return std::nullopt;
    const double W = right - left + 1;
    const double H = bottom - top + 1;
    if (W < 0.15 * bitmap.width || H < 0.15 * bitmap.height)
        return std::nullopt;

    // Limits scale with the body's box, not the bitmap. A 200 × 200 body accepts areas from 24 to
    // 800; at 50 × 50 the lower limit would be 1.5, so the floor of 4 applies.
    const double smallest = 0.0006 * W * H;
    QList<Blob> candidates;
    for (const Blob &blob : blobs(bitmap)) {
        if (blob.area < (smallest >= 4 ? smallest : 4.0) || blob.area > 0.02 * W * H)
            continue;
        if (blob.width() > 0.2 * W || blob.height() > 0.2 * H)
            continue;
        // The centre as a fraction of the body's box, with ry growing downwards: spots in the
        // lowest quarter are dropped.
        const double rx = (blob.centreX() - left) / W;
        const double ry = (blob.centreY() - top) / H;
        if (rx < 0.12 || rx > 0.88 || ry < 0.1 || ry > 0.75)
            continue;
        if (!surrounded(blob, bitmap))
            continue;
        candidates.append(blob);
    }
    if (candidates.size() < 2 || candidates.size() > 4)
        return std::nullopt;

    struct Pair
    {
        int first, second;
        double score;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < candidates.size(); ++i) {
        for (int j = i + 1; j < candidates.size(); ++j) {
            const Blob &a = candidates[i];
            const Blob &b = candidates[j];
            const double dx = std::abs(a.centreX() - b.centreX());
            const double dy = std::abs(a.centreY() - b.centreY());
            const double big = std::max(a.area, b.area);
            const double small = std::min(a.area, b.area);
            // Eyes must be roughly level, apart and alike in size. The lower bound on dx also
            // keeps the division in the score from being by zero.
            if (dx < 0.1 * W || dx > 0.6 * W || dy > 0.35 * dx || big > 2.5 * small
                || std::max(a.height(), b.height()) > 2 * std::min(a.height(), b.height()))
                continue;
            // Lower is better. Areas 110 and 100 with dx 60 and dy 3 score about 0.095 + 0.05 =
            // 0.145.
            pairs.push_back({i, j, std::log(big / small) + dy / dx});
        }
    }
    if (pairs.empty())
        return std::nullopt;
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.score < b.score; });
    // The best pair must win clearly: against 0.145, a runner-up at 0.30 means no face, while one
    // at 0.40 is far enough behind.
    if (pairs.size() > 1 && pairs[1].score < pairs[0].score + 0.2)
        return std::nullopt;

    const Blob &a = candidates[pairs[0].first];
    const Blob &b = candidates[pairs[0].second];
    const bool aFirst = a.centreX() <= b.centreX();
    AvatarFace face;
    for (const Blob *blob : {aFirst ? &a : &b, aFirst ? &b : &a}) {
        const std::optional<FaceColor> above = skinAbove(*blob, bitmap);
        const std::optional<FaceColor> beside = skinBeside(*blob, bitmap);
        // One eye without any colour drops the whole face, so a returned face has two eyes.
        if (!above && !beside)
            return std::nullopt;
        AvatarEye eye;
        eye.rect = QRectF(double(blob->minX) / bitmap.width, double(blob->minY) / bitmap.height,
                          double(blob->width()) / bitmap.width, double(blob->height()) / bitmap.height);
        // A spot 12 wide and 9 high is just open; at 8 high it is not.
        eye.open = double(blob->height()) / blob->width() >= 0.75;
        // Each colour stands in for the other when its own strip had too few skin pixels, which
        // gives a lid of one flat colour.
        eye.lidTop = above ? *above : *beside;
        eye.lidBottom = beside ? *beside : *above;
        face.eyes.append(eye);
    }
    return face;
}

} // namespace FaceDetector
