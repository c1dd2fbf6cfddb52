#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures a page, an agent or a file supplies are decoded by a child
// program, varnel-picture beside the app's executable, never by the app
// itself: a drawing can cost whatever its author wants (a dashed path of a
// few kilobytes draws for seconds, a large one for minutes), and no check
// ahead of the drawing bounds that. The child sets its own CPU-time and
// memory limits before it opens the file, and the app ends it at a
// deadline; what comes back is the picture already scaled down, as raw
// pixels of at most the side asked for.
//
// decode() blocks its thread until the child has ended: call it on a worker
// of a pool of the caller's own (the threads only wait), never on the
// window's thread. A picture that is refused, cannot be read, runs out of
// time or memory, or a child that is missing, gives a null image.
namespace PictureDecoder {

// What bounds one decode.
struct Limits
{
    // Processor seconds the child may use (it is killed past them): an
    // ordinary picture takes a small fraction of one.
    int cpuSeconds = 4;
    // Its whole address space, libraries included.
    int memoryMegabytes = 512;
    // Seconds of wall time after which the app ends it, whatever it does
    // (waits on a pipe it was given, shares a busy machine).
    double deadlineSeconds = 20;
};

struct Request
{
    // The longer side of the result, never enlarged (1 to maxSide).
    int side = 256;
    // A picture declaring more pixels than this on a side is refused before
    // it is decoded; 0: any.
    int largest = 0;
    Limits limits;
};

struct Picture
{
    // Upright (its orientation tag applied), at most `side` on its longer
    // edge, premultiplied ARGB (RGB32 when the picture has no alpha
    // channel); null when there is no picture.
    QImage image;
    // The size the file declares, before any turn or scaling.
    QSize stored;
    // Whether the decoded picture has an alpha channel.
    bool alpha = false;
};

inline constexpr int maxSide = 8192;
// A picture declaring more pixels than this is refused unread, whatever its
// format: a raster decoder's work grows with the stored size even when it
// scales while reading (a 12000 × 12000 PNG takes over a second), and no
// photograph the app shows needs more.
inline constexpr qint64 maxStoredPixels = qint64(1) << 27;

Picture decode(const QString &path, const Request &request);
// The same for bytes in memory (a page's icon): they go to a private
// temporary file first.
Picture decodeBytes(const QByteArray &bytes, const Request &request);

// varnel-picture beside the running program; empty when it is not there.
QString program();

// What the child prints before the pixels: this word, then the result's
// width and height, the stored width and height, and 1 or 0 for the alpha
// channel, separated by spaces and ended by a newline. The pixels follow:
// width × height × 4 bytes of QImage::Format_ARGB32_Premultiplied, rows
// without padding.
inline constexpr char wireWord[] = "varnel-picture/1";

// The child's exit codes.
inline constexpr int exitDecoded = 0;
inline constexpr int exitNoPicture = 1;
inline constexpr int exitUsage = 2;
inline constexpr int exitLimits = 3;

} // namespace PictureDecoder
