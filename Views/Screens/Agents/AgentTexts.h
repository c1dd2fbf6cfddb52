#pragma once

// The small rules and words of the agents-and-accounts screen, its profile
// cards and the profile editor: what a card says about a profile, what the
// editor suggests for each kind and how a kind change rewrites defaults.

#include "Agents/PlanDetector.h"
#include "Model/AgentProfile.h"

#include <QString>
#include <QStringList>

namespace AgentTexts {

// The name, or the kind's label when the name is empty.
QString displayName(const AgentProfile &profile);
// Account (its part before an at sign), plan and "v" + the cleaned version,
// joined by " · "; the kind's label when none of them is there.
QString subtitle(const AgentProfile &profile);
// What the card's usage block says while no window of the plan is known.
QString usageMessage(AgentKind kind);
// "2 de 3 agora".
QString busyText(int busy, qint64 maxParallel);
QString autonomyText(Autonomy autonomy);
QString autonomySymbol(Autonomy autonomy);
// "Pasta da conta: ~/.claude-trabalho", or empty without a folder.
QString folderTip(const QString &configDir);
// Whether the card offers "Tornar maestro".
bool offersMaestro(AgentKind kind, bool isMaestro);

// The plan suggestions of a kind, in order.
QStringList plans(AgentKind kind);
// The command word a kind starts with ("claude"; empty for custom and shell).
QString defaultCommand(AgentKind kind);
// The variable "Pasta da conta" becomes ("CLAUDE_CONFIG_DIR"); empty for the
// kinds that have no such folder.
QString folderVariable(AgentKind kind);
// "Pra usar outra conta da mesma IA. Vira CLAUDE_CONFIG_DIR."
QString folderHint(AgentKind kind);
// Whether the editor offers plan detection for the kind.
bool detectsPlan(AgentKind kind);

// The draft after the kind menu chose `kind`: a command or a name still at a
// default follows the new kind, anything the person wrote stays.
AgentProfile withKind(AgentProfile draft, AgentKind kind);
// The draft after plan detection: the plan found, the account only into an
// empty field.
AgentProfile withDetected(AgentProfile draft, const PlanDetector::Info &info);
// The sentence under the plan chips after a detection.
QString detectNote(AgentKind kind, const PlanDetector::Info &info);
// Whether "Salvar" is offered: any kind but custom needs a command.
bool canSave(const AgentProfile &draft);
// The draft as it is saved: a blank name becomes the kind's label.
AgentProfile forSaving(AgentProfile draft);
// The question before removing a profile that tasks still use; empty when
// none does.
QString removeQuestion(int tasksUsing);

// The profile the "Adicionar agente" button makes: Claude Code, command
// "claude", two tasks at a time, asking first, enabled.
AgentProfile newProfile();

} // namespace AgentTexts
