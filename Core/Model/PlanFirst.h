#pragma once

// Plan-first mode: the agent writes a plan and waits for the user's approval
// before it changes any file. Claude is held in its own plan permission mode
// and asks to leave it through its permission hook; the other agents get a
// written instruction with their first request and are answered in their
// terminal. These are the texts and the hook answer of that exchange.

#include "Model/AgentKind.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace PlanFirst {

// The first request of a plan-first task as sent to the agent: unchanged
// for Claude (its plan mode does the holding), else followed by the
// instruction to answer with a plan only and wait.
QString prompt(const QString &request, AgentKind agent);

// A one-line summary of a plan for the pending decision's detail: its
// non-blank lines without leading heading marks, joined by " · ", at most
// `max` user-perceived characters (cut ones end with "…").
QString preview(const QString &plan, int max);

// The hook answer to Claude's request to leave plan mode. Approving lets it
// out for the session, into accepted edits when `autonomous`, else into its
// ordinary asking mode; refusing keeps it in plan mode with the user's
// requested changes (or a request to ask what to change).
QJsonObject response(bool approve, bool autonomous, const std::optional<QString> &feedback);

// The tooltip of the plan-first toggle: what asking an agent to plan first
// does for the agent the request would go to.
QString help(const std::optional<AgentKind> &kind);

} // namespace PlanFirst
