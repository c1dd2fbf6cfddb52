#pragma once

// What a person or an agent types, turned into a web address; which hosts
// are the machine's own development sites; which addresses an agent may open
// without asking; and the short form of an address the screens show.
// Pure, except that isAllowedForAgent reads the file system to resolve links.

#include <QString>
#include <QUrl>

#include <optional>

namespace BrowserAddress {

// The web search the browser screens' address fields send typed words to:
// the query address of a public search engine's results page, its words
// appended percent-encoded. The agents' browser command has a prefix of
// its own.
inline constexpr char screensSearchPrefix[] = "https://duckduckgo.com/search?q=";

// The address to open for a typed text: a full address as given, a path
// ("/", "~/") as a file, a host-like text as http (local hosts and four
// numbers) or https (a dotted name ending in letters), anything else as a
// search with `search` (the query address of a search engine, ending in
// "?q="). None for an empty text.
std::optional<QUrl> resolve(const QString &text, const QString &search);

// The text read as a path, query or fragment of `base`; none when it looks
// like a host, a sentence or a full address.
std::optional<QUrl> relative(const QString &text, const std::optional<QUrl> &base);

// A loopback host as parsed: "localhost", a name under ".localhost", an IP
// literal the system reads as loopback (127.x.x.x in any of its written
// forms, ::1) and 0.0.0.0. A name that only looks like one
// ("127.evil.example") and a ".test" name (DNS decides where it goes) are
// not local.
bool isLocalHost(const QString &host);

// An agent may open it without asking: "about:blank", a file whose real
// path (links resolved) lies in `worktree`'s real path, or http(s) on a
// local host.
bool isAllowedForAgent(const QUrl &url, const QString &worktree);

// The address without "https://" or "http://" (a file: its path), and
// without the slash of a bare host.
QString display(const std::optional<QUrl> &url);

// The real path of a file that may not exist yet: its deepest existing
// folder resolved, the rest appended. Empty when nothing of it exists.
QString realPath(const QString &path);

} // namespace BrowserAddress
