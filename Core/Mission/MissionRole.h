#pragma once

// The role a subagent plays in its Maestro's team, read from the words of
// its title or request (accent- and case-free word beginnings).

#include "Model/TaskItem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Mission {

// In this order.
enum class Role { plan, build, test, review };

// How the screens name a role: "Planeja", "Implementa", "Testa", "Revisa".
QString roleLabel(Role role);

// The word beginnings that make each role, in the order they are tried.
const QStringList &stems(Role role);
// The weak beginnings of `build` ("escrev", "faz", ...): they count only
// when no stronger one appears.
const QStringList &genericStems();

// The role of a text: the first word with a strong beginning decides;
// weak ones only when nothing stronger appears. None when nothing matches.
std::optional<Role> roleIn(const QString &text);
// The role of the title, else of the request's own part (before the
// delegation footer), first 400 characters.
std::optional<Role> role(const QString &title, const std::optional<QString> &brief);
// The stage's role for a pipeline task, else from its title and request.
std::optional<Role> roleOf(const TaskItem &task);

// The text the footer of a delegated request starts with.
QString delegationFooter();

} // namespace Mission
