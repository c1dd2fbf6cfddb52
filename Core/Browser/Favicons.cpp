/*
 * Downloads a site icon over http or https and has it decoded away from the calling thread. The
 * coroutine fetch ends in one image or in nothing, whichever step fails, while decode blocks and
 * is therefore run in a small pool. fetch neither reads nor fills the cache, so whoever calls it
 * has to do both.
 */
#include "Browser/Favicons.h"

#include "Foundation/PictureDecoder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroNetworkReply>

namespace Favicons {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> icons;
    return icons;
}

Fetcher &fetcher()
{
    static Fetcher current = fetch;
    return current;
}

QCoro::Task<std::optional<QImage>> fetch(QUrl url)
{
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        co_return std::nullopt;
    static QNetworkAccessManager *network = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Accept", "image/*");
    QPointer<QNetworkReply> reply = network->get(request);
    // Nothing past the cap is downloaded.
    QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [reply](qint64 received, qint64) {
        // Aborting finishes the reply with an error, so the wait below ends and the error check
        // returns nothing.
        if (received > kMaxBytes && reply)
            reply->abort();
    });
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without a status passes; a 404 does not.
    if (status.isValid() && status.toInt() > 399)
        co_return std::nullopt;
    const QByteArray body = reply->readAll();
    // The handler above acts on progress reports, so the size of the body itself is checked before
    // decoding.
    if (body.size() > kMaxBytes)
        co_return std::nullopt;
    // A picture can cost far more to decode than to download: decoded by
    // the picture decoder's child, waited on by threads of the icons' own.
    static QThreadPool *decoders = [] {
        auto *pool = new QThreadPool;
        // At most two decodes wait at a time; further icons queue here without taking threads from
        // the global pool.
        pool->setMaxThreadCount(2);
        return pool;
    }();
    co_return co_await QtConcurrent::run(decoders, decode, body);
}

std::optional<QImage> decode(const QByteArray &bytes)
{
    PictureDecoder::Request request;
    request.side = kKeptSide;
    request.largest = kMaxSide;
    const QImage image = PictureDecoder::decodeBytes(bytes, request).image;
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace Favicons
