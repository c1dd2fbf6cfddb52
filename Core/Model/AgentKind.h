#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// Which agent program runs in a task or stands behind a profile.
enum class AgentKind { claude, codex, gemini, opencode, custom, shell };

QString rawText(AgentKind kind);
std::optional<AgentKind> agentKindFromRaw(const QString &raw);
const QList<AgentKind> &allAgentKinds();

inline size_t qHash(AgentKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

// Display name: "Claude Code", "Codex", "Gemini CLI", "OpenCode", "Outra CLI", "Terminal".
QString label(AgentKind kind);
// Program started when a profile's command is blank (empty for custom and shell).
QString defaultProgram(AgentKind kind);
// Whether the program takes a new task's first request when it starts.
bool acceptsInitialPrompt(AgentKind kind);

// Whether an agent asks before editing files.
enum class Autonomy { ask, edits };

QString rawText(Autonomy autonomy);
std::optional<Autonomy> autonomyFromRaw(const QString &raw);
const QList<Autonomy> &allAutonomies();

inline size_t qHash(Autonomy autonomy, size_t seed = 0) noexcept
{
    return ::qHash(int(autonomy), seed);
}
