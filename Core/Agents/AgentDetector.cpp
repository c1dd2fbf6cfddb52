/*
 * Runs one script in two shells, the interactive login shell and plain /bin/sh, and turns both
 * outputs into a single list of agent programs. search() drives the flow: look() runs the script
 * and hands its output to parse() and searchPath(), then combine() merges the two findings. The
 * tagged output lines are the contract between script() and its two readers, so a changed tag or
 * field order must change on both sides.
 */
#include "Agents/AgentDetector.h"

#include "Terminal/LoginShell.h"
#include "Foundation/ProcessRunner.h"

#include <QProcessEnvironment>

namespace AgentDetector {

namespace {

// Must match the first printf in script(). The hyphen keeps this line out of parse(), which wants
// a bar right after VARNEL.
const QLatin1String pathTag("VARNEL-PATH|");

struct Look
{
    QList<Found> found;
    std::optional<QString> path;
};

Look look(const QString &shell, const QStringList &arguments)
{
    try {
        const auto result = ProcessRunner::run(shell, arguments, std::nullopt, std::nullopt, 30.0);
        return {parse(result.out), searchPath(result.out)};
    } catch (const ProcessLaunchError &) {
        // A shell that cannot be launched counts as one that found nothing and reported no path,
        // so search() still goes on with the other look.
        return {};
    }
}

} // namespace

// The path is printed ahead of the loop, so it is reported even when no program is found. The
// alarm set by perl survives exec, so a version query that hangs is ended by the signal; its
// program is still listed, with an empty version.
QString script()
{
    return QStringLiteral(
        "printf 'VARNEL-PATH|%s\\n' \"$PATH\"\n"
        "for c in claude codex gemini opencode; do\n"
        "  p=$(command -v \"$c\" 2>/dev/null) || continue\n"
        "  v=$(perl -e 'alarm 6; exec @ARGV' \"$p\" --version 2>/dev/null | head -n1)\n"
        "  printf 'VARNEL|%s|%s|%s\\n' \"$c\" \"$p\" \"$v\"\n"
        "done");
}

QList<Found> parse(const QByteArray &output)
{
    QList<Found> found;
    const QString text = QString::fromUtf8(output);
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("VARNEL|")))
            continue;
        // At most four parts: a version may itself hold "|".
        QStringList parts;
        qsizetype from = 0;
        // Cuts at the first three bars only: "VARNEL|codex|/bin/codex|1.2|beta" gives VARNEL,
        // codex, /bin/codex and "1.2|beta".
        for (int i = 0; i < 3; ++i) {
            const qsizetype bar = line.indexOf(QLatin1Char('|'), from);
            if (bar < 0)
                break;
            parts << line.mid(from, bar - from);
            from = bar + 1;
        }
        parts << line.mid(from);
        if (parts.size() < 3)
            continue;
        const auto kind = agentKindFromRaw(parts.at(1));
        if (!kind)
            continue;
        found.append({*kind, parts.at(2), parts.size() > 3 ? parts.at(3).trimmed() : QString()});
    }
    return found;
}

std::optional<QString> searchPath(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output);
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The first tagged line wins. An empty search path comes back as an empty string, which is
        // not the same as no answer.
        if (line.startsWith(pathTag))
            return line.mid(pathTag.size());
    }
    return std::nullopt;
}

QList<AgentSearch::Found> combine(const QList<Found> &loginShell, const QList<Found> &application)
{
    QList<AgentSearch::Found> out;
    for (const AgentKind kind : allAgentKinds()) {
        // Returns a pointer into the caller's list, or null; with duplicates of a kind the first
        // one counts.
        auto pick = [kind](const QList<Found> &list) -> const Found * {
            for (const Found &f : list) {
                if (f.kind == kind)
                    return &f;
            }
            return nullptr;
        };
        if (const Found *f = pick(loginShell))
            out.append({f->kind, f->path, f->version, AgentSearch::Source::loginShell});
        else if (const Found *g = pick(application))
            out.append({g->kind, g->path, g->version, AgentSearch::Source::application});
    }
    return out;
}

AgentSearch search()
{
    AgentSearch result;
    result.shell = loginShell();
    result.appPath = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    const Look login = look(result.shell, {QStringLiteral("-ilc"), script()});
    // The application's own environment, without any start-up file.
    const Look own = look(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script()});
    result.loginPath = login.path;
    result.found = combine(login.found, own.found);
    return result;
}

} // namespace AgentDetector
