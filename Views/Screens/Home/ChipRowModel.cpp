/*
 * Gives the composer's chips their texts, kinds and menu rows, all derived from the home model and
 * its store. The getters work out their values on each call, while the menu lists are filled by
 * refresh(), which runs on the signals linked in setHome() and then emits changed(). The actions
 * write to the home model, the catalog, the navigation or the project functions and do not touch
 * the lists themselves; the result comes back through those signals. Without a home the texts fall
 * back to prompts and the actions do nothing.
 */
#include "ChipRowModel.h"

#include "Foundation/IdText.h"
#include "HomeModel.h"
#include "Store/Catalog.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include "Main/AppMenus.h"

#include "App/MenuCommands.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Store/UserSettings.h"
#include "Model/PlanFirst.h"
#include "Team/TeamRecipe.h"
#include "Team/TeamStarts.h"

namespace {

ChoiceListModel::Choice profileChoice(const AgentProfile &p, bool checked = false)
{
    return {IdText::of(p.id), p.name, rawText(p.kind), checked};
}

// One kind per profile, in the same order; two agents of one kind give it twice.
QStringList kindsOf(const QList<AgentProfile> &profiles)
{
    QStringList out;
    for (const AgentProfile &p : profiles)
        out.append(rawText(p.kind));
    return out;
}

} // namespace

ChipRowModel::ChipRowModel(QObject *parent)
    : QObject(parent)
    , m_open(new ChoiceListModel(this))
    , m_closed(new ChoiceListModel(this))
    , m_enabled(new ChoiceListModel(this))
    , m_callable(new ChoiceListModel(this))
    , m_recipes(new ChoiceListModel(this))
    , m_stages(new ChoiceListModel(this))
{
    // The recipes depend on neither home nor store, so they are filled once here and refresh()
    // leaves them alone.
    QList<ChoiceListModel::Choice> recipes;
    for (const TeamRecipe &r : TeamRecipe::all())
        recipes.append({r.id, r.title, QString(), false});
    m_recipes->setRows(recipes);
}

void ChipRowModel::setHome(HomeModel *home)
{
    if (home == m_home)
        return;
    // Covers the links to the old home and to its store's catalog alike, since both are kept in
    // the one list.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_home = home;
    if (home) {
        for (auto signal : {&HomeModel::derivedChanged, &HomeModel::modeChanged, &HomeModel::branchChanged,
                            &HomeModel::planFirstChanged, &HomeModel::raceIDsChanged, &HomeModel::teamChanged,
                            &HomeModel::teamProfilesChanged, &HomeModel::profileIDChanged})
            m_connections.append(connect(home, signal, this, &ChipRowModel::refresh));
        // The catalog is linked as the home has it at this moment; a home without a store gets
        // just its own signals.
        if (const StoreParts &s = home->store()) {
            for (auto signal : {&Catalog::profilesChanged, &Catalog::projectsChanged,
                                &Catalog::maestroProfileIDChanged, &Catalog::selectedProjectIDChanged})
                m_connections.append(connect(s.catalog, signal, this, &ChipRowModel::refresh));
        }
    }
    Q_EMIT homeChanged();
    // Also runs when the home is set to null, which empties the project, agent and stage lists.
    refresh();
}

// Returned by value, empty without a home, so callers test it before use. Binding the result to a
// const reference keeps it alive to the end of the caller's scope.
StoreParts ChipRowModel::store() const
{
    return m_home ? m_home->store() : StoreParts();
}

QList<AgentProfile> ChipRowModel::profiles() const
{
    const StoreParts &s = store();
    return s ? s.catalog->profiles() : QList<AgentProfile>{};
}

// The crew as the chips count it: shells are included, unlike in callable().
QList<AgentProfile> ChipRowModel::enabled() const
{
    QList<AgentProfile> out;
    for (const AgentProfile &p : profiles())
        if (p.enabled)
            out.append(p);
    return out;
}

// The agents offered for a race; a shell profile is left out even when enabled.
QList<AgentProfile> ChipRowModel::callable() const
{
    QList<AgentProfile> out;
    for (const AgentProfile &p : profiles())
        if (p.enabled && p.kind != AgentKind::shell)
            out.append(p);
    return out;
}

// Searches disabled profiles too, so an agent that was chosen and later disabled still shows its
// name.
std::optional<AgentProfile> ChipRowModel::profileById(const QUuid &id) const
{
    for (const AgentProfile &p : profiles())
        if (p.id == id)
            return p;
    return std::nullopt;
}

// The profiles the ids name, in id order; ids of no profile left out.
QList<AgentProfile> ChipRowModel::chosen(const QList<QUuid> &ids) const
{
    // With ids A, X, B, where X names no profile, the result is A, B: positions need not match
    // those of the ids.
    QList<AgentProfile> out;
    for (const QUuid &id : ids)
        if (const std::optional<AgentProfile> p = profileById(id))
            out.append(*p);
    return out;
}

QString ChipRowModel::projectText() const
{
    // An empty name stands for no home as well as for no project name, and both show the generic
    // text.
    const QString name = m_home ? m_home->projectName() : QString();
    return name.isEmpty() ? QStringLiteral("Projeto") : name;
}

bool ChipRowModel::showsBranch() const
{
    return m_home && !m_home->branch().isEmpty();
}

// Does not check for an empty branch itself; showsBranch() says when the text makes sense.
QString ChipRowModel::branchHelp() const
{
    return QStringLiteral("As tarefas saem do branch ") + (m_home ? m_home->branch() : QString())
        + QStringLiteral(" do projeto");
}

QString ChipRowModel::maestroText() const
{
    const StoreParts &s = store();
    const std::optional<AgentProfile> maestro = s ? s.catalog->maestroProfile() : std::nullopt;
    return maestro ? QStringLiteral("Maestro · ") + maestro->name : QStringLiteral("Escolher maestro");
}

QString ChipRowModel::maestroKind() const
{
    const StoreParts &s = store();
    const std::optional<AgentProfile> maestro = s ? s.catalog->maestroProfile() : std::nullopt;
    return maestro ? rawText(maestro->kind) : QString();
}

QString ChipRowModel::crewText() const
{
    // Three enabled profiles give "3 na equipe"; none turns the chip into an invitation to
    // register some.
    const qsizetype n = enabled().size();
    return n == 0 ? QStringLiteral("Cadastrar agentes") : QString::number(n) + QStringLiteral(" na equipe");
}

QString ChipRowModel::crewHelp() const
{
    const QList<AgentProfile> crew = enabled();
    if (crew.isEmpty())
        return QStringLiteral("Cadastrar agentes e contas");
    QStringList names;
    for (const AgentProfile &p : crew)
        names.append(p.name);
    return QStringLiteral("Equipe: ") + names.join(QStringLiteral(", "));
}

QStringList ChipRowModel::crewKinds() const
{
    return kindsOf(enabled());
}

QString ChipRowModel::singleText() const
{
    const std::optional<AgentProfile> p = m_home ? m_home->directProfile() : std::nullopt;
    return p ? p->name : QStringLiteral("Escolher agente");
}

QString ChipRowModel::singleKind() const
{
    const std::optional<AgentProfile> p = m_home ? m_home->directProfile() : std::nullopt;
    return p ? rawText(p->kind) : QString();
}

// Stays shown while no agent is chosen; just a chosen shell hides it.
bool ChipRowModel::showsPlanToggle() const
{
    const std::optional<AgentProfile> p = m_home ? m_home->directProfile() : std::nullopt;
    return !p || p->kind != AgentKind::shell;
}

QString ChipRowModel::planHelp() const
{
    const std::optional<AgentProfile> p = m_home ? m_home->directProfile() : std::nullopt;
    // With no agent chosen the help is asked for without a kind.
    return PlanFirst::help(p ? std::optional<AgentKind>(p->kind) : std::nullopt);
}

QString ChipRowModel::raceText() const
{
    // racing() decides, not the list of ids: until the home calls it a race, the prompt is shown.
    if (!m_home || !m_home->racing())
        return QStringLiteral("Escolher agentes");
    QStringList names;
    for (const AgentProfile &p : chosen(m_home->raceIDs()))
        names.append(p.name);
    return names.join(QStringLiteral(" × "));
}

// Uses the same condition and the same filtered list as raceText(), so the kinds line up with the
// names there.
QStringList ChipRowModel::raceKinds() const
{
    if (!m_home || !m_home->racing())
        return {};
    return kindsOf(chosen(m_home->raceIDs()));
}

QString ChipRowModel::teamText() const
{
    return m_home && m_home->team() ? m_home->team()->title : QStringLiteral("Escolher equipe");
}

// Depends on the home's team summary rather than on the team alone. Ids that name no profile are
// dropped, so there can be fewer kinds than stages.
QStringList ChipRowModel::teamKinds() const
{
    if (!m_home || !m_home->teamSummary())
        return {};
    return kindsOf(chosen(m_home->teamProfiles()));
}

// The equal sizes are what allows refresh() to use a stage's position as an index into the profile
// ids.
bool ChipRowModel::showsStages() const
{
    return m_home && m_home->team() && m_home->teamProfiles().size() == m_home->team()->stages.size();
}

// Rebuilds the lists whole, whichever signal came in, and emits changed() last, so that a reader
// woken by it finds the new rows in place.
void ChipRowModel::refresh()
{
    const StoreParts &s = store();
    QList<ChoiceListModel::Choice> open, closed;
    if (s) {
        for (const Project &p : ProjectLifecycle::openProjects(*s.store()))
            open.append({IdText::of(p.id), p.name, QString(), false});
        for (const Project &p : ProjectLifecycle::closedProjects(*s.store()))
            closed.append({IdText::of(p.id), p.name, QString(), false});
    }
    m_open->setRows(open);
    m_closed->setRows(closed);

    QList<ChoiceListModel::Choice> enabledRows, callableRows, stageRows;
    for (const AgentProfile &p : enabled())
        enabledRows.append(profileChoice(p));
    // Read once before the loop; the agents already in the race get a check mark in the menu.
    const QList<QUuid> racers = m_home ? m_home->raceIDs() : QList<QUuid>{};
    for (const AgentProfile &p : callable())
        callableRows.append(profileChoice(p, racers.contains(p.id)));
    m_enabled->setRows(enabledRows);
    m_callable->setRows(callableRows);

    // False also for a moment when a team and its profiles are out of step; the stage list is then
    // emptied rather than read past its end.
    if (showsStages()) {
        const TeamRecipe team = *m_home->team();
        const QList<QUuid> ids = m_home->teamProfiles();
        for (qsizetype i = 0; i < team.stages.size(); ++i) {
            const std::optional<AgentProfile> p = profileById(ids[i]);
            // The row id counts from 0, as the stage of chooseStageAgent() does, and the label
            // from 1. Stage 0 with role "planeja" and an id of no profile gives id "0" and the
            // label "1. planeja: ?", with an empty kind.
            stageRows.append({QString::number(i),
                              QString::number(i + 1) + QStringLiteral(". ") + team.stages[i].role
                                  + QStringLiteral(": ") + (p ? p->name : QStringLiteral("?")),
                              p ? rawText(p->kind) : QString(), false});
        }
    }
    m_stages->setRows(stageRows);
    Q_EMIT changed();
}

// An id that parses to null is ignored. The selection is not stored here: the catalog's signal
// brings the change back to refresh().
void ChipRowModel::selectProject(const QString &projectID)
{
    const QUuid id = UserSettings::parseId(projectID);
    if (const StoreParts &s = store(); s && !id.isNull())
        s.catalog->setSelectedProjectID(id);
}

// Goes through the app's menu command, so the chip and the menu entry share one action; nothing
// happens if the store has no menus.
void ChipRowModel::addProject()
{
    if (const StoreParts &s = store())
        if (MenuCommands *menus = AppMenus::of(s.store()))
            menus->trigger(QString::fromLatin1(MenuCommand::addProject));
}

void ChipRowModel::reopenProject(const QString &projectID)
{
    const QUuid id = UserSettings::parseId(projectID);
    if (const StoreParts &s = store(); s && !id.isNull())
        ProjectLifecycle::reopenProject(*s.store(), id);
}

void ChipRowModel::showAgents()
{
    if (const StoreParts &s = store())
        s.navigation->showAgents();
}

void ChipRowModel::chooseAgent(const QString &profileID)
{
    const QUuid id = UserSettings::parseId(profileID);
    if (m_home && !id.isNull())
        m_home->setProfileID(id);
}

void ChipRowModel::togglePlanFirst()
{
    if (m_home)
        m_home->setPlanFirst(!m_home->planFirst());
}

// Adds or removes one agent, with at most three in the race. From A, B, C a fourth agent D is
// ignored, while B is taken out and leaves A, C; toggling B again puts it last, as A, C, B, and so
// changes the race order.
void ChipRowModel::toggleRacer(const QString &profileID)
{
    const QUuid id = UserSettings::parseId(profileID);
    if (!m_home || id.isNull())
        return;
    QList<QUuid> ids = m_home->raceIDs();
    // Tested before the limit, so an agent can be removed from a full race.
    if (ids.contains(id))
        ids.removeAll(id);
    else if (ids.size() < 3)
        ids.append(id);
    else
        return;
    m_home->setRaceIDs(ids);
}

void ChipRowModel::chooseTeam(const QString &recipeID)
{
    // An unknown recipe id gives no recipe, and the current team stays as it is.
    const std::optional<TeamRecipe> recipe = TeamRecipe::byId(recipeID);
    const StoreParts &s = store();
    if (!m_home || !recipe || !s)
        return;
    m_home->setTeam(recipe);
    // The old profiles belong to the previous team's stages, so they are replaced by defaults for
    // the new ones. Between the two calls the sizes can differ, which showsStages() covers.
    m_home->setTeamProfiles(TeamStarts::defaultTeam(*s.store(), recipe->stages));
}

void ChipRowModel::chooseStageAgent(int stage, const QString &profileID)
{
    const QUuid id = UserSettings::parseId(profileID);
    if (!m_home || id.isNull())
        return;
    // Edited as a copy and set back whole, so that the home model sees one change.
    QList<QUuid> ids = m_home->teamProfiles();
    // The range is that of the current profile ids, counted from 0: with three of them, 0 to 2 are
    // accepted.
    if (stage < 0 || stage >= ids.size())
        return;
    ids[stage] = id;
    m_home->setTeamProfiles(ids);
}

void ChipRowModel::singleMode()
{
    if (m_home)
        m_home->setModeText(QStringLiteral("single"));
}
