/*
 * Splits a link into a route name and a map of its values. The functions share no state, and key()
 * does not look at the scheme, so isOwnScheme() has to be asked separately.
 */
#include "Intake/UrlRoute.h"

#include <QUrlQuery>

namespace UrlRoute {

bool isOwnScheme(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("varnel"), Qt::CaseInsensitive) == 0;
}

QString key(const QUrl &url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    QString route = (host.isEmpty() ? url.path(QUrl::FullyDecoded) : host).toLower();
    qsizetype start = 0;
    qsizetype end = route.size();
    while (start < end && route.at(start) == QLatin1Char('/'))
        ++start;
    while (end > start && route.at(end - 1) == QLatin1Char('/'))
        --end;
    return route.mid(start, end - start);
}

QMap<QString, QString> query(const QUrl &url)
{
    QMap<QString, QString> values;
    const QUrlQuery items(url);
    const auto pairs = items.queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : pairs)
        values.insert(name, value);
    return values;
}

} // namespace UrlRoute
