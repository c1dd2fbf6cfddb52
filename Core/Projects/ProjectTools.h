#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What a project's folder tells about its tools: the test command, the preview
// command (the one that serves its development site), the package.json scripts
// and the package runner chosen by the lock file. Nothing here runs a command;
// the results are shell lines for the test run and the preview. Also the
// linking of the main checkout's dependency folders into a task copy and the
// entries that keep such things out of git.
class ProjectTools
{
public:
    ProjectTools() = delete;

    // "scripts" of the folder's package.json; empty when the file is missing or
    // unreadable, or when any script is not a text.
    static QMap<QString, QString> packageScripts(const QString &folder);
    // "pnpm", "yarn", "bun" or "npm", by the lock file present.
    static QString jsRunner(const QString &folder);
    static std::optional<QString> detectTests(const QString &folder);
    static std::optional<QString> detectPreview(const QString &folder);

    // As detectTests/detectPreview, remembered for 60 seconds per folder text
    // (an absent result too). For views that ask while drawing.
    static std::optional<QString> cachedTests(const QString &folder);
    static std::optional<QString> cachedPreview(const QString &folder);
    static std::optional<QString> cachedTests(const QString &folder, const QDateTime &now);
    static std::optional<QString> cachedPreview(const QString &folder, const QDateTime &now);

    static constexpr int cacheSeconds = 60;

    // Folders that may be shared between the main checkout and its task copies.
    static const QStringList sharedDependencyFolders;

    // Adds the patterns that are missing as lines of the repository's shared
    // exclude file (info/exclude in the common git folder, so they hold for the
    // main checkout and every worktree). `folder` is any folder inside the
    // repository. Never fails: outside a repository nothing happens.
    static void exclude(const QStringList &patterns, const QString &folder);

    // Links the main checkout's ignored dependency folders into a task copy
    // that lacks them and excludes the links from git there. Returns the names
    // linked by this call. Never fails: a folder that cannot be linked is
    // skipped.
    static QStringList shareDependencies(const QString &mainCheckout, const QString &worktree);
};
