#pragma once

// Paths that project settings name inside a task copy ("config/dev.json",
// ".env.local"), read safely, and the questions git answers about them.

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace CopyPaths {

// The pieces of a path meant relative to a folder. Empty pieces and "." are
// dropped, so a leading "/" still means "inside the folder". None when a
// piece is ".." or holds a control character, or when nothing is left.
std::optional<QStringList> relativeParts(const QString &path);

// The exclude-file line that matches exactly this path from the top of the
// checkout: "/" and the path, with git's pattern characters escaped so a
// name such as "chave[1].pem" means itself.
QString anchoredPattern(const QStringList &parts);

// Which of the paths (relative to `folder`, as "a/b") git ignores there:
// untracked and matched by an exclude rule. A path git tracks is not
// ignored. When git cannot answer, none is.
QSet<QString> ignored(const QString &folder, const QStringList &paths);

} // namespace CopyPaths
