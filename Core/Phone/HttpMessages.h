#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringView>

#include <optional>

// The small part of HTTP/1.1 the phone server speaks: one request per
// connection, no chunked bodies, no keep-alive, every answer closes. Pure
// values and functions, safe on any thread.

struct HTTPRequest
{
    QString method;                  // 1 to 16 letters A-Z
    QString path;                    // percent-decoded; "/" when empty
    QMap<QString, QString> query;    // decoded; the first item of a name wins; "+" stays "+"
    QMap<QString, QString> headers;  // by lower-cased name; repeats joined
    QByteArray body;                 // exactly the announced content length

    // Whether the peer is another computer (a phone). The parser leaves it
    // false; the listener sets it once the peer's address is none of this
    // computer's own. Anything running here, an agent included, can read the
    // access token, so the router lets only another computer answer a
    // decision or type into a task.
    bool fromAnotherComputer = false;

    // The value stored under the lower-cased name.
    std::optional<QString> header(QStringView name) const;
    // The first cookie of exactly this name (case-sensitive) with a non-empty
    // value, trimmed.
    std::optional<QString> cookie(QStringView name) const;

    bool operator==(const HTTPRequest &) const = default;
};

struct HTTPResponse
{
    qint64 status = 200;
    QList<QPair<QString, QString>> headers; // written in order, before the fixed ones
    QByteArray body;

    static HTTPResponse html(const QString &text, qint64 status = 200);
    // Compact JSON with sorted keys; "{}" when the value cannot be encoded.
    static HTTPResponse json(const QJsonValue &value, qint64 status = 200);
    // {"error": reason phrase of the status}, with that status: the answer to
    // a request the server refuses before any route sees it.
    static HTTPResponse error(qint64 status);

    static QString reason(qint64 status);

    // The bytes on the wire: status line, own headers, the six fixed ones
    // (Content-Length, Connection close, Cache-Control no-store,
    // X-Content-Type-Options nosniff, Referrer-Policy no-referrer,
    // X-Frame-Options DENY), a blank line and the body. CR and LF never reach
    // the wire inside a header value.
    QByteArray serialized() const;

    bool operator==(const HTTPResponse &) const = default;
};

class HTTPParser
{
public:
    HTTPParser() = delete;

    // The limits the phone server passes.
    static constexpr qsizetype serverMaxHeader = 16384;
    static constexpr qsizetype serverMaxTotal = 65536;
    static constexpr qsizetype maxTarget = 2048;

    struct Result
    {
        enum Kind { request, failure, incomplete };
        Kind kind = incomplete;
        HTTPRequest value;  // for request
        int status = 0;     // for failure: 400, 413, 414, 431, 501 or 505

        static Result ofRequest(HTTPRequest r) { return {request, std::move(r), 0}; }
        static Result ofFailure(int s) { return {failure, {}, s}; }
        static Result needMore() { return {incomplete, {}, 0}; }
    };

    // Reads all bytes received so far on one connection. Never changes its
    // input and gives the same answer for the same bytes, so it is called
    // again with the grown buffer after every receive. The size checks come
    // before any text work: an over-long buffer is refused by its length.
    static Result parse(const QByteArray &bytes, qsizetype maxHeader = serverMaxHeader,
                        qsizetype maxTotal = serverMaxTotal);

    // Index of the first byte of the first CR LF CR LF.
    static std::optional<qsizetype> headerEnd(const QByteArray &bytes);
};
