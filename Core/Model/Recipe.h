#pragma once

// Built-in how-to instructions the composer can append to a request.

#include <QList>
#include <QString>

#include <optional>

struct Recipe
{
    QString id;
    QString title;
    QString symbol; // name of the icon shown beside the title
    QString instructions;

    static const QList<Recipe> &all();
    static std::optional<Recipe> byId(const QString &id);

    // The trimmed text, two line feeds and "Como fazer (<title>): <instructions>";
    // the text unchanged without a recipe.
    static QString apply(const std::optional<Recipe> &recipe, const QString &text);

    bool operator==(const Recipe &) const = default;
};
