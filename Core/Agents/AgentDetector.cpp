#include "Agents/AgentDetector.h"

#include "Agents/LoginShell.h"
#include "Foundation/ProcessRunner.h"

namespace AgentDetector {

QString script()
{
    return QStringLiteral(
        "for c in claude codex gemini opencode; do\n"
        "  p=$(command -v \"$c\" 2>/dev/null) || continue\n"
        "  v=$(perl -e 'alarm 6; exec @ARGV' \"$c\" --version 2>/dev/null | head -n1)\n"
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

QList<Found> detect()
{
    try {
        const auto result = ProcessRunner::run(loginShell(), {QStringLiteral("-ilc"), script()},
                                               std::nullopt, std::nullopt, 30.0);
        return parse(result.out);
    } catch (const ProcessLaunchError &) {
        return {};
    }
}

} // namespace AgentDetector
