/*
 * Classifies typed text and URLs by their form. resolve() tries explicit schemes, then file paths,
 * then host-like text, and falls back to a search; relative() accepts only what can be read as
 * part of a given site. isAllowedForAgent() compares real paths for files and uses isLocalHost()
 * for web addresses. Failures come back as an empty optional, an empty string or false, which
 * callers must test.
 */
#include "Browser/BrowserAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

namespace BrowserAddress {

namespace {

bool isSpace(QChar c)
{
    return c.isSpace();
}

QString trimSpaces(const QString &text, bool lineBreaks)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto trimmable = [lineBreaks](QChar c) {
        // Line breaks are tested before isSpace(), which would accept them too. With lineBreaks
        // false, trimming therefore stops at the first one it meets.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x0B) || c == QChar(0x0C) || c == QChar(0x85))
            return lineBreaks;
        return isSpace(c);
    };
    while (start < end && trimmable(text.at(start)))
        ++start;
    while (end > start && trimmable(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool lettersOnly(const QString &label)
{
    if (label.size() < 2)
        return false;
    for (QChar c : label) {
        if (!c.isLetter())
            return false;
    }
    return true;
}

std::optional<QUrl> parsed(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

bool inside(const QString &path, const QString &folder)
{
    // realPath() reports failure as an empty string, so an empty side must never count as a match;
    // two failed lookups would otherwise compare equal below.
    if (path.isEmpty() || folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The slash makes the match end at a folder boundary: "/work/copy2/a" starts with "/work/copy"
    // but does not lie inside it.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

} // namespace

std::optional<QUrl> resolve(const QString &typed, const QString &search)
{
    const QString text = trimSpaces(typed, true);
    if (text.isEmpty())
        return std::nullopt;
    const QString lowered = text.toLower();

    if (lowered.startsWith(QLatin1String("http://")) || lowered.startsWith(QLatin1String("https://"))
        || lowered.startsWith(QLatin1String("file://")) || lowered.startsWith(QLatin1String("about:"))) {
        // The text is first parsed as it stands, which keeps escapes already in it. Only if that
        // fails are the characters outside the listed set percent-encoded for a second try.
        if (std::optional<QUrl> url = parsed(text))
            return url;
        return parsed(QString::fromUtf8(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@/?")));
    }

    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("~/"))) {
        // Only the "~" is replaced, so "~/site/index.html" keeps its slash after the home folder.
        const QString path = text.startsWith(QLatin1Char('~')) ? QDir::homePath() + text.mid(1) : text;
        return QUrl::fromLocalFile(path);
    }

    if (!text.contains(QLatin1Char(' '))) {
        const QString hostPart = lowered.split(QLatin1Char('/'), Qt::SkipEmptyParts).value(0);
        const QString host = hostPart.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
        static const QRegularExpression fourNumbers(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
        if (isLocalHost(host) || fourNumbers.match(host).hasMatch())
            return parsed(QStringLiteral("http://") + text);
        if (host.contains(QLatin1Char('.'))) {
            const QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
            // "example.com" passes, while "3.14" fails on "14" and becomes a search.
            if (!labels.isEmpty() && lettersOnly(labels.last()))
                return parsed(QStringLiteral("https://") + text);
        }
    }

    // The query characters less "&+=?#": those, spaces and anything else
    // outside the set are encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(text, "!$'()*,;:@/-._~");
    return parsed(search + QString::fromLatin1(encoded));
}

std::optional<QUrl> relative(const QString &typed, const std::optional<QUrl> &base)
{
    const QString text = trimSpaces(typed, false);
    if (!base)
        return std::nullopt;
    if (text.contains(QLatin1String("://")))
        return std::nullopt;
    // A local host has no dot, and without a port no colon either, so the punctuation test below
    // would take it for a path.
    if (text.toLower().startsWith(QLatin1String("localhost")))
        return std::nullopt;
    const bool reference = text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('?'))
        || text.startsWith(QLatin1Char('#'));
    // A leading "/", "?" or "#" marks a reference whatever follows, so "/a.html" is accepted while
    // "a.html" is left to be read as a host.
    if (!reference
        && (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char(':'))))
        return std::nullopt;
    const QUrl ref(text, QUrl::TolerantMode);
    if (!ref.isValid())
        return std::nullopt;
    // Standard URL resolution applies: "about" against a base path of "/docs/intro" gives
    // "/docs/about", and "/about" replaces the whole path.
    const QUrl result = base->resolved(ref);
    if (!result.isValid() || result.isEmpty())
        return std::nullopt;
    return result;
}

bool isLocalHost(const QString &given)
{
    QString host = given.toLower();
    // Brackets belong to the way an IPv6 host is written in a URL; QHostAddress needs the bare
    // "::1".
    while (host.startsWith(QLatin1Char('[')))
        host.remove(0, 1);
    while (host.endsWith(QLatin1Char(']')))
        host.chop(1);
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    // Only a literal address is read as one: a name that merely starts
    // with "127." goes to DNS, which may send it anywhere.
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv4);
}

QString realPath(const QString &path)
{
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return {};
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    // exists() follows links and is false for a dangling one, so isSymLink() stops the climb at
    // the link itself instead of treating it as a name yet to be created.
    while (!QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return {};
        // Names are put in front to keep their order: if only "/work" exists, "/work/new/a.txt"
        // leaves "new" and "a.txt" in rest.
        rest.prepend(existing.mid(slash + 1));
        existing = existing.left(slash);
    }
    // A dangling link leads nowhere real: it is not inside anything.
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return {};
    if (rest.isEmpty())
        return real;
    return QDir::cleanPath(real + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

bool isAllowedForAgent(const QUrl &url, const QString &worktree)
{
    if (url.toString(QUrl::FullyEncoded) == QLatin1String("about:blank"))
        return true;
    if (url.isLocalFile() || url.scheme().toLower() == QLatin1String("file")) {
        // A file address with a host names another machine's file, and toLocalFile() would not
        // give a path inside the copy.
        if (!url.host().isEmpty())
            return false;
        // Both sides are resolved, because the worktree may itself be reached through a link;
        // comparing a real path with an unresolved one would refuse its own files.
        const QString copy = realPath(worktree);
        const QString file = realPath(url.toLocalFile());
        return inside(file, copy);
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (url.host().isEmpty())
        return false;
    return isLocalHost(url.host());
}

QString display(const std::optional<QUrl> &url)
{
    if (!url)
        return {};
    if (url->isLocalFile())
        return url->toLocalFile();
    QString text = url->toString(QUrl::FullyEncoded);
    if (text.startsWith(QLatin1String("https://")))
        text = text.mid(8);
    if (text.startsWith(QLatin1String("http://")))
        text = text.mid(7);
    // Just one slash left, at the end, means a bare host: "example.com/" loses it and
    // "example.com/a/" keeps both.
    if (text.endsWith(QLatin1Char('/')) && text.count(QLatin1Char('/')) == 1)
        text.chop(1);
    return text;
}

} // namespace BrowserAddress
