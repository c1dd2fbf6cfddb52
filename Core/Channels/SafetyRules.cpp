#include "Channels/SafetyRules.h"

#include <fnmatch.h>

#include <algorithm>

namespace {

enum class Mode { AnyCommand, EveryCommand };

bool wildcard(const QString &pattern, const QString &text)
{
    return ::fnmatch(pattern.toUtf8().constData(), text.toUtf8().constData(), 0) == 0;
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

QStringList splitAll(const QString &line, const QStringList &separators)
{
    QStringList chunks{line};
    for (const QString &separator : separators) {
        QStringList next;
        for (const QString &chunk : std::as_const(chunks))
            next += chunk.split(separator);
        chunks = next;
    }
    QStringList out;
    for (QString chunk : std::as_const(chunks)) {
        chunk = chunk.trimmed();
        chunk.replace(QLatin1String("  "), QLatin1String(" "));
        if (!chunk.isEmpty())
            out.append(chunk);
    }
    return out;
}

QString lastPathComponent(QString path)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool matchesDetail(const QString &pattern, const QString &tool, const QString &detail, Mode mode)
{
    if (tool == QLatin1String("Bash")) {
        if (mode == Mode::EveryCommand) {
            const QStringList parts = SafetyRules::commandParts(detail);
            return !parts.isEmpty()
                && std::all_of(parts.cbegin(), parts.cend(),
                               [&](const QString &part) { return wildcard(pattern, part); });
        }
        // A command hidden in a substitution or a background job counts as
        // well as the commands the line chains.
        const QStringList segments = SafetyRules::segments(detail);
        const QStringList parts = SafetyRules::commandParts(detail);
        auto hit = [&](const QString &command) { return wildcard(pattern, command); };
        return std::any_of(segments.cbegin(), segments.cend(), hit)
            || std::any_of(parts.cbegin(), parts.cend(), hit);
    }
    return wildcard(pattern, detail) || wildcard(pattern, lastPathComponent(detail));
}

bool matchRule(const QString &ruleText, const QString &tool, const std::optional<QString> &detail, Mode mode)
{
    const QString rule = trimmed(ruleText);
    if (rule.isEmpty() || rule.startsWith(QLatin1Char('#')))
        return false;

    const int colon = rule.indexOf(QLatin1Char(':'));
    if (colon >= 0 && !rule.left(colon).contains(QLatin1Char(' '))) {
        const QString toolPattern = rule.left(colon);
        const QString detailPattern = rule.mid(colon + 1).trimmed();
        if (!wildcard(toolPattern, tool))
            return false;
        if (detail)
            return matchesDetail(detailPattern, tool, *detail, mode);
        return detailPattern.isEmpty() || detailPattern == QLatin1String("*");
    }

    if (!rule.contains(QLatin1Char(' ')) && !rule.contains(QLatin1Char('*')) && rule.at(0).isUpper()
        && rule.at(0).isLetter() && wildcard(rule, tool)) {
        return true;
    }

    if (detail && (tool == QLatin1String("Bash") || tool.isEmpty()))
        return matchesDetail(rule, QStringLiteral("Bash"), *detail, mode);
    return false;
}

} // namespace

bool SafetyRules::matches(const QString &rule, const QString &tool, const std::optional<QString> &detail)
{
    return matchRule(rule, tool, detail, Mode::AnyCommand);
}

bool SafetyRules::allows(const QString &rule, const QString &tool, const std::optional<QString> &detail)
{
    return matchRule(rule, tool, detail, Mode::EveryCommand);
}

QStringList SafetyRules::segments(const QString &line)
{
    static const QStringList separators{QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral(";"),
                                        QStringLiteral("|"), QStringLiteral("\n")};
    return splitAll(line, separators);
}

QStringList SafetyRules::commandParts(const QString &line)
{
    static const QStringList separators{
        QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral(";"),  QStringLiteral("|"),
        QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("&"),  QStringLiteral("$("),
        QStringLiteral("<("), QStringLiteral(">("), QStringLiteral("`"),  QStringLiteral(")"),
    };
    return splitAll(line, separators);
}

const QStringList &SafetyRules::defaultDeny()
{
    static const QStringList rules{
        QStringLiteral("rm -rf /"),
        QStringLiteral("rm -rf /*"),
        QStringLiteral("rm -rf ~"),
        QStringLiteral("rm -rf ~/*"),
        QStringLiteral("rm -rf $HOME*"),
        QStringLiteral("sudo *"),
        QStringLiteral("git push --force*"),
        QStringLiteral("git push -f*"),
        QStringLiteral("git push * --force*"),
        QStringLiteral("git push * -f*"),
        QStringLiteral("git reset --hard origin*"),
        QStringLiteral("chmod -R 777 *"),
        QStringLiteral("Edit:.env*"),
        QStringLiteral("Write:.env*"),
        QStringLiteral("MultiEdit:.env*"),
    };
    return rules;
}

std::optional<SafetyRules::Verdict> SafetyRules::judge(const QStringList &denyRules, const QStringList &allowRules,
                                                       const QString &tool, const std::optional<QString> &detail)
{
    for (const QString &rule : denyRules) {
        if (matches(rule, tool, detail))
            return Verdict{Kind::Deny, rule};
    }
    for (const QString &rule : allowRules) {
        if (allows(rule, tool, detail))
            return Verdict{Kind::Allow, rule};
    }
    return std::nullopt;
}
