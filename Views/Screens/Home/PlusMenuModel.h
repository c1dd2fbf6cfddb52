#pragma once

// The composer's "+" menu: its items (recipe, issue, saved prompt, mention,
// run later, routines) with when each shows and is enabled, the recipe
// choices, and the run-later times worked out from the plan limit of the
// agent the request would go to. Choosing an item only changes the home
// screen's state or records the request through the home model.

#include "KeyedRowsModel.h"

#include "Model/Schedule.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class HomeModel;

// Roles: item ("recipe", "issue", "saved", "mention", "divider", "later",
// "routines"), text, symbol, enabled.
class PlusItemsModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit PlusItemsModel(QObject *parent)
        : KeyedRowsModel({"item", "text", "symbol", "enabled"}, parent)
    {
    }
};

// Roles: recipeId (empty for "Nenhuma"), text, symbol, checked.
class RecipeChoicesModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit RecipeChoicesModel(QObject *parent)
        : KeyedRowsModel({"recipeId", "text", "symbol", "checked"}, parent)
    {
    }
};

// Roles: text.
class RunLaterModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit RunLaterModel(QObject *parent)
        : KeyedRowsModel({"text"}, parent)
    {
    }
};

class PlusMenuModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The "+" button's tooltip and accessible name.
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(PlusItemsModel *items READ items CONSTANT)
    Q_PROPERTY(RecipeChoicesModel *recipes READ recipes CONSTANT)
    Q_PROPERTY(RunLaterModel *times READ times CONSTANT)
    // Which of the items show and which may be chosen, as in `items`.
    Q_PROPERTY(bool issueShown READ issueShown NOTIFY changed)
    Q_PROPERTY(bool savedEnabled READ savedEnabled NOTIFY changed)
    Q_PROPERTY(bool laterEnabled READ laterEnabled NOTIFY changed)
    Q_PROPERTY(bool routinesShown READ routinesShown NOTIFY changed)

public:
    explicit PlusMenuModel(HomeModel *home);

    QString help() const;
    QString accessibleName() const { return QStringLiteral("Mais opções"); }
    PlusItemsModel *items() const { return m_items; }
    RecipeChoicesModel *recipes() const { return m_recipes; }
    RunLaterModel *times() const { return m_times; }
    bool issueShown() const { return has(QStringLiteral("issue")); }
    bool savedEnabled() const { return enables(QStringLiteral("saved")); }
    bool laterEnabled() const { return enables(QStringLiteral("later")); }
    bool routinesShown() const { return has(QStringLiteral("routines")); }

    // The run-later choices at this moment (the plan limit's renewal of the
    // agent the request would go to, when known).
    QList<Schedule::Option> options() const;

    // Works the run-later times out again from the current time; the view
    // calls it when the menu opens.
    Q_INVOKABLE void rebuild();
    // Runs an item ("issue", "saved", "mention", "routines", "repeat").
    Q_INVOKABLE void trigger(const QString &item);
    Q_INVOKABLE void chooseRecipe(const QString &recipeID);
    // Records the request to run at the time of that row of `times`.
    Q_INVOKABLE void runLater(int row);

Q_SIGNALS:
    void changed();

private:
    void refresh();
    bool has(const QString &item) const;
    bool enables(const QString &item) const;
    QDateTime now() const;

    QPointer<HomeModel> m_home;
    PlusItemsModel *m_items;
    RecipeChoicesModel *m_recipes;
    RunLaterModel *m_times;
    QList<Schedule::Option> m_options;
};
