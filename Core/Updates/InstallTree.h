#pragma once

// What the app's own install tree holds: build-info.json, its four
// programs in bin/ and its data under share/varnel/. An update replaces the
// tree whole, so a folder holding anything else (an install prefix such as
// ~/.local or /usr/local, with other programs and their data) is never
// treated as one.

#include <QString>

#include <optional>

namespace InstallTree {

// The tree inside an install prefix (cmake --install's layout).
inline const QString inPrefix = QStringLiteral("lib/varnel");

// The first entry of the folder, relative to it, that is not the app's;
// none when everything in it is. Links count by their own name, never
// followed.
std::optional<QString> foreignEntry(const QString &root);

// "A pasta <root> tem mais coisas além do Varnel (<entry>)…": why such a
// folder is never replaced, and what to do instead.
QString foreignSentence(const QString &root, const QString &entry);

} // namespace InstallTree
