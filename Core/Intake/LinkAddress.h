#pragma once

// The web address a link from outside asks the browser to open. Such a link
// may come from any page or program, so only web addresses (http, https)
// are opened: a typed host gets a scheme, plain words become a web search,
// and any other scheme (file:, javascript:, data:, ...) or a file path is
// refused.

#include <QString>
#include <QUrl>

namespace LinkAddress {

// The results page of the web search a text of plain words becomes; the
// percent-encoded words follow it.
extern const QString searchPrefix;

struct Result
{
    QUrl url;             // empty when nothing is to be opened
    bool refused = false; // the text named an address that is not a web one
};

// Reads the text as given in the link (it is trimmed here).
Result resolve(const QString &text);

} // namespace LinkAddress
