/*
 * Turns the bytes received on a connection into a request value, and a response value into the
 * bytes to send. Parsing runs in stages that lean on the ones before: size limits, allowed bytes,
 * request line, headers, body length, and last the URL with its query. The first stage that fails
 * decides the status, and a head or body that is still short asks for more bytes instead. No state
 * is kept between calls. A response made by html(), json() or error() stays a plain value until
 * serialized() adds the status line and the fixed headers.
 */
#include "Phone/HttpMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters, digits, "-" and "_" only, which is narrower than HTTP's own rule for names: "X.Y" is
// refused, and so is a space before the colon, as in "Host :".
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

QByteArray trimSpaceTab(QByteArray v)
{
    qsizetype from = 0, to = v.size();
    while (from < to && (v[from] == ' ' || v[from] == '\t'))
        ++from;
    // Stops at `from`, so a value of blanks alone ends with both indexes equal and gives an empty
    // result.
    while (to > from && (v[to - 1] == ' ' || v[to - 1] == '\t'))
        --to;
    return v.mid(from, to - from);
}

QString trimSpaceTab(const QString &v)
{
    qsizetype from = 0, to = v.size();
    while (from < to && (v[from] == u' ' || v[from] == u'\t'))
        ++from;
    while (to > from && (v[to - 1] == u' ' || v[to - 1] == u'\t'))
        --to;
    return v.mid(from, to - from);
}

// Percent-decoded bytes read as UTF-8; absent when they are not UTF-8.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut short at the end of the bytes an error, where a stateful
    // decoder would wait for the rest.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work on conversion to QString, so hasError() must be asked after this
    // line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Gives at least one entry even for an empty block, which lets parse() take first() without a
// check. "A\r\nB" gives "A" and "B".
QList<QByteArray> splitCrLf(const QByteArray &block)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = block.indexOf("\r\n", start);
        if (at < 0) {
            lines.append(block.mid(start));
            return lines;
        }
        lines.append(block.mid(start, at - start));
        start = at + 2;
    }
}

} // namespace

// Relies on keys being stored in lower case, as parse() does; a request filled by hand must do the
// same. A header sent with no value comes back as empty text, not as absent.
std::optional<QString> HTTPRequest::header(QStringView name) const
{
    const auto it = headers.constFind(name.toString().toLower());
    if (it == headers.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> HTTPRequest::cookie(QStringView name) const
{
    const auto all = header(u"cookie");
    if (!all)
        return std::nullopt;
    const QStringList pieces = all->split(u';', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // Splits at the first "=" only, so "k=x=y" gives the value "x=y".
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString left = trimSpaceTab(piece.left(eq));
        const QString right = trimSpaceTab(piece.mid(eq + 1));
        // An empty value does not end the search: "k=; k=v" still finds "v".
        if (left.isEmpty() || right.isEmpty())
            continue;
        if (left == name)
            return right;
    }
    return std::nullopt;
}

HTTPResponse HTTPResponse::html(const QString &text, qint64 status)
{
    return {status, {{QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8")}}, text.toUtf8()};
}

HTTPResponse HTTPResponse::json(const QJsonValue &value, qint64 status)
{
    QByteArray body;
    if (value.isObject()) {
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else if (value.isArray()) {
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    } else if (!value.isUndefined()) {
        // A lone value: written inside an array, then unwrapped.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // Drops the two brackets: true is written as "[true]", 6 bytes, and mid(1, 4) leaves
        // "true".
        body = wrapped.mid(1, wrapped.size() - 2);
    }
    // An undefined value wrote nothing above and becomes "{}"; null is a value of its own and is
    // sent as null.
    if (body.isEmpty())
        body = "{}";
    return {status, {{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8")}}, body};
}

HTTPResponse HTTPResponse::error(qint64 status)
{
    return json(QJsonObject{{QStringLiteral("error"), reason(status)}}, status);
}

// Used in the status line and in the body of error(), so a changed phrase changes both. Every
// status parse() can fail with needs a case here, or it goes out as "Error".
QString HTTPResponse::reason(qint64 status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 204: return QStringLiteral("No Content");
    case 303: return QStringLiteral("See Other");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 409: return QStringLiteral("Conflict");
    case 413: return QStringLiteral("Payload Too Large");
    case 414: return QStringLiteral("URI Too Long");
    case 422: return QStringLiteral("Unprocessable Content");
    case 431: return QStringLiteral("Request Header Fields Too Large");
    case 501: return QStringLiteral("Not Implemented");
    case 503: return QStringLiteral("Service Unavailable");
    case 505: return QStringLiteral("HTTP Version Not Supported");
    default: return QStringLiteral("Error");
    }
}

QByteArray HTTPResponse::serialized() const
{
    QByteArray out;
    out.reserve(256 + body.size());
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status).toUtf8() + "\r\n";
    auto line = [&out](const QString &name, const QString &value) {
        QByteArray v = value.toUtf8();
        // Without this a line break in a value would start a new header line; "a\r\nb" goes out as
        // "ab".
        v.replace('\r', QByteArray()).replace('\n', QByteArray());
        out += name.toUtf8() + ": " + v + "\r\n";
    };
    for (const auto &[name, value] : headers)
        line(name, value);
    // Counts the bytes of the body, not its characters: "é" in UTF-8 counts as 2.
    line(QStringLiteral("Content-Length"), QString::number(body.size()));
    line(QStringLiteral("Connection"), QStringLiteral("close"));
    line(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    line(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    line(QStringLiteral("Referrer-Policy"), QStringLiteral("no-referrer"));
    line(QStringLiteral("X-Frame-Options"), QStringLiteral("DENY"));
    out += "\r\n";
    out += body;
    return out;
}

// The index is also the length of the head without its blank line, so the body starts 4 bytes
// later. "GET / HTTP/1.1" followed by the blank line gives 14.
std::optional<qsizetype> HTTPParser::headerEnd(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const qsizetype at = bytes.indexOf("\r\n\r\n");
    if (at < 0)
        return std::nullopt;
    return at;
}

HTTPParser::Result HTTPParser::parse(const QByteArray &bytes, qsizetype maxHeader, qsizetype maxTotal)
{
    // Sizes first, by byte count alone.
    const auto end = headerEnd(bytes);
    if (!end) {
        if (bytes.size() > maxHeader)
            return Result::ofFailure(431);
        // Reached only when the caller's total limit is below its header limit; otherwise the
        // check above answers first.
        if (bytes.size() > maxTotal)
            return Result::ofFailure(413);
        return Result::needMore();
    }
    const qsizetype e = *end;
    if (e > maxHeader)
        return Result::ofFailure(431);

    const QByteArray block = bytes.left(e);
    // Leaves tab, LF, CR and printable ASCII, so the fromLatin1() conversions below lose nothing.
    // The body lies outside the block and may hold any byte.
    for (const char ch : block) {
        const auto b = static_cast<unsigned char>(ch);
        if (!(b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 126)))
            return Result::ofFailure(400);
    }

    const QList<QByteArray> lines = splitCrLf(block);
    const QList<QByteArray> parts = lines.first().split(' ');
    // Two spaces in a row produce an empty part, so "GET  / HTTP/1.1" has four parts and is
    // refused.
    if (parts.size() != 3)
        return Result::ofFailure(400);
    const QByteArray &method = parts[0];
    const QByteArray &target = parts[1];
    const QByteArray &version = parts[2];

    if (method.isEmpty() || method.size() > 16)
        return Result::ofFailure(400);
    for (const char c : method)
        if (c < 'A' || c > 'Z')
            return Result::ofFailure(400);

    // "HTTP/2.0" is a version not spoken here and gets 505; text that is no HTTP version at all
    // gets 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Result::ofFailure(version.startsWith("HTTP/") ? 505 : 400);

    if (target.size() > maxTarget)
        return Result::ofFailure(414);
    if (!target.startsWith('/'))
        return Result::ofFailure(400);
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (target[i] != '%')
            continue;
        // Both digits must lie inside the target: in "/a%4" the "%" is at 2, and 2 + 2 reaches the
        // size 4, so it fails.
        if (i + 2 >= target.size() || !isHex(target[i + 1]) || !isHex(target[i + 2]))
            return Result::ofFailure(400);
    }

    QMap<QString, QString> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &l = lines[i];
        // A line that starts with a blank would continue the header above it; such folded headers
        // are refused, not joined.
        if (l.startsWith(' ') || l.startsWith('\t'))
            return Result::ofFailure(400);
        const qsizetype colon = l.indexOf(':');
        if (colon < 0)
            return Result::ofFailure(400);
        const QByteArray rawName = l.left(colon);
        if (rawName.isEmpty())
            return Result::ofFailure(400);
        for (const char c : rawName)
            if (!isNameChar(c))
                return Result::ofFailure(400);
        const QString name = QString::fromLatin1(rawName).toLower();
        const QString value = QString::fromLatin1(trimSpaceTab(l.mid(colon + 1)));
        // Cookie lines "a=1" and "b=2" become "a=1; b=2", the form cookie() splits.
        auto it = headers.find(name);
        if (it == headers.end()) {
            headers.insert(name, value);
        } else if (name == u"content-length") {
            if (*it != value)
                return Result::ofFailure(400);
            *it += QStringLiteral(", ") + value;
        } else {
            *it += (name == u"cookie" ? QStringLiteral("; ") : QStringLiteral(", ")) + value;
        }
    }

    // The body's length is taken from Content-Length alone, so a body framed in another way could
    // not be measured.
    if (headers.contains(QStringLiteral("transfer-encoding")))
        return Result::ofFailure(501);

    qsizetype bodyLength = 0;
    if (const auto it = headers.constFind(QStringLiteral("content-length")); it != headers.cend()) {
        const QString &v = *it;
        // Nine digits reach 999999999 at most, which keeps the sum for `total` from overflowing.
        // The digit check then rules out signs, so the length is never negative.
        if (v.isEmpty() || v.size() > 9)
            return Result::ofFailure(400);
        for (const QChar c : v)
            if (c < u'0' || c > u'9')
                return Result::ofFailure(400);
        bodyLength = v.toLongLong();
    }

    // Head, blank line and announced body: 100 + 4 + 20 = 124. The limit is tested on this sum
    // before the body has arrived, so an oversized one is refused at once.
    const qsizetype total = e + 4 + bodyLength;
    if (total > maxTotal)
        return Result::ofFailure(413);
    if (bytes.size() < total)
        return Result::needMore();

    // QUrl gets a scheme and host so that it reads the target as path and query; neither is used
    // afterwards. This needs the earlier check for a leading "/", or the target's first characters
    // would join the host name.
    const QUrl url(QStringLiteral("http://phone.invalid") + QString::fromLatin1(target), QUrl::StrictMode);
    if (!url.isValid())
        return Result::ofFailure(400);
    // Taken fully encoded and decoded once, so "%2541" becomes "%41" and not "A".
    const auto path = strictUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    if (!path)
        return Result::ofFailure(400);

    HTTPRequest request;
    request.method = QString::fromLatin1(method);
    request.path = path->isEmpty() ? QStringLiteral("/") : *path;
    if (url.hasQuery()) {
        // Split while still encoded, so an escaped "&" stays in its value: "q=a%26b&c=1" gives q
        // as "a&b".
        const QList<QByteArray> items = url.query(QUrl::FullyEncoded).toLatin1().split('&');
        for (const QByteArray &item : items) {
            if (item.isEmpty())
                continue;
            const qsizetype eq = item.indexOf('=');
            // An item without "=" is a name with an empty value.
            const QByteArray rawName = eq < 0 ? item : item.left(eq);
            const QByteArray rawValue = eq < 0 ? QByteArray() : item.mid(eq + 1);
            const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(rawName));
            if (!request.query.contains(name))
                request.query.insert(name, QString::fromUtf8(QByteArray::fromPercentEncoding(rawValue)));
        }
    }
    request.headers = std::move(headers);
    // Bytes past the announced length are dropped.
    request.body = bytes.mid(e + 4, bodyLength);
    return Result::ofRequest(std::move(request));
}
