/*
 * Turns an agent's name, a task's status text and a size into the colour token, symbol, texts and
 * measures the avatar views draw with. Nothing here keeps state, so calls can come in any order.
 * Agent names pass through kindOf first, while status texts are compared as they come and unknown
 * ones count as idle.
 */
#include "AvatarRules.h"

#include "Model/AgentKind.h"
#include "Model/TodoProgress.h"

#include <QUrl>

#include <algorithm>
#include <numbers>

namespace {

// Text that names no known kind counts as custom, so it gets the amber tint and the puzzle piece.
AgentKind kindOf(const QString &agent)
{
    return agentKindFromRaw(agent).value_or(AgentKind::custom);
}

} // namespace

QString AvatarRules::tintToken(const QString &agent, bool maestro)
{
    if (maestro)
        return QStringLiteral("coral");
    switch (kindOf(agent)) {
    case AgentKind::claude: return QStringLiteral("coral");
    case AgentKind::codex: return QStringLiteral("text2");
    case AgentKind::gemini: return QStringLiteral("blue");
    case AgentKind::opencode: return QStringLiteral("green");
    case AgentKind::custom: return QStringLiteral("amber");
    case AgentKind::shell: return QStringLiteral("text3");
    }
    return QStringLiteral("amber");
}

QString AvatarRules::placeholderSymbol(const QString &agent, bool maestro)
{
    if (maestro)
        return QStringLiteral("wand.and.stars");
    switch (kindOf(agent)) {
    case AgentKind::claude: return QStringLiteral("sparkle");
    case AgentKind::codex: return QStringLiteral("hexagon");
    case AgentKind::gemini: return QStringLiteral("diamond");
    case AgentKind::opencode: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case AgentKind::custom: return QStringLiteral("puzzlepiece");
    case AgentKind::shell: return QStringLiteral("terminal");
    }
    return QStringLiteral("puzzlepiece");
}

double AvatarRules::workingRingDiameter(double size)
{
    return size + std::max(0.14 * size, 6.0);
}

double AvatarRules::waitingRingWidth(double size)
{
    return std::max(size / 18, 1.5);
}

double AvatarRules::waitingRingGrow(double size)
{
    // Both numbers are half of what workingRingDiameter adds, so growing by this on each side
    // reaches the same diameter: size 100 gives 7, and 100 + 2 * 7 = 114.
    return std::max(0.07 * size, 3.0);
}

double AvatarRules::statusDotSize(double size)
{
    return std::max(0.26 * size, 6.0);
}

QString AvatarRules::moodOf(const QString &status)
{
    if (status == u"running")
        return QStringLiteral("working");
    if (status == u"waiting")
        return QStringLiteral("waiting");
    // "review" lands here too, though markBadge and statusText treat it as a state of its own.
    return QStringLiteral("idle");
}

double AvatarRules::markRingWidth(double size)
{
    return std::max(0.0625 * size, 1.25);
}

double AvatarRules::markBadgeSize(double size)
{
    return std::max(0.42 * size, 9.0);
}

QString AvatarRules::markBadge(const QString &status)
{
    if (status == u"waiting")
        return QStringLiteral("exclamationmark.circle.fill");
    if (status == u"review")
        return QStringLiteral("checkmark.circle.fill");
    return QString();
}

QString AvatarRules::statusText(const QString &status)
{
    if (status == u"running")
        return QStringLiteral("Trabalhando");
    if (status == u"waiting")
        return QStringLiteral("Precisa de você");
    if (status == u"review")
        return QStringLiteral("Pronto pra revisar");
    return QStringLiteral("Parado");
}

QString AvatarRules::markLabel(const QString &agent, const QString &status, int done, int total)
{
    QString text = label(kindOf(agent)) + QStringLiteral(", ") + statusText(status);
    if (status == u"running" && total > 0)
        text += QStringLiteral(", ") + TodoProgress{done, total}.longLabel();
    return text;
}

double AvatarRules::progressLineWidth(double size)
{
    return std::max(size / 11, 2.0);
}

double AvatarRules::progressGap(int total, double size)
{
    if (total <= 1)
        return 0;
    const double line = progressLineWidth(size);
    // The gap is a share of the full circle: 1.4 units measured along the line's centre, whose
    // diameter is size - line. The cap keeps all gaps together within 30% of the ring. At size 22
    // the line is 2 and the share about 0.022; with 20 segments the cap of 0.015 wins.
    return std::min(1.4 / (std::numbers::pi * (size - line)), 0.3 / total);
}

QString AvatarRules::elapsedText(qint64 seconds)
{
    // A negative time shows as "0:00"; 3725 seconds give "1:02:05".
    const qint64 s = std::max<qint64>(seconds, 0);
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString AvatarRules::fileOfUrl(const QString &url)
{
    const QUrl address(url);
    return address.isLocalFile() ? address.toLocalFile() : QString();
}
