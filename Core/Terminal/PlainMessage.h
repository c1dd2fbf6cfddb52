#pragma once

#include "Model/AgentKind.h"

#include <QString>

// A message the app types into an agent is read as a request, never as one
// of the agent's own commands. Agents give the first character of their
// input line a meaning of its own: Claude Code runs a line starting with
// "!" in a shell (past its hooks and permissions), "/" runs a slash command
// (custom ones are files any task copy can hold) and "#" writes to its
// memory; Codex, Gemini CLI and OpenCode have "!" and "/". A message whose
// first character would start such a mode begins with "[Varnel] ", the
// system's own mark for what it types.
namespace PlainMessage {

// The characters that start a command mode when first on the agent's input
// line. A CLI the app does not know gets every one of them; a plain shell
// none (a shell runs any line: nothing is typed there at all).
QString modeStarters(AgentKind kind);

// The message as it is typed: leading blanks and characters the terminal
// drops or does not show left out, and "[Varnel] " before it when what is
// left would start a mode of that agent.
QString forAgent(const QString &text, AgentKind kind);

} // namespace PlainMessage
