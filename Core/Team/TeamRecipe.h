#pragma once

// The built-in team recipes: a fixed sequence of stages one request runs
// through, each stage done by its own agent in a task of its own.

#include "Model/AgentKind.h"

#include <QList>
#include <QString>

#include <optional>

struct TeamRecipe
{
    struct Stage
    {
        QString role;        // a verb: "planeja", "implementa", ...
        AgentKind prefers = AgentKind::claude; // the kind that suits the stage
        QString instruction; // opens the stage's prompt

        bool operator==(const Stage &) const = default;
    };

    QString id;
    QString title;
    QList<Stage> stages;

    // "plan-build-review", "build-review", "build-tests", in this order.
    static const QList<TeamRecipe> &all();
    static std::optional<TeamRecipe> byId(const QString &id);

    bool operator==(const TeamRecipe &) const = default;
};
