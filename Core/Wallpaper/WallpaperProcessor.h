#pragma once

// Turning a picture file into the main panel's backdrop: a bounded decode,
// one of the four effects, and the JPEG bytes the loader caches. Pure: no
// store, no shared state; safe on any thread (and meant for workers of the
// caller's own: a decode waits on a child, the effects of a large picture
// take tens of milliseconds). Every operation gives an empty result instead
// of failing.
//
// The sizes that grow with the picture (flute width, dot cell, blur radii)
// are functions of their own so the tables can be tested.

#include "Model/SettingKinds.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace WallpaperProcessor {

// The longer side of every decoded picture, whatever the file's size.
inline constexpr int maxPixel = 2200;

// The picture in the file, upright (its orientation tag applied), its
// longer side at most `maxPixel` (never enlarged); null when the file
// cannot be read as a picture or its decode ran past the limits of the
// picture decoder's child, which decodes it while this waits.
QImage load(const QString &path, int maxPixel = WallpaperProcessor::maxPixel);

// Gaussian blur of standard deviation `radius` pixels with the edge pixels
// extended outward, same size. A radius at or below 0 gives the picture.
QImage blur(const QImage &image, double radius);

// Reeded glass: the softened picture through vertical flutes.
QImage fluted(const QImage &image);
// A coloured dot screen over the lower part, the softened picture above.
QImage halftone(const QImage &image);
// JPEG bytes (quality 88 of 100), naming the source picture in the file's
// text when given (the cache's pruning groups by it); empty when encoding
// fails.
inline constexpr char sourceTextKey[] = "VarnelSource";
QByteArray jpeg(const QImage &image, const QString &source = QString());

// The picture treated with `filter`, before encoding.
QImage apply(const QImage &image, WallpaperFilter filter);
// The whole pipeline: load, apply, encode. Empty when any step gives
// nothing.
QByteArray process(const QString &path, WallpaperFilter filter);

// Geometry, by the picture's width in pixels.
int fluteWidth(int width);          // 14 below 616, else width / 44
double fluteSampleWidth(int width); // 2.1 flute widths
int halftoneCell(int width);        // 7 below 1330, else width / 190
double frostedRadius(int width);    // width / 45
double flutedSoftRadius(int width); // width / 260
double halftoneSoftRadius(int width); // width / 900
// The dot of a cell of luminance `luminance` (0 to 1).
double halftoneDotRadius(double luminance, int cell);

} // namespace WallpaperProcessor
