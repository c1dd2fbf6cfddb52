#pragma once

// How a general browser tab is named and pictured in the tab lists: its
// name, its help, and which site icon it gets (the page's own icon, a
// spinner while a page without one loads, a coloured letter tile for a
// site, else a globe). Pure.

#include <QString>
#include <QUrl>

#include <optional>

namespace TabFacts {

// The name of a tab with neither title nor address.
inline const QString newTabName = QStringLiteral("Aba nova");

// The tab's address: the page's own, else the one waiting to be loaded.
std::optional<QUrl> address(const std::optional<QUrl> &url, const std::optional<QUrl> &pending);

// The name in the sidebar's row: the title, else the short form of the
// address (or of the waiting one), else "Aba nova".
QString rowLabel(const QString &title, const std::optional<QUrl> &url, const std::optional<QUrl> &pending);
// The name on the rail: the title, else "Aba nova" while the page has no
// address of its own, else its short form.
QString railLabel(const QString &title, const std::optional<QUrl> &url);
// The row's help: the full address, else "Aba nova" (also while an address
// only waits to be loaded).
QString rowHelp(const std::optional<QUrl> &url);

enum class IconKind { spinner, image, letter, globe };
IconKind iconKind(bool loading, bool hasFavicon, const std::optional<QUrl> &address);
// The letter of a site's tile: the first character of the host once every
// "www." is taken out, upper-cased; empty when nothing is left.
QString tileLetter(const QString &host);
// The tile's colour, 0 to 6: the sum of the host's code points (a "www."
// included) modulo 7.
int tileColor(const QString &host);

} // namespace TabFacts
