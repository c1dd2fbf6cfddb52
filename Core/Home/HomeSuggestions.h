#pragma once

// The requests the home composer offers for one click: the project's own
// recent requests, newest first, then the saved prompts, up to a limit.
// Pure functions over the store's tasks; nothing is kept between calls.

#include "Model/SavedPrompt.h"
#include "Model/TaskItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct HomeSuggestion
{
    enum class Kind { recent, saved };

    Kind kind = Kind::recent;
    QString text;                    // what a click puts into the composer
    QString title;                   // the one line shown
    std::optional<QDateTime> date;   // recent requests only
    std::optional<QString> shortcut; // saved prompts only: "/" and the name

    // "recent" or "saved".
    static QString rawText(Kind kind);
    // The kind's raw value, ":" and the text.
    QString identity() const;
    bool operator==(const HomeSuggestion &) const = default;
};

namespace HomeSuggestions {

struct Recent
{
    QString text;
    QDateTime date;
    bool operator==(const Recent &) const = default;
};

// The first non-empty line of the trimmed text, cut to 90 characters.
QString oneLine(const QString &text);

// What one task offers to its project's recent requests, in its own order
// (nothing for a demo task): a Maestro's every request, another task's
// first. recent() is these, gathered over the project's tasks; a view that
// follows the tasks recomputes only when a changed task's offer changed.
QList<Recent> offered(const TaskItem &task);

// The project's requests, newest first, without repeats (case and spacing
// ignored), without the app's own messages and without texts too short to be
// worth offering; at most `limit`.
QList<Recent> recent(const QList<TaskItem> &tasks, const QUuid &projectID, qsizetype limit);

// Recent requests of the project (none without one), then the saved prompts
// in their order whose text is not already offered; at most `limit`.
QList<HomeSuggestion> pick(const QList<TaskItem> &tasks, const std::optional<QUuid> &projectID,
                           const QList<SavedPrompt> &saved, qsizetype limit);

} // namespace HomeSuggestions
