#pragma once

// Rebuilds an agent's todo list from events that create or change one item
// at a time (Claude's TaskCreate and TaskUpdate tool calls). Kept in memory
// per task; never saved.

#include "Model/TodoProgress.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct TaskListTracker
{
    QHash<QString, QString> items; // item id -> status word
    QStringList order;             // item ids in the order first seen

    // An agent writes these events: a list longer than any real plan, or an
    // id or status longer than any real one, is not taken in.
    static constexpr qsizetype kItemsMax = 500;
    static constexpr qsizetype kWordMax = 64;

    // Applies one hook event payload; true when the list changed.
    bool apply(const QJsonObject &payload);
    // Forgets the finished items.
    void dropCompleted();
    std::optional<TodoProgress> progress() const;

    bool operator==(const TaskListTracker &) const = default;
};
