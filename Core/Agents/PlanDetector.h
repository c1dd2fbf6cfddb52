#pragma once

#include "Model/AgentKind.h"

#include <QString>

#include <optional>

// Which plan and account an agent profile uses, read from the login files the
// agent programs keep in their configuration folders. Nobody is asked.
namespace PlanDetector {

struct Info
{
    std::optional<QString> plan;
    std::optional<QString> account;
    bool operator==(const Info &) const = default;
};

// Reads one small file; never fails (anything unreadable answers nothing).
Info detect(AgentKind kind, const QString &configDir);

Info claude(const std::optional<QString> &folder);
Info codex(const std::optional<QString> &folder);

// The namespaced claim of the identity token that carries the plan type.
inline constexpr const char *codexAuthClaim = "https://api.openai.com/auth";

} // namespace PlanDetector
