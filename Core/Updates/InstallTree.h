#pragma once

// What the app's own install tree holds: build-info.json, its four
// programs in bin/, its shared libraries in lib/ and its data under
// share/varnel/. An update replaces the
// tree whole, so a folder holding anything else (an install prefix such as
// ~/.local or /usr/local, with other programs and their data) is never
// treated as one.

#include <QString>
#include <QStringList>

#include <optional>

namespace InstallTree {

// The tree inside an install prefix (cmake --install's layout).
inline const QString inPrefix = QStringLiteral("lib/varnel");

// The app's shared libraries, in the tree's lib/, where its programs' run
// path ($ORIGIN/../lib) finds them: the names the build gives them
// (cmake/SharedLibrary.cmake). The app cannot start without them.
const QStringList &libraries();

// The first entry of the folder, relative to it, that is not the app's;
// none when everything in it is. Links count by their own name, never
// followed.
std::optional<QString> foreignEntry(const QString &root);

// "A pasta <root> tem mais coisas além do Varnel (<entry>)…": why such a
// folder is never replaced, and what to do instead.
QString foreignSentence(const QString &root, const QString &entry);

} // namespace InstallTree
