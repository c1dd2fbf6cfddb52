#include "Foundation/PictureDecoder.h"

#include "Foundation/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace PictureDecoder {

namespace {

// The head line: the word and five numbers. Anything else, or pixels of
// another count than the head says, is no picture.
std::optional<Picture> parse(const QByteArray &out, int side)
{
    const qsizetype end = out.indexOf('\n');
    if (end < 0 || end > 128)
        return std::nullopt;
    const QList<QByteArray> fields = out.left(end).split(' ');
    if (fields.size() != 6 || fields.at(0) != wireWord)
        return std::nullopt;
    int values[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = fields.at(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const int width = values[0];
    const int height = values[1];
    if (width < 1 || height < 1 || width > side || height > side || values[4] < 0 || values[4] > 1)
        return std::nullopt;
    const qsizetype rowBytes = qsizetype(width) * 4;
    if (out.size() - end - 1 != rowBytes * height)
        return std::nullopt;
    Picture picture;
    // An opaque picture's pixels all have alpha 255, which RGB32 holds the
    // same way: shown as a picture without transparency, as it was.
    picture.image = QImage(width, height,
                           values[4] == 1 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (picture.image.isNull())
        return std::nullopt;
    const char *pixels = out.constData() + end + 1;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.image.scanLine(y), pixels + rowBytes * y, size_t(rowBytes));
    picture.stored = QSize(values[2], values[3]);
    picture.alpha = values[4] == 1;
    return picture;
}

} // namespace

QString program()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QStringLiteral("varnel-picture"));
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? path : QString();
}

Picture decode(const QString &path, const Request &request)
{
    const QString child = program();
    if (child.isEmpty()) {
        static std::atomic_bool told = false;
        if (!told.exchange(true))
            qWarning("pictures: varnel-picture is not beside the app; pictures from pages and agents are not shown");
        return {};
    }
    if (path.isEmpty())
        return {};
    const int side = std::clamp(request.side, 1, maxSide);
    const QStringList arguments{QDir::cleanPath(QFileInfo(path).absoluteFilePath()), QString::number(side),
                                QString::number(std::max(0, request.largest)),
                                QString::number(std::max(1, request.limits.cpuSeconds)),
                                QString::number(std::max(64, request.limits.memoryMegabytes))};
    ProcessRunner::Output output;
    try {
        // Ended with its whole group at the deadline, and at the app's quit.
        output = ProcessRunner::run(child, arguments, std::nullopt, std::nullopt, request.limits.deadlineSeconds,
                                    ProcessRunner::GroupEnd::always);
    } catch (const ProcessLaunchError &) {
        return {};
    }
    if (output.timedOut || output.status != exitDecoded)
        return {};
    return parse(output.out, side).value_or(Picture{});
}

Picture decodeBytes(const QByteArray &bytes, const Request &request)
{
    if (bytes.isEmpty())
        return {};
    // Readable by this user only (QTemporaryFile makes it 0600), and gone
    // when this returns.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("varnel-picture-XXXXXX")));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return {};
    return decode(file.fileName(), request);
}

} // namespace PictureDecoder
