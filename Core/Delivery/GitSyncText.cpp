// The pure text rules of the remote sync: counts, web addresses, the
// sentence for a status and the advice for a failure. No git runs here.

#include "Delivery/GitSync.h"

#include <QRegularExpression>

namespace GitSync {

namespace {

// Accepts only the ASCII digits 0 to 9. A sign is refused here because toInt() would take "-3" or
// "+3", and a count has neither.
bool isWholeNumber(const QString &text)
{
    // Without this test an empty text would run through the loop unchecked and count as a number.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The https URL of a web address text, when it is a well-formed page address
// with a host and no credentials.
std::optional<QUrl> safeWebPage(const QString &text)
{
    // StrictMode makes a malformed address invalid, where the tolerant mode would quietly repair
    // it and let a different address through.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return std::nullopt;
    return url;
}

// The match is exact, so a subdomain such as gist.github.com does not count. A status without a
// web address is simply not on GitHub.
bool hostIsGitHub(const std::optional<QString> &web)
{
    if (!web)
        return false;
    const std::optional<QUrl> url = safeWebPage(*web);
    return url && url->host() == gitHubHost();
}

// Only 1 takes the singular: 0 gives "0 commits" and 5 gives "5 commits".
QString commits(int n)
{
    return n == 1 ? QStringLiteral("1 commit") : QStringLiteral("%1 commits").arg(QString::number(n));
}

// The comparison is case-sensitive. friendly() lowercases its text first, so fragments have to be
// written in lower case or they would not match; they are read as UTF-8 because one holds an
// accented letter.
bool containsAny(const QString &text, std::initializer_list<const char *> fragments)
{
    for (const char *fragment : fragments) {
        if (text.contains(QString::fromUtf8(fragment)))
            return true;
    }
    return false;
}

} // namespace

QString gitHubHost()
{
    return QStringLiteral("github.com");
}

// Being 2 ahead and 1 behind gives "↑2 ↓1". A side at zero is left out with its arrow, so a branch
// in step gives an empty string.
QString Status::chip() const
{
    QStringList parts;
    if (ahead >= 1)
        parts << QStringLiteral("↑%1").arg(QString::number(ahead));
    if (behind >= 1)
        parts << QStringLiteral("↓%1").arg(QString::number(behind));
    return parts.join(QLatin1Char(' '));
}

// Reads two counts in the order ahead, behind: "3\t1\n" gives 3 ahead and 1 behind. One number,
// three numbers or any other word gives none, so a failed reading is not mistaken for zero.
std::optional<Counts> parseCounts(const QString &output)
{
    static const QRegularExpression separators(QStringLiteral("[\\t \\n]"));
    const QStringList pieces = output.split(separators, Qt::SkipEmptyParts);
    if (pieces.size() != 2 || !isWholeNumber(pieces[0]) || !isWholeNumber(pieces[1]))
        return std::nullopt;
    // Digits alone do not prove that the number fits: 99999999999 passes isWholeNumber() but
    // overflows int, and toInt() would then return 0, which looks like a real count.
    bool aheadOk = false;
    bool behindOk = false;
    const int ahead = pieces[0].toInt(&aheadOk);
    const int behind = pieces[1].toInt(&behindOk);
    if (!aheadOk || !behindOk)
        return std::nullopt;
    return Counts{ahead, behind};
}

std::optional<QString> webURL(const QString &remote)
{
    const QString text = remote.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    QString host;
    QString path;
    // "://" has to be looked for first, since a URL also contains a colon and would otherwise be
    // cut as the short host:path form.
    const qsizetype separator = text.indexOf(QStringLiteral("://"));
    if (separator >= 0) {
        // Other schemes, such as file, name no host with a web page and give none.
        static const QStringList schemes = {QStringLiteral("https"), QStringLiteral("http"),  QStringLiteral("ssh"),
                                            QStringLiteral("git"),   QStringLiteral("git+ssh"), QStringLiteral("ssh+git")};
        if (!schemes.contains(text.left(separator).toLower()))
            return std::nullopt;
        const QString rest = text.mid(separator + 3);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        QString authority = slash >= 0 ? rest.left(slash) : rest;
        path = slash >= 0 ? rest.mid(slash) : QString();
        // The user part goes before the colon split below, because "user:word@host" has a colon of
        // its own. The last @ is used so that an @ inside the user part cannot leave a piece of it
        // in the host.
        const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            authority = authority.mid(at + 1);
        const QStringList pieces = authority.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        host = pieces.isEmpty() ? authority : pieces.first(); // the port goes
    } else {
        // Text without a colon, or starting with a slash or a dot, is a local folder, which has no
        // page.
        if (!text.contains(QLatin1Char(':')) || text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('.')))
            return std::nullopt;
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        const QString before = text.left(colon);
        // A slash before the first colon means the colon belongs to a folder or file name, as in
        // "dir/a:b", and not to a host.
        if (before.contains(QLatin1Char('/')))
            return std::nullopt;
        const qsizetype at = before.lastIndexOf(QLatin1Char('@'));
        host = at >= 0 ? before.mid(at + 1) : before;
        // The added slash gives this form the same shape as a URL's path, which the steps below
        // expect.
        path = QStringLiteral("/") + text.mid(colon + 1);
    }

    // Slashes at the end go first; otherwise "/ana/app.git/" would not end in ".git" and would
    // keep the suffix.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.endsWith(QStringLiteral(".git")))
        path.chop(4);
    // "host:/ana/app" became "//ana/app" when the slash was added above; one leading slash is
    // kept.
    while (path.startsWith(QStringLiteral("//")))
        path.remove(0, 1);

    // A host without a dot, such as an SSH alias in "work:ana/app", is no public address. A path
    // of one character or less names no repository.
    if (host.isEmpty() || !host.contains(QLatin1Char('.')) || path.size() <= 1)
        return std::nullopt;
    const QString web = QStringLiteral("https://") + host.toLower() + path;
    // Only an address that is a plain page on a plain host is ever offered
    // to the browser.
    if (!safeWebPage(web))
        return std::nullopt;
    return web;
}

std::optional<OwnerRepo> ownerRepo(const QString &remote)
{
    const std::optional<QString> web = webURL(remote);
    if (!web)
        return std::nullopt;
    const std::optional<QUrl> url = safeWebPage(*web);
    if (!url || url->host() != gitHubHost())
        return std::nullopt;
    // The first two path pieces are taken and further ones ignored; with fewer than two there is
    // no owner and repository pair.
    const QStringList pieces = url->path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    return OwnerRepo{pieces[0], pieces[1]};
}

bool isOnGitHub(const Status &status)
{
    return hostIsGitHub(status.web);
}

std::optional<QUrl> pageURL(const Status &status)
{
    if (!status.web)
        return std::nullopt;
    // The branch may have another name on the remote, so the upstream is preferred:
    // "origin/feature/x" with remote "origin" gives "feature/x". Only the prefix is cut, since the
    // branch name may contain slashes itself. The local name is used when the upstream does not
    // start with the remote.
    const QString prefix = status.remote + QLatin1Char('/');
    const QString branch = status.upstream.startsWith(prefix) ? status.upstream.mid(prefix.size()) : status.branch;
    if (hostIsGitHub(status.web)) {
        // Slashes stay as path separators while other reserved characters are encoded: "fix/#12"
        // becomes "fix/%2312". A bare # would start a fragment and cut the branch name short.
        const QByteArray encoded = QUrl::toPercentEncoding(branch, "/");
        if (auto url = safeWebPage(*status.web + QStringLiteral("/tree/") + QString::fromLatin1(encoded)))
            return url;
    }
    // The /tree/ path is used only for GitHub, so any other host gets the repository's page. This
    // is also the fallback when the branch address is refused.
    return safeWebPage(*status.web);
}

QString explain(const Status &status)
{
    const QString where = hostIsGitHub(status.web) ? QStringLiteral("GitHub") : status.remote;
    // The verb agrees with the ahead count, which is why the sentences that use it speak of the
    // user's own commits.
    const QString verb = status.ahead == 1 ? QStringLiteral("está") : QStringLiteral("estão");
    // The order carries the logic: once both zero is ruled out, behind == 0 means only ahead,
    // ahead == 0 means only behind, and what remains has diverged. Each sentence passes all its
    // texts to one arg() call, which fills them in a single pass, so a "%1" inside a branch name
    // is not replaced.
    if (status.ahead == 0 && status.behind == 0)
        return QStringLiteral("Seu %1 está igualzinho ao do %2.").arg(status.branch, where);
    if (status.behind == 0)
        return QStringLiteral("Seu %1 tem %2 que ainda não %3 no %4.")
            .arg(status.branch, commits(status.ahead), verb, where);
    if (status.ahead == 0)
        return QStringLiteral("O %1 tem %2 em %3 que você ainda não puxou.")
            .arg(where, commits(status.behind), status.branch);
    return QStringLiteral("Seu %1 e o do %2 andaram cada um pro seu lado: você tem %3 que não %4 lá, e lá tem %5 "
                          "que você não tem. Puxe primeiro (se não der pra só avançar, junte no terminal) e depois "
                          "envie.")
        .arg(status.branch, where, commits(status.ahead), verb, commits(status.behind));
}

// Picks a sentence by looking for known fragments in git's message; the first match wins, so the
// causes specific to a push or a pull are tried before the general ones. A message that matches
// nothing ends in a plain "could not send" or "could not pull".
QString friendly(const QString &failure, bool pushing)
{
    const QString text = failure.toLower();
    if (pushing && containsAny(text, {"non-fast-forward", "fetch first", "rejected"}))
        return QStringLiteral("O remoto tem commits que você ainda não tem. Puxe antes de enviar.");
    // "diverg" is cut short so that it matches "diverged", "divergent" and "diverging" alike.
    if (!pushing && containsAny(text, {"not possible to fast-forward", "diverg"}))
        return QStringLiteral("Não dá pra só avançar: seu branch e o do remoto têm commits diferentes. Junte no "
                              "terminal (git pull --rebase ou git merge) e depois envie.");
    if (!pushing && containsAny(text, {"would be overwritten"}))
        return QStringLiteral("Você tem mudanças não salvas em arquivos que o pull ia trocar. Salve ou guarde "
                              "(commit/stash) e tente de novo.");
    if (containsAny(text, {"could not read from remote", "authentication", "permission denied",
                           "terminal prompts disabled"}))
        return QStringLiteral("O remoto não deixou entrar. Confira o login (gh auth login ou sua chave SSH) e tente "
                              "de novo.");
    // "não respondeu" is the runner's own word for a remote that ran out of time.
    if (containsAny(text, {"could not resolve host", "timed out", "network", "não respondeu"}))
        return QStringLiteral("Sem conexão com o remoto agora. Tente de novo daqui a pouco.");
    return pushing ? QStringLiteral("Não deu pra enviar.") : QStringLiteral("Não deu pra puxar.");
}

} // namespace GitSync
