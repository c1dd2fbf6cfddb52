/*
 * Mirrors the home model's state into three keyed row lists and sends the person's choice back to
 * it. Items and recipes are refreshed on the home model's signals, while the times are worked out
 * at construction and then whenever rebuild is called. The shown and enabled properties are read
 * back from the item rows, so they agree with the menu. Each time row matches the stored option at
 * the same position, which is how a chosen row finds its time.
 */
#include "PlusMenuModel.h"

#include "HomeModel.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreClock.h"
#include "Model/Recipe.h"
#include "Model/Routines.h"
#include "Model/TextRules.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

namespace {

KeyedRowsModel::Row item(const QString &name, const QString &text, const QString &symbol, bool enabled)
{
    return {KeyedRowsModel::keyOf(name), {name, text, symbol, enabled}};
}

} // namespace

PlusMenuModel::PlusMenuModel(HomeModel *home)
    : QObject(home)
    , m_home(home)
    , m_items(new PlusItemsModel(this))
    , m_recipes(new RecipeChoicesModel(this))
    , m_times(new RunLaterModel(this))
{
    // These signals can share one loop because their member pointers have the same type; any of
    // them refreshes both the items and the recipes.
    for (auto signal : {&HomeModel::promptChanged, &HomeModel::modeChanged, &HomeModel::recipeChanged,
                        &HomeModel::hasGitHubChanged, &HomeModel::derivedChanged})
        connect(home, signal, this, &PlusMenuModel::refresh);
    refresh();
    rebuild();
}

QDateTime PlusMenuModel::now() const
{
    HomeModel *home = m_home;
    // The home model's own clock function wins over the store's clock, and the system time serves
    // when neither is available.
    if (home && home->clock)
        return home->clock();
    if (home && home->store())
        return home->store().clock->now();
    return QDateTime::currentDateTimeUtc();
}

QString PlusMenuModel::help() const
{
    HomeModel *home = m_home;
    if (home && (home->mode() == ComposeMode::race || home->mode() == ComposeMode::team))
        return QStringLiteral("Receita, issue, pedido salvo (disputa e equipe não dão pra agendar)");
    return QStringLiteral("Receita, issue, pedido salvo e rodar depois");
}

QList<Schedule::Option> PlusMenuModel::options() const
{
    HomeModel *home = m_home;
    const QDateTime moment = now();
    // Stays empty without a store, without a profile to schedule for, or when that profile has no
    // usage entry. The options are still worked out then, with no usage to take a limit reset
    // from.
    std::optional<UsageInfo> usage;
    if (home && home->store()) {
        if (const std::optional<AgentProfile> p = home->scheduleProfile()) {
            const auto found = home->store().live->usage().constFind(p->id);
            if (found != home->store().live->usage().constEnd())
                usage = *found;
        }
    }
    return Schedule::options(moment, Schedule::limitReset(usage, moment));
}

void PlusMenuModel::rebuild()
{
    // Kept beside the rows because runLater looks up the option by row number. Both must be filled
    // from the same list in the same order.
    m_options = options();
    QList<KeyedRowsModel::Row> rows;
    // The label is the key, so a time whose label is unchanged keeps its row when the times are
    // worked out again.
    for (const Schedule::Option &o : std::as_const(m_options))
        rows.append({KeyedRowsModel::keyOf(o.label), {o.label}});
    m_times->setRows(rows);
}

void PlusMenuModel::refresh()
{
    HomeModel *home = m_home;
    if (!home)
        return;
    QList<KeyedRowsModel::Row> rows;
    rows.append(item(QStringLiteral("recipe"), QStringLiteral("Receita"), QStringLiteral("list.bullet.rectangle"),
                     true));
    if (home->hasGitHub())
        rows.append(item(QStringLiteral("issue"), QStringLiteral("Começar por uma issue…"),
                         QStringLiteral("smallcircle.filled.circle"), true));
    // Enabled only while the prompt is blank, since choosing it replaces the prompt with a slash.
    rows.append(item(QStringLiteral("saved"), QStringLiteral("Pedido salvo"), QStringLiteral("text.quote"),
                     TextRules::trimmed(home->prompt()).isEmpty()));
    rows.append(item(QStringLiteral("mention"), QStringLiteral("Chamar um agente"), QStringLiteral("at"), true));
    rows.append(item(QStringLiteral("divider"), QString(), QString(), false));
    rows.append(item(QStringLiteral("later"), QStringLiteral("Rodar depois"), QStringLiteral("clock"),
                     home->canSchedule()));
    const StoreParts &store = home->store();
    // One-off scheduled requests do not count; a single routine among them is enough to show the
    // item.
    bool anyRoutine = false;
    if (store) {
        for (const ScheduledRequest &r : store.catalog->scheduled())
            anyRoutine = anyRoutine || r.isRoutine();
    }
    if (anyRoutine)
        rows.append(item(QStringLiteral("routines"), QStringLiteral("Ver rotinas…"),
                         QStringLiteral("clock.arrow.circlepath"), true));
    m_items->setRows(rows);

    QList<KeyedRowsModel::Row> recipes;
    // The row for no recipe has an empty id and is checked exactly when the home model holds no
    // recipe.
    recipes.append({KeyedRowsModel::keyOf(QString()), {QString(), QStringLiteral("Nenhuma"), QString(),
                                                        !home->recipe().has_value()}});
    for (const Recipe &r : Recipe::all())
        recipes.append({KeyedRowsModel::keyOf(r.id), {r.id, r.title, r.symbol, home->recipeID() == r.id}});
    m_recipes->setRows(recipes);
    // Sent after the item rows are set, because the properties it announces are read from those
    // rows.
    Q_EMIT changed();
}

bool PlusMenuModel::has(const QString &name) const
{
    for (const KeyedRowsModel::Row &row : m_items->rows()) {
        if (row.values.value(0).toString() == name)
            return true;
    }
    return false;
}

bool PlusMenuModel::enables(const QString &name) const
{
    for (const KeyedRowsModel::Row &row : m_items->rows()) {
        if (row.values.value(0).toString() == name)
            return row.values.value(3).toBool();
    }
    return false;
}

void PlusMenuModel::trigger(const QString &name)
{
    HomeModel *home = m_home;
    if (!home)
        return;
    // Names without a branch do nothing here: a recipe is chosen through chooseRecipe and a time
    // through runLater.
    if (name == u"issue") {
        home->setShowingIssues(true);
    } else if (name == u"saved") {
        // Checked again here because trigger can be called whatever the item's enabled state, and
        // the slash would overwrite written text.
        if (!TextRules::trimmed(home->prompt()).isEmpty())
            return;
        home->setPrompt(QStringLiteral("/"));
        home->setPopupClosedFor(std::nullopt);
    } else if (name == u"mention") {
        home->insertAt();
    } else if (name == u"routines") {
        if (const StoreParts &store = home->store())
            store.navigation->setShowingRoutines(true);
    } else if (name == u"repeat") {
        // No item row carries this name, so its condition is asked of the home model directly.
        if (home->canSchedule())
            home->setShowingRoutineSetup(true);
    }
}

void PlusMenuModel::chooseRecipe(const QString &recipeID)
{
    if (HomeModel *home = m_home)
        home->setRecipeID(recipeID);
}

void PlusMenuModel::runLater(int row)
{
    HomeModel *home = m_home;
    // The row is checked against the options of the last rebuild, so the request gets the time
    // that was listed even if the clock has moved on. With three options, rows 0 to 2 are
    // accepted.
    if (!home || row < 0 || row >= m_options.size())
        return;
    home->scheduleSend(m_options.at(row));
}
