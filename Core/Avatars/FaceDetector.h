#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

#include <optional>
#include <utility>

class QImage;

// The colour of a mascot's body next to one eye: sRGB, 0…1, not premultiplied.
struct FaceColor
{
    double r = 0;
    double g = 0;
    double b = 0;

    friend bool operator==(const FaceColor &, const FaceColor &) = default;
};

struct AvatarEye
{
    // The eye's box as fractions of the picture, y counted from the top.
    QRectF rect;
    // Round or tall (height at least 0.75 of the width); a flat slit gets no lid.
    bool open = false;
    FaceColor lidTop;
    FaceColor lidBottom;

    friend bool operator==(const AvatarEye &, const AvatarEye &) = default;
};

// Two eyes, left first.
struct AvatarFace
{
    QList<AvatarEye> eyes;

    friend bool operator==(const AvatarFace &, const AvatarFace &) = default;
};

// The small working copy of a picture the detector looks at: RGBA bytes,
// colour premultiplied by alpha, rows from the top.
struct FaceBitmap
{
    int width = 0;
    int height = 0;
    QByteArray pixels;

    // The picture scaled to `side` pixels on its longer edge (never less than
    // one on the other); nothing for an empty picture.
    static std::optional<FaceBitmap> of(const QImage &image, int side = 256);
};

// Finds the two dark bead eyes of a flat, light mascot on a transparent
// background, and the body colour around each. Conservative: anything
// ambiguous gives no face, and the avatar then simply has no eyelids.
namespace FaceDetector {

struct Blob
{
    int area = 0;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    long long sumX = 0;
    long long sumY = 0;

    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
    double centreX() const { return double(sumX) / area + 0.5; }
    double centreY() const { return double(sumY) / area + 0.5; }
};

// Closed integer ranges: (x from, x to), (y from, y to).
using Region = std::pair<std::pair<int, int>, std::pair<int, int>>;

std::optional<AvatarFace> detect(const FaceBitmap &bitmap);
// The 8-connected dark spots, in the order of their first pixel.
QList<Blob> blobs(const FaceBitmap &bitmap);
// Body all around the spot, a margin away, inside the bitmap.
bool surrounded(const Blob &blob, const FaceBitmap &bitmap);
// The median skin colour over the regions (upper median); nothing below 3 samples.
std::optional<FaceColor> sample(const FaceBitmap &bitmap, const QList<Region> &regions);
std::optional<FaceColor> skinAbove(const Blob &blob, const FaceBitmap &bitmap);
std::optional<FaceColor> skinBeside(const Blob &blob, const FaceBitmap &bitmap);

} // namespace FaceDetector
