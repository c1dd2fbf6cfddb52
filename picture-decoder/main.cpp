// varnel-picture: decodes one picture file for the app, under limits it sets
// on itself before it opens the file, and prints the result as raw pixels.
//
//   varnel-picture <file> <side> <largest> <cpu-seconds> <memory-megabytes>
//
// side: the longer edge of the result (never enlarged); largest: a picture
// declaring more pixels on a side is refused unread (0: any). What it prints
// is described with PictureDecoder::wireWord.

#include "Foundation/PictureBudget.h"
#include "Foundation/PictureDecoder.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::optional<long> number(const char *text, long low, long high)
{
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return std::nullopt;
    return value;
}

bool limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit value{soft, hard};
    return ::setrlimit(resource, &value) == 0;
}

bool writeAll(const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Decodes the picture and prints it; the exit code.
int decodeAndPrint(const QString &path, int bound, int largest, int memory)
{
    using namespace PictureDecoder;
    QImageReader reader(path);
    if (!PictureBudget::allows(reader))
        return exitNoPicture;
    reader.setAutoTransform(true);
    // Within the address space the limit leaves, not Qt's own default.
    reader.setAllocationLimit(int(std::max<long>(1, memory / 2)));
    const QSize stored = reader.size();
    if (largest > 0 && stored.isValid() && (stored.width() > largest || stored.height() > largest))
        return exitNoPicture;
    if (stored.isValid() && qint64(stored.width()) * stored.height() > maxStoredPixels)
        return exitNoPicture;
    // The decoder's own scaling where it has one (JPEG decodes at a
    // fraction of the size), so a large file never lands in memory whole.
    if (stored.isValid() && std::max(stored.width(), stored.height()) > bound) {
        const double scale = double(bound) / std::max(stored.width(), stored.height());
        reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * scale))),
                                   std::max(1, int(std::lround(stored.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return exitNoPicture;
    if (largest > 0 && !stored.isValid() && (image.width() > largest || image.height() > largest))
        return exitNoPicture;
    // Readers that cannot scale hand back the whole picture: bounded here.
    if (std::max(image.width(), image.height()) > bound)
        image = image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool alpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return exitNoPicture;

    const QByteArray head = QByteArray(wireWord) + ' ' + QByteArray::number(image.width()) + ' '
        + QByteArray::number(image.height()) + ' ' + QByteArray::number(stored.width()) + ' '
        + QByteArray::number(stored.height()) + ' ' + (alpha ? '1' : '0') + '\n';
    if (!writeAll(head.constData(), size_t(head.size())))
        return exitNoPicture;
    const size_t row = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        if (!writeAll(reinterpret_cast<const char *>(image.constScanLine(y)), row))
            return exitNoPicture;
    }
    return exitDecoded;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace PictureDecoder;
    if (argc != 6)
        return exitUsage;
    const auto side = number(argv[2], 1, maxSide);
    const auto largest = number(argv[3], 0, 1L << 30);
    const auto cpu = number(argv[4], 1, 3600);
    const auto memory = number(argv[5], 64, 1L << 20);
    if (!side || !largest || !cpu || !memory)
        return exitUsage;

    // First of all, and for good: the hard limits equal the soft ones (the
    // processor's one second more, for the kill after the warning signal),
    // so nothing the file makes this process do can lift them. A killed
    // decoder leaves no core file behind.
    const rlim_t bytes = rlim_t(*memory) * 1024 * 1024;
    if (!limit(RLIMIT_CORE, 0, 0) || !limit(RLIMIT_CPU, rlim_t(*cpu), rlim_t(*cpu) + 1)
        || !limit(RLIMIT_AS, bytes, bytes))
        return exitLimits;
    // Threads take no malloc arena of their own (each reserves 64 MB of
    // the address space).
    ::mallopt(M_ARENA_MAX, 1);

    // A drawing may hold text, and fonts need a GUI application: one on the
    // platform without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);

    // Qt converts and scales large pictures on threads of the global pool,
    // and waits for ever on a thread the address-space limit kept from
    // starting. The work runs on the pool's one thread instead, where Qt
    // does it inline; that thread starts now, before the decode takes the
    // memory.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    int status = exitNoPicture;
    pool->start([&] { status = decodeAndPrint(QFile::decodeName(argv[1]), int(*side), int(*largest), int(*memory)); });
    pool->waitForDone();
    return status;
}
