#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where a path named in a tool call really leads, for the permission rules:
// "~" expanded, relative paths placed, "." and ".." taken, symbolic links
// followed (dangling ones too, since a write through them creates their
// target).
namespace RulePaths {

// "~" and "~/..." from home, relative paths under base; empty when the path
// cannot be placed ("~user", or relative without a base).
QString absolute(const QString &path, const QString &base, const QString &home);

// The absolute path with every component resolved in order on the file
// system; empty when that cannot be told (a link loop, an unreadable folder).
QString physical(const QString &absolutePath);

// The places a path can reach: resolved as written, and resolved after its
// ".." are first taken lexically (as a program that cleans a path before
// opening it would). Empty when the path cannot be placed with confidence.
QStringList resolved(const QString &path, const QString &base, const QString &home);

// The path relative to folder ("" for the folder itself) when it lies inside
// it; folder is resolved first, path is taken as already resolved.
std::optional<QString> inside(const QString &path, const QString &folder);

// A leading "~" of a rule's path pattern, as the home folder.
QString expandHome(const QString &pattern, const QString &home);

// The text after the last "/", a trailing "/" ignored.
QString lastComponent(QString path);

} // namespace RulePaths
