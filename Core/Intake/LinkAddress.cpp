#include "Intake/LinkAddress.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace LinkAddress {

const QString searchPrefix = QStringLiteral("https://duckduckgo.com/?q=");

namespace {

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

Result resolve(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};

    // A host, with an optional port and path: "exemplo.com",
    // "localhost:3000/app", "192.168.0.2:8080".
    static const QRegularExpression hostLike(
        QStringLiteral("^([A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*)(:[0-9]{1,5})?([/?#]\\S*)?$"));
    const QRegularExpressionMatch host = hostLike.match(typed);
    if (host.hasMatch()) {
        const QString name = host.captured(1);
        const bool local = name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
        const bool ipv4 = QHostAddress(name).protocol() == QAbstractSocket::IPv4Protocol;
        if (local || ipv4 || name.contains(QLatin1Char('.'))) {
            // Local servers usually speak plain http; the rest of the web https.
            const QString scheme = (local || ipv4) ? QStringLiteral("http://") : QStringLiteral("https://");
            const QUrl url(scheme + typed, QUrl::StrictMode);
            if (url.isValid() && !url.host().isEmpty())
                return {url, false};
        }
    }

    // Anything that names its own scheme is opened only when that scheme is
    // a web one and the address has a host.
    static const QRegularExpression schemed(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (schemed.match(typed).hasMatch()) {
        const QUrl url(typed, QUrl::StrictMode);
        if (url.isValid() && isWebScheme(url.scheme().toLower()) && !url.host().isEmpty())
            return {url, false};
        return {QUrl(), true};
    }
    // A file path is a local file: never opened from a link.
    if (typed.startsWith(QLatin1Char('/')) || typed.startsWith(QLatin1Char('~'))
        || typed.startsWith(QLatin1String("./")) || typed.startsWith(QLatin1String("../")))
        return {QUrl(), true};

    // Plain words: a web search. "&", "+", "=", "?" and "#" are encoded so
    // the words stay one query value.
    const QByteArray words = QUrl::toPercentEncoding(typed, QByteArrayLiteral("!$'()*,;:@/"));
    return {QUrl(searchPrefix + QString::fromLatin1(words), QUrl::StrictMode), false};
}

} // namespace LinkAddress
