/*
 * Picks a tab's label, help and icon by falling through choices in a fixed order, from its title,
 * its addresses and its loading state.
 */
#include "Browser/TabFacts.h"

#include "Browser/BrowserAddress.h"

namespace TabFacts {

std::optional<QUrl> address(const std::optional<QUrl> &url, const std::optional<QUrl> &pending)
{
    return url ? url : pending;
}

QString rowLabel(const QString &title, const std::optional<QUrl> &url, const std::optional<QUrl> &pending)
{
    if (!title.isEmpty())
        return title;
    const QString shown = BrowserAddress::display(address(url, pending));
    // The short form can come out empty, and a row without a name could not be told from a gap.
    return shown.isEmpty() ? newTabName : shown;
}

QString railLabel(const QString &title, const std::optional<QUrl> &url)
{
    if (!title.isEmpty())
        return title;
    if (!url)
        return newTabName;
    return BrowserAddress::display(url);
}

QString rowHelp(const std::optional<QUrl> &url)
{
    return url ? url->toString() : newTabName;
}

IconKind iconKind(bool loading, bool hasFavicon, const std::optional<QUrl> &address)
{
    // The order decides: a known icon wins even while the page loads.
    if (hasFavicon)
        return IconKind::image;
    if (loading)
        return IconKind::spinner;
    if (address && !tileLetter(address->host()).isEmpty())
        return IconKind::letter;
    return IconKind::globe;
}

QString tileLetter(const QString &host)
{
    QString name = host;
    name.remove(QStringLiteral("www."));
    if (name.isEmpty())
        return {};
    // One character as people see it: a code point outside the basic plane
    // keeps both of its halves.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

int tileColor(const QString &host)
{
    // "a.b" sums to 97 + 46 + 98 = 241, and 241 % 7 is 3.
    quint64 sum = 0;
    for (const char32_t code : host.toUcs4())
        sum += code;
    return int(sum % 7);
}

} // namespace TabFacts
