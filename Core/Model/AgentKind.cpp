/*
 * Ties agent kinds and autonomy levels to the raw words saved in profiles and to the texts shown.
 * A kind is read back by searching allAgentKinds() for the one whose rawText matches, so its
 * spelling lives in one switch. A new kind needs a case in each switch and a place in that list.
 */
#include "Model/AgentKind.h"

QString rawText(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("claude");
    case AgentKind::codex: return QStringLiteral("codex");
    case AgentKind::gemini: return QStringLiteral("gemini");
    case AgentKind::opencode: return QStringLiteral("opencode");
    case AgentKind::custom: return QStringLiteral("custom");
    case AgentKind::shell: return QStringLiteral("shell");
    }
    return QStringLiteral("custom");
}

std::optional<AgentKind> agentKindFromRaw(const QString &raw)
{
    // The match is exact, so "Claude" finds nothing. A kind missing from the list could be written
    // but not read back, and a saved profile would return as custom.
    for (AgentKind kind : allAgentKinds())
        if (rawText(kind) == raw)
            return kind;
    return std::nullopt;
}

const QList<AgentKind> &allAgentKinds()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<AgentKind> all{AgentKind::claude, AgentKind::codex, AgentKind::gemini,
                                      AgentKind::opencode, AgentKind::custom, AgentKind::shell};
    return all;
}

QString label(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("Claude Code");
    case AgentKind::codex: return QStringLiteral("Codex");
    case AgentKind::gemini: return QStringLiteral("Gemini CLI");
    case AgentKind::opencode: return QStringLiteral("OpenCode");
    case AgentKind::custom: return QStringLiteral("Outra CLI");
    case AgentKind::shell: return QStringLiteral("Terminal");
    }
    return QString();
}

QString defaultProgram(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("claude");
    case AgentKind::codex: return QStringLiteral("codex");
    case AgentKind::gemini: return QStringLiteral("gemini");
    case AgentKind::opencode: return QStringLiteral("opencode");
    // These two have no program of their own, so a profile made by ofKind starts with an empty
    // command.
    case AgentKind::custom:
    case AgentKind::shell: return QString();
    }
    return QString();
}

bool acceptsInitialPrompt(AgentKind kind)
{
    // Kinds not named here, opencode among them, get false, and so would a new one until it is
    // added.
    return kind == AgentKind::claude || kind == AgentKind::codex || kind == AgentKind::gemini;
}

QString rawText(Autonomy autonomy)
{
    return autonomy == Autonomy::edits ? QStringLiteral("edits") : QStringLiteral("ask");
}

std::optional<Autonomy> autonomyFromRaw(const QString &raw)
{
    if (raw == QLatin1String("ask"))
        return Autonomy::ask;
    if (raw == QLatin1String("edits"))
        return Autonomy::edits;
    return std::nullopt;
}

const QList<Autonomy> &allAutonomies()
{
    static const QList<Autonomy> all{Autonomy::ask, Autonomy::edits};
    return all;
}
