#pragma once

// How a link of the app's own scheme ("varnel:") is read: which route it
// names and the values it carries.

#include <QMap>
#include <QString>
#include <QUrl>

namespace UrlRoute {

// Whether the link uses the app's scheme (in any case).
bool isOwnScheme(const QUrl &url);

// The route: the link's host when it has one, else its path, in lower case
// and without leading or trailing "/" (varnel://novo, varnel://novo/ and
// varnel:novo all name "novo").
QString key(const QUrl &url);

// The query items, percent-decoded ("+" stays "+"); an item without a value
// maps to the empty text and, of a name given twice, the last one wins.
// Names keep their case.
QMap<QString, QString> query(const QUrl &url);

} // namespace UrlRoute
