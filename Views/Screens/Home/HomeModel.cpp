/*
 * Holds the state of the home composer and turns it into tasks, races, team pipelines, schedules
 * and routines. Setters store a value, signal it and, where lists or texts depend on it, emit
 * derivedChanged, which rebuilds the row models through refreshLists; store changes feed the same
 * signal. Text enters through setPrompt, which applies the mentions it holds to the chosen agents.
 * On the way out, outgoing expands and trims it, the recipe is applied, and send, scheduleSend or
 * createRoutine hands it to the store before the composer is emptied. Drafts and attachments left
 * in Navigation are taken at construction and whenever they change.
 */
#include "HomeModel.h"

#include "Delivery/IssueImport.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreClock.h"
#include "AgentListModels.h"
#include "ComposerPopups.h"
#include "Foundation/IdText.h"
#include "PlusMenuModel.h"
#include "Store/StoreParts.h"

#include "Attention/HookEvents.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Lifecycle/Schedules.h"
#include "Lifecycle/TaskCreation.h"
#include "Model/FileDrop.h"
#include "Model/Mentions.h"
#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"
#include "Lifecycle/ScheduleRecords.h"
#include "Model/TextRules.h"
#include "Intake/LinkIntake.h"
#include "Store/Navigation.h"
#include "Model/PlanFirst.h"
#include "Team/TeamStarts.h"

#include "Design/Choreo.h"

#include <QJsonValue>
#include <QTimer>

#include <algorithm>

namespace {

// A null id counts as unreadable text, so callers test one optional and never store an all-zero id
// as a choice.
std::optional<QUuid> idFromText(const QString &text)
{
    const QUuid id = IdText::from(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

QStringList idTexts(const QList<QUuid> &ids)
{
    QStringList out;
    for (const QUuid &id : ids)
        out.append(IdText::of(id));
    return out;
}

// Texts that are not ids are skipped, so the result can be shorter than the input and later
// entries move up. Three texts with a bad second one give two ids; for a three-stage team that no
// longer matches the stages, and teamSummary then returns nothing.
QList<QUuid> idsFromTexts(const QStringList &texts)
{
    QList<QUuid> out;
    for (const QString &t : texts) {
        if (const std::optional<QUuid> id = idFromText(t))
            out.append(*id);
    }
    return out;
}

// What the status line says for plan-first in single mode, per kind.
std::optional<QString> planFirstLine(AgentKind kind)
{
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // here when a kind is added. A shell agent gets no line, in step with send, which never asks a
    // shell to plan first.
    switch (kind) {
    case AgentKind::claude:
        return QStringLiteral("Plano primeiro: o agente lê e planeja sem editar; o plano aparece na ilha pra você "
                              "aprovar.");
    case AgentKind::codex:
    case AgentKind::gemini:
    case AgentKind::opencode:
    case AgentKind::custom:
        return QStringLiteral("Plano primeiro: ") + label(kind)
            + QStringLiteral(" recebe o pedido de planejar e esperar; aprove respondendo no terminal.");
    case AgentKind::shell:
        break;
    }
    return std::nullopt;
}

} // namespace

HomeModel::HomeModel()
    : HomeModel(StoreParts::shared())
{
}

HomeModel::HomeModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // The three row models must exist before the first refreshLists, which writes to them without
    // a null check. The connection is made first, so later derivedChanged signals rebuild the rows
    // without an explicit call.
    m_raceAgents = new RaceAgentsModel(this);
    m_teamStages = new TeamStagesModel(this);
    m_agentChoices = new AgentChoicesModel(this);
    connect(this, &HomeModel::derivedChanged, this, &HomeModel::refreshLists);
    refreshLists();
    m_popups = new ComposerPopups(this);
    m_plusMenu = new PlusMenuModel(this);
    // Created before takeDraft runs at the end of the constructor, because a draft that finds text
    // in the composer is handed to this object. Its replaced signal brings the held draft back to
    // useLinkDraft.
    m_linkQuestion = new LinkDraftQuestion(this);
    connect(m_linkQuestion, &LinkDraftQuestion::replaced, this, &HomeModel::useLinkDraft);
    connectStore();
    // A draft left for the home screen while it was away is taken now.
    takeDraft();
    // Comes after the draft on purpose: useLinkDraft replaces the whole prompt, while takeAttach
    // adds to what is there. The other way round, the attachment would already fill the composer
    // and the draft would be held as a question.
    takeAttach();
}

HomeModel::~HomeModel() = default;

// Each connection has this model as its context object, so Qt drops them when the model is
// destroyed and the captured pointer is not used afterwards. With an empty store nothing is
// connected.
void HomeModel::connectStore()
{
    const StoreParts &store = m_store;
    if (!store)
        return;
    // Several sources share one signal: whichever changes, the views read the derived values
    // again. Nothing is cached here apart from the rows that refreshLists builds.
    const auto derived = [this] { Q_EMIT derivedChanged(); };
    connect(store.catalog, &Catalog::projectsChanged, this, derived);
    connect(store.catalog, &Catalog::selectedProjectIDChanged, this, derived);
    connect(store.catalog, &Catalog::profilesChanged, this, derived);
    connect(store.catalog, &Catalog::maestroProfileIDChanged, this, derived);
    connect(store.live, &LiveState::creatingChanged, this, derived);
    connect(store.live, &LiveState::usageChanged, this, derived);
    connect(store.catalog, &Catalog::scheduledChanged, this, derived);
    connect(&SavedPromptLibrary::shared(), &SavedPromptLibrary::globalChanged, this, derived);
    connect(store.navigation, &Navigation::homeDraftChanged, this, &HomeModel::takeDraft);
    connect(store.navigation, &Navigation::homeAttachChanged, this, &HomeModel::takeAttach);
    connect(store.navigation, &Navigation::composerFocusWantedChanged, this, [this] {
        // The signal also comes when the wish is withdrawn, as takeFocusRequest does, so the flag
        // is read again and focus is asked for only while it is set.
        if (const StoreParts &s = m_store; s && s.navigation->composerFocusWanted())
            Q_EMIT focusRequested();
    });
}

// The clock set on this object wins, then the store's clock, then the system time in UTC.
// createRoutine computes the next run from this value, so replacing the clock moves routines too.
QDateTime HomeModel::now() const
{
    if (clock)
        return clock();
    if (const StoreParts &store = m_store)
        return store.clock->now();
    return QDateTime::currentDateTimeUtc();
}

// ---- State ----

void HomeModel::setPrompt(const QString &value)
{
    // Setting the same text again does nothing at all: a shown send error stays and the pop-up
    // highlight does not move.
    if (m_prompt == value)
        return;
    m_prompt = value;
    // A new text makes the last error out of date. Code that restores a prompt and reports an
    // error must therefore set the error after the prompt, as startSingle does.
    setSendError(QString());
    Q_EMIT promptChanged();
    setPopupIndex(0);
    // Runs after m_prompt is stored, because it reads the mentions from there, and before
    // derivedChanged, so that the final signal finds the agents already chosen.
    applyMentions();
    Q_EMIT derivedChanged();
}

void HomeModel::setMode(ComposeMode value)
{
    if (m_mode == value)
        return;
    m_mode = value;
    setSendError(QString());
    Q_EMIT modeChanged();
    // Defaults come first and mentions second: a race gets its default agents if it has fewer than
    // two, then agents named in the request take their place. prepare and applyMentions both emit
    // derivedChanged when they change something, so listeners may run more than once per switch.
    prepare(value);
    applyMentions();
    Q_EMIT derivedChanged();
}

void HomeModel::setModeText(const QString &raw)
{
    // An unknown mode text leaves the current mode as it is.
    if (const std::optional<ComposeMode> mode = ComposeModes::fromRaw(raw))
        setMode(*mode);
}

void HomeModel::setPlanFirst(bool value)
{
    if (m_planFirst == value)
        return;
    m_planFirst = value;
    Q_EMIT planFirstChanged();
    Q_EMIT derivedChanged();
}

void HomeModel::setProfileID(const std::optional<QUuid> &value)
{
    if (m_profileID == value)
        return;
    m_profileID = value;
    Q_EMIT profileIDChanged();
    Q_EMIT derivedChanged();
}

QString HomeModel::profileIDText() const
{
    return m_profileID ? IdText::of(*m_profileID) : QString();
}

void HomeModel::setProfileIDText(const QString &value)
{
    // Text that is not an id clears the choice, and directProfile then falls back to the first
    // enabled agent.
    setProfileID(idFromText(value));
}

void HomeModel::setRecipe(const std::optional<Recipe> &value)
{
    if (m_recipe == value)
        return;
    m_recipe = value;
    Q_EMIT recipeChanged();
    Q_EMIT derivedChanged();
}

void HomeModel::setRecipeID(const QString &id)
{
    setRecipe(Recipe::byId(id));
}

void HomeModel::setIssue(const std::optional<IssueRef> &value)
{
    if (m_issue == value)
        return;
    m_issue = value;
    Q_EMIT issueChanged();
}

QVariant HomeModel::issueValue() const
{
    // With no issue the result is an invalid QVariant, which QML sees as undefined, so a view can
    // test it directly.
    return m_issue ? QVariant::fromValue(*m_issue) : QVariant();
}

void HomeModel::setShowingIssues(bool value)
{
    if (m_showingIssues == value)
        return;
    m_showingIssues = value;
    Q_EMIT showingIssuesChanged();
}

void HomeModel::setHasGitHub(bool value)
{
    if (m_hasGitHub == value)
        return;
    m_hasGitHub = value;
    Q_EMIT hasGitHubChanged();
}

void HomeModel::setBranch(const QString &value)
{
    if (m_branch == value)
        return;
    m_branch = value;
    Q_EMIT branchChanged();
}

void HomeModel::setScheduledNote(const QString &value)
{
    if (m_scheduledNote == value)
        return;
    m_scheduledNote = value;
    Q_EMIT scheduledNoteChanged();
}

void HomeModel::setRaceIDs(const QList<QUuid> &value)
{
    if (m_raceIDs == value)
        return;
    m_raceIDs = value;
    Q_EMIT raceIDsChanged();
    Q_EMIT derivedChanged();
}

QStringList HomeModel::raceIDTexts() const
{
    return idTexts(m_raceIDs);
}

void HomeModel::setRaceIDTexts(const QStringList &value)
{
    setRaceIDs(idsFromTexts(value));
}

void HomeModel::setTeam(const std::optional<TeamRecipe> &value)
{
    if (m_team == value)
        return;
    m_team = value;
    Q_EMIT teamChanged();
    Q_EMIT derivedChanged();
}

QString HomeModel::teamID() const
{
    return m_team ? m_team->id : QString();
}

void HomeModel::setTeamID(const QString &id)
{
    // Changes the recipe alone and leaves the agents of the stages as they were. Until
    // setTeamProfiles gives one agent per stage, teamSummary is empty and canSend is false;
    // chooseTeam does both steps.
    setTeam(TeamRecipe::byId(id));
}

QString HomeModel::teamTitle() const
{
    return m_team ? m_team->title : QString();
}

void HomeModel::setTeamProfiles(const QList<QUuid> &value)
{
    if (m_teamProfiles == value)
        return;
    m_teamProfiles = value;
    Q_EMIT teamProfilesChanged();
    Q_EMIT derivedChanged();
}

QStringList HomeModel::teamProfileTexts() const
{
    return idTexts(m_teamProfiles);
}

void HomeModel::setTeamProfileTexts(const QStringList &value)
{
    setTeamProfiles(idsFromTexts(value));
}

void HomeModel::setPromptBeforeDictation(const QString &value)
{
    if (m_promptBeforeDictation == value)
        return;
    m_promptBeforeDictation = value;
    Q_EMIT promptBeforeDictationChanged();
}

void HomeModel::setPopupIndex(int value)
{
    if (m_popupIndex == value)
        return;
    m_popupIndex = value;
    Q_EMIT popupIndexChanged();
}

void HomeModel::setPopupClosedFor(const std::optional<QString> &value)
{
    if (m_popupClosedFor == value)
        return;
    m_popupClosedFor = value;
    Q_EMIT popupClosedForChanged();
}

QVariant HomeModel::popupClosedForValue() const
{
    return m_popupClosedFor ? QVariant(*m_popupClosedFor) : QVariant();
}

void HomeModel::setPopupClosedForValue(const QVariant &value)
{
    // Both undefined and null from QML mean no value. An empty text is different: it is stored as
    // a value of its own.
    if (!value.isValid() || value.isNull())
        setPopupClosedFor(std::nullopt);
    else
        setPopupClosedFor(value.toString());
}

void HomeModel::setShowingRoutineSetup(bool value)
{
    if (m_showingRoutineSetup == value)
        return;
    m_showingRoutineSetup = value;
    Q_EMIT showingRoutineSetupChanged();
}

void HomeModel::setIntroShown(int value)
{
    // Clamped before the comparison, so a value out of range is compared as what would be stored:
    // setting 5 while 3 is held emits nothing.
    value = std::clamp(value, 0, 3);
    if (m_introShown == value)
        return;
    m_introShown = value;
    Q_EMIT introShownChanged();
}

void HomeModel::setDictating(bool value)
{
    if (m_dictating == value)
        return;
    m_dictating = value;
    Q_EMIT dictatingChanged();
}

void HomeModel::setSendError(const QString &value)
{
    if (m_sendError == value)
        return;
    m_sendError = value;
    Q_EMIT sendErrorChanged();
}

// ---- Derived ----

std::optional<Project> HomeModel::project() const
{
    const StoreParts &store = m_store;
    if (!store)
        return std::nullopt;
    // A selected project that is closed does not count. The first open project stands in for it,
    // so the composer can work with a project other than the selected one.
    if (const std::optional<Project> current = store.catalog->currentProject(); current && !current->isClosed())
        return current;
    const QList<Project> open = ProjectLifecycle::openProjects(*store.store());
    if (!open.isEmpty())
        return open.first();
    return std::nullopt;
}

QVariant HomeModel::projectValue() const
{
    const std::optional<Project> p = project();
    return p ? QVariant::fromValue(*p) : QVariant();
}

QString HomeModel::projectIDText() const
{
    const std::optional<Project> p = project();
    return p ? IdText::of(p->id) : QString();
}

QString HomeModel::projectName() const
{
    const std::optional<Project> p = project();
    return p ? p->name : QString();
}

std::optional<AgentProfile> HomeModel::directProfile() const
{
    const StoreParts &store = m_store;
    if (!store)
        return std::nullopt;
    // An agent chosen by id is returned even if it is disabled; the enabled test applies to the
    // fallback below. An id whose agent was removed also ends in the fallback, while m_profileID
    // itself stays unchanged.
    if (m_profileID) {
        if (std::optional<AgentProfile> chosen = store.catalog->profile(*m_profileID))
            return chosen;
    }
    for (const AgentProfile &p : store.catalog->profiles()) {
        if (p.enabled)
            return p;
    }
    return std::nullopt;
}

QVariant HomeModel::directProfileValue() const
{
    const std::optional<AgentProfile> p = directProfile();
    return p ? QVariant::fromValue(*p) : QVariant();
}

QString HomeModel::directProfileIDText() const
{
    const std::optional<AgentProfile> p = directProfile();
    return p ? IdText::of(p->id) : QString();
}

bool HomeModel::racing() const
{
    // Counts chosen ids without asking whether their agents still exist. That is settled in send,
    // where createRace gets the agents actually found.
    return m_mode == ComposeMode::race && m_raceIDs.size() > 1;
}

QString HomeModel::expandedPrompt() const
{
    const std::optional<Project> p = project();
    // The prompts of the current project and the global ones are looked up together, so the same
    // shortcut can expand differently after a project change. With no project, the global ones
    // remain.
    const QList<SavedPrompt> prompts =
        SavedPrompts::all(p ? p->savedPrompts : std::nullopt, SavedPromptLibrary::shared().global());
    return SavedPrompts::expandIfShortcut(m_prompt, prompts);
}

// The text a send or a schedule carries, before the recipe is applied. Maestro and team mode keep
// the mentions in it; single and race drop the leading ones, since there they have already chosen
// the agents.
QString HomeModel::outgoing() const
{
    const QString text = TextRules::trimmed(expandedPrompt());
    if (m_mode != ComposeMode::single && m_mode != ComposeMode::race)
        return text;
    const StoreParts &store = m_store;
    if (!store)
        return text;
    // Mentions are resolved from the text as typed, not from the expanded one, which matches what
    // applyMentions used to choose the agents. The matches are then cut from the front of the
    // expanded text.
    const Mentions::Resolution r = Mentions::resolve(m_prompt, store.catalog->profiles());
    return Mentions::stripLeading(text, r.matched);
}

std::optional<QString> HomeModel::teamSummary() const
{
    const StoreParts &store = m_store;
    // There must be exactly one agent per stage. This also keeps the at(i) below in range, and
    // canSend uses the empty result to block a half-chosen team.
    if (!m_team || !store || m_teamProfiles.size() != m_team->stages.size())
        return std::nullopt;
    QStringList parts;
    for (qsizetype i = 0; i < m_team->stages.size(); ++i) {
        const std::optional<AgentProfile> p = store.catalog->profile(m_teamProfiles.at(i));
        // A removed agent shows as a question mark and the summary still exists, so canSend stays
        // true and send is the one that refuses. With stages plan and review and the second agent
        // gone, the text reads "A plan → ? review".
        parts.append((p ? p->name : QStringLiteral("?")) + QLatin1Char(' ') + m_team->stages.at(i).role);
    }
    return parts.join(QStringLiteral(" → "));
}

std::optional<QString> HomeModel::modeLine() const
{
    // The line under the composer. Maestro mode has none, single mode has one for plan-first, and
    // race mode tells apart three cases: enough agents picked, enough agents to pick from, and too
    // few registered.
    switch (m_mode) {
    case ComposeMode::maestro:
        return std::nullopt;
    case ComposeMode::single: {
        if (!m_planFirst)
            return std::nullopt;
        const std::optional<AgentProfile> p = directProfile();
        return p ? planFirstLine(p->kind) : std::nullopt;
    }
    case ComposeMode::race: {
        if (racing())
            return QStringLiteral("Cada um trabalha na sua cópia; quando todos terminarem, você compara e fica com um.");
        const StoreParts &store = m_store;
        if (store && Mentions::callable(store.catalog->profiles()).size() > 1)
            return QStringLiteral("Disputa: escolha 2 ou 3 agentes pro mesmo pedido.");
        return QStringLiteral("Disputa: cadastre pelo menos 2 agentes em Agentes e contas.");
    }
    case ComposeMode::team: {
        if (const std::optional<QString> summary = teamSummary())
            return QStringLiteral("Equipe: ") + *summary;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool HomeModel::canSend() const
{
    // These conditions hold for all modes: a store, text that is not just blanks, an open project,
    // and no creation already running. The switch then adds what each mode needs to have an agent.
    const StoreParts &store = m_store;
    if (!store || TextRules::trimmed(m_prompt).isEmpty() || !project() || store.live->creating())
        return false;
    switch (m_mode) {
    case ComposeMode::maestro: return store.catalog->maestroProfile().has_value();
    case ComposeMode::single: return directProfile().has_value();
    case ComposeMode::race: return racing();
    case ComposeMode::team: return teamSummary().has_value();
    }
    return false;
}

bool HomeModel::canSchedule() const
{
    // A race or a team cannot be scheduled: the schedule records take one optional agent and a
    // maestro flag, with no place for a list of agents or stages.
    return canSend() && m_mode != ComposeMode::race && m_mode != ComposeMode::team;
}

QString HomeModel::placeholder() const
{
    return ComposeModes::placeholder(m_mode, m_raceIDs.size());
}

std::optional<AgentProfile> HomeModel::scheduleProfile() const
{
    if (m_mode == ComposeMode::maestro) {
        const StoreParts &store = m_store;
        return store ? store.catalog->maestroProfile() : std::nullopt;
    }
    return directProfile();
}

// ---- Operations ----

void HomeModel::prepare(ComposeMode next)
{
    const StoreParts &store = m_store;
    if (!store)
        return;
    if (next == ComposeMode::team) {
        // A team already chosen is kept, so leaving team mode and coming back does not undo the
        // picks.
        if (m_team)
            return;
        const TeamRecipe first = TeamRecipe::all().first();
        // Between these two calls the stages and the agents can differ in number, and setTeam
        // already emits derivedChanged. refreshLists and teamSummary both allow for that moment.
        setTeam(first);
        setTeamProfiles(TeamStarts::defaultTeam(*store.store(), first.stages));
    } else if (next == ComposeMode::race) {
        // Two or more picks are kept; none or a single one is replaced by the default race.
        if (m_raceIDs.size() > 1)
            return;
        setRaceIDs(ComposeModes::defaultRace(store.catalog->profiles()));
    }
}

void HomeModel::prepare(const QString &raw)
{
    if (const std::optional<ComposeMode> mode = ComposeModes::fromRaw(raw))
        prepare(*mode);
}

// Lets the request choose the agents. It acts in race and single mode and only ever sets a choice:
// when a mention is deleted from the text, the agent it picked stays picked.
void HomeModel::applyMentions()
{
    const StoreParts &store = m_store;
    if (!store)
        return;
    if (m_mode == ComposeMode::race) {
        const std::optional<QList<QUuid>> ids = Mentions::race(m_prompt, store.catalog->profiles());
        if (ids && *ids != m_raceIDs)
            setRaceIDs(*ids);
    } else if (m_mode == ComposeMode::single) {
        const Mentions::Resolution r = Mentions::resolve(m_prompt, store.catalog->profiles());
        // Needs one clear agent. A request that names two agents, or holds a handle that fits
        // several accounts, leaves the current choice alone, as does a mention of the agent
        // already chosen.
        if (r.profiles.size() == 1 && r.ambiguous.isEmpty() && r.profiles.first().id != m_profileID)
            setProfileID(r.profiles.first().id);
    }
}

// Sends the request in the current mode. A false result means nothing was sent and the text is
// still in the composer; on true the composer has been emptied. A single task is the exception:
// its creation goes on after the return, and a failure there brings the request back.
bool HomeModel::send()
{
    const StoreParts &store = m_store;
    if (!store || !canSend())
        return false;
    const std::optional<Project> target = project();
    if (!target) {
        setSendError(QStringLiteral("Nenhum projeto aberto: abra um projeto e envie de novo."));
        return false;
    }
    // Dictation is told to stop before the text is read below. Both the callback, if set, and the
    // signal are used.
    if (m_dictating) {
        if (stopDictation)
            stopDictation();
        Q_EMIT dictationStopRequested();
    }
    // Built before anything is cleared, because outgoing and the recipe both depend on state that
    // the end of this method resets.
    const QString text = Recipe::apply(m_recipe, outgoing());
    std::function<void()> startSingleAfter;

    if (racing()) {
        // Looks the agents up in the order they were picked and leaves out ids that no longer
        // match one. Three picks with one removed give createRace two agents.
        QList<AgentProfile> chosen;
        for (const QUuid &id : std::as_const(m_raceIDs)) {
            for (const AgentProfile &p : store.catalog->profiles()) {
                if (p.id == id) {
                    chosen.append(p);
                    break;
                }
            }
        }
        if (!TeamStarts::createRace(*store.store(), target->id, text, chosen)) {
            // Keep the request: the chosen agents are gone.
            setSendError(QStringLiteral("A disputa precisa de pelo menos 2 agentes que ainda existam: escolha os "
                                        "agentes de novo e envie."));
            return false;
        }
    } else if (m_mode == ComposeMode::team && m_team) {
        // A stage whose agent went away would stop the pipeline there
        // without a word: refuse before anything starts.
        const bool everyAgentThere = std::all_of(m_teamProfiles.cbegin(), m_teamProfiles.cend(),
                                                 [&](const QUuid &id) { return store.catalog->profile(id).has_value(); });
        if (!everyAgentThere || !TeamStarts::startPipeline(*store.store(), target->id, text, *m_team, m_teamProfiles)) {
            setSendError(QStringLiteral("Um agente da equipe não existe mais: escolha os agentes das etapas de novo "
                                        "e envie."));
            return false;
        }
    } else {
        // Copied before it is cleared, since the hand-off, the task title and the restore after a
        // failure all need it.
        const std::optional<IssueRef> attached = m_issue;
        setIssue(std::nullopt);
        if (m_mode == ComposeMode::maestro) {
            MaestroHandOff::sendToMaestro(*store.store(), target->id, text, attached);
        } else {
            const std::optional<AgentProfile> p = directProfile();
            // The title comes from the issue if there is one, as "#42 Fix login" for number 42,
            // otherwise from the text.
            const QString title = attached ? QStringLiteral("#") + QString::number(attached->number)
                    + QLatin1Char(' ') + attached->title
                                           : HookEvents::title(text);
            // The switch for plan-first can still be on from an earlier agent, so it is dropped
            // here for a shell agent and when there is no agent.
            const bool plan = m_planFirst && p && p->kind != AgentKind::shell;
            // Started once the composer is empty, so that a failure known at
            // once still finds it empty and gives the request back.
            startSingleAfter = [=, this, typed = m_prompt, recipe = m_recipe] {
                // The typed text and the recipe go along as they were in the composer, not the
                // expanded text, so a request that comes back has its shortcut and mentions again.
                startSingle(target->id, title, p, text, attached, plan, typed, recipe);
            };
        }
    }
    Q_EMIT sent(text);
    if (Choreo *choreo = Choreo::shared())
        choreo->send(text);
    setRecipe(std::nullopt);
    setPrompt(QString());
    // Must come before the task starts: startSingle can fail before it first suspends, and
    // clearing afterwards would wipe the error it had just set.
    setSendError(QString());
    if (startSingleAfter)
        startSingleAfter();
    return true;
}

// A coroutine that outlives the call to send, so its arguments are taken by value: references to
// locals of send would dangle after the first suspension.
QCoro::Task<void> HomeModel::startSingle(QUuid projectID, QString title, std::optional<AgentProfile> profile,
                                         QString text, std::optional<IssueRef> issue, bool planFirst, QString typed,
                                         std::optional<Recipe> recipe)
{
    // The model can be destroyed while the task is being created. After the co_await everything
    // goes through this guarded pointer, and the store parts are a copy held by the coroutine.
    QPointer<HomeModel> self(this);
    StoreParts store(m_store);
    if (!store)
        co_return;
    const TaskCreation::Started started =
        co_await TaskCreation::startTask(store.store(), projectID, title, profile,
                                         profile ? profile->kind : AgentKind::claude, text, issue, planFirst);
    // A queued task counts as accepted just like a created one, so in both cases the composer
    // stays empty.
    if (!self || started.task || started.queued)
        co_return;
    // The store has told what went wrong; the request itself is not lost
    // unless the user has started another one meanwhile.
    if (!self->m_prompt.isEmpty())
        co_return;
    // The prompt goes back first, because setPrompt clears the send error that is set last. It
    // also applies the mentions again, as if the text had just been typed.
    self->setPrompt(typed);
    self->setRecipe(recipe);
    // An issue attached since the send is kept rather than replaced by the old one.
    if (!self->m_issue)
        self->setIssue(issue);
    self->setSendError(QStringLiteral("A tarefa não foi criada e o pedido voltou pra cá: veja o aviso e envie de "
                                      "novo."));
}

void HomeModel::scheduleSend(const Schedule::Option &option)
{
    const StoreParts &store = m_store;
    if (!store || !canSchedule())
        return;
    const std::optional<Project> target = project();
    if (!target)
        return;
    setIssue(std::nullopt);
    // The text is built before the prompt and the recipe are cleared below. The schedule receives
    // text, project and agent but no issue, so the attached issue is let go.
    const QString text = Recipe::apply(m_recipe, outgoing());
    const std::optional<AgentProfile> p = directProfile();
    ScheduleRecords::schedule(*store.store(), text, target->id, m_mode == ComposeMode::maestro,
                              p ? std::optional<QUuid>(p->id) : std::nullopt, option.date, option.label);
    setPrompt(QString());
    setRecipe(std::nullopt);
    flash(QStringLiteral("Agendado: ") + option.label);
}

bool HomeModel::createRoutine(const RepeatRule &rule)
{
    const StoreParts &store = m_store;
    if (!store || !canSchedule())
        return false;
    const std::optional<Project> target = project();
    if (!target)
        return false;
    const QString text = Recipe::apply(m_recipe, outgoing());
    const std::optional<AgentProfile> p = directProfile();
    const std::optional<QDateTime> next =
        ScheduleRecords::scheduleRoutine(*store.store(), text, target->id, m_mode == ComposeMode::maestro,
                                         p ? std::optional<QUuid>(p->id) : std::nullopt, rule, now());
    // The composer is cleared only once the routine has a next date. On failure the prompt, recipe
    // and issue all stay for another try.
    if (!next)
        return false;
    setIssue(std::nullopt);
    setPrompt(QString());
    setRecipe(std::nullopt);
    flash(QStringLiteral("Rotina criada: ") + rule.label());
    return true;
}

void HomeModel::flash(const QString &text)
{
    // The timer below has this model as its context, so it does not fire into a destroyed object.
    setScheduledNote(text);
    // Each note is cleared three seconds after its own call, whatever note
    // is shown by then.
    QTimer::singleShot(3000, this, [this] { setScheduledNote(QString()); });
}

void HomeModel::insertAt()
{
    QString text = m_prompt;
    // A space goes in unless the text is empty or already ends in a space or line break, so the
    // at-sign starts a new word: "fix this" becomes "fix this @".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char(' ');
    text += QLatin1Char('@');
    setPrompt(text);
    setPopupClosedFor(std::nullopt);
}

// Takes the draft out of Navigation once: it is copied, cleared there, and then used or held. If
// clearing it signals a change, the second call ends at the check for an empty draft.
void HomeModel::takeDraft()
{
    const StoreParts &store = m_store;
    if (!store || !store.navigation->homeDraft())
        return;
    LinkDraftQuestion::Draft draft;
    draft.text = *store.navigation->homeDraft();
    // A link that asked to send chose the project and the agent: the draft
    // goes that way, and the person sends it.
    LinkIntake &links = LinkIntake::of(*store.store());
    if (const std::optional<QUuid> project = links.homeDraftProject()) {
        // The agent is read only together with a project; a draft without one carries just its
        // text. The names are looked up here so that the draft can be described without the
        // catalog.
        draft.project = project;
        draft.agent = links.homeDraftAgent();
        if (const std::optional<Project> chosen = store.catalog->project(*project))
            draft.projectName = chosen->name;
        for (const AgentProfile &profile : store.catalog->profiles()) {
            if (draft.agent && profile.id == *draft.agent)
                draft.agentName = profile.name;
        }
        // Cleared along with the draft, so that a later draft without a project of its own does
        // not inherit this choice.
        links.setHomeDraftChoice(std::nullopt, std::nullopt);
    }
    store.navigation->setHomeDraft(std::nullopt);
    // What the person is writing is theirs: a link only fills an empty
    // composer, and otherwise asks first.
    if (TextRules::trimmed(m_prompt).isEmpty())
        useLinkDraft(draft);
    else
        m_linkQuestion->hold(draft);
}

// Puts a draft into the composer, replacing the text there. Reached directly when the composer is
// blank, or through the link question's replaced signal. Nothing is sent.
void HomeModel::useLinkDraft(const LinkDraftQuestion::Draft &draft)
{
    const StoreParts &store = m_store;
    if (store && draft.project) {
        store.catalog->setSelectedProjectID(draft.project);
        if (draft.agent) {
            // Mode first, then agent: setMode applies the mentions of the old prompt, which could
            // otherwise overwrite the agent given by the draft.
            setMode(ComposeMode::single);
            setProfileID(draft.agent);
        } else {
            setMode(ComposeMode::maestro);
        }
    }
    // Set last, so the mentions in the new text are resolved in the mode the draft asked for
    // rather than in the previous one.
    setPrompt(draft.text);
}

// True once per request: reading it also withdraws it, so a second caller gets false and the
// composer does not take the focus twice.
bool HomeModel::takeFocusRequest()
{
    const StoreParts &store = m_store;
    if (!store || !store.navigation->composerFocusWanted())
        return false;
    store.navigation->setComposerFocusWanted(false);
    return true;
}

void HomeModel::takeAttach()
{
    const StoreParts &store = m_store;
    if (!store || !store.navigation->homeAttach())
        return;
    // A copy, because the value in Navigation is reset after the prompt has been extended.
    const QString attachment = *store.navigation->homeAttach();
    setPrompt(FileDrop::appending(attachment, m_prompt));
    store.navigation->setHomeAttach(std::nullopt);
}

void HomeModel::attachIssue(qint64 number, const QString &title, const QString &url, const QString &body)
{
    // Issue texts come from anyone who may file one: kept as plain text.
    IssueRef ref;
    ref.number = number;
    ref.title = GitHub::plainText(title, false);
    ref.url = GitHub::plainText(url, false);
    setIssue(ref);
    GitHub::Issue picked;
    picked.number = number;
    picked.title = title;
    picked.url = url;
    picked.body = body;
    // Replaces what was typed with a request built from the issue, body included. The attached
    // reference keeps just the number, title and address.
    setPrompt(GitHub::prompt(picked));
}

void HomeModel::clearIssue()
{
    setIssue(std::nullopt);
}

void HomeModel::pickSuggestion(const QString &text)
{
    setPrompt(text);
    setPopupClosedFor(std::nullopt);
}

void HomeModel::chooseTeam(const QString &recipeID)
{
    const std::optional<TeamRecipe> recipe = TeamRecipe::byId(recipeID);
    const StoreParts &store = m_store;
    if (!recipe || !store)
        return;
    // Picking a recipe always resets the agents to that recipe's defaults, even when the same
    // recipe is picked again, because the old list belongs to the old stages.
    setTeam(recipe);
    setTeamProfiles(TeamStarts::defaultTeam(*store.store(), recipe->stages));
}

void HomeModel::setTeamProfile(int stage, const QString &profileID)
{
    const std::optional<QUuid> id = idFromText(profileID);
    // With three stages, 0 to 2 are accepted. The list must already have one agent per stage,
    // otherwise an index could point at the wrong stage or past the end.
    if (!id || !m_team || m_teamProfiles.size() != m_team->stages.size() || stage < 0
        || stage >= m_teamProfiles.size())
        return;
    QList<QUuid> list = m_teamProfiles;
    list[stage] = *id;
    setTeamProfiles(list);
}

void HomeModel::toggleRaceProfile(const QString &profileID)
{
    const std::optional<QUuid> id = idFromText(profileID);
    if (!id)
        return;
    // Works on a copy, so that setRaceIDs can compare old and new and signals just a real change.
    // With A, B and C picked, toggling B leaves A and C, while toggling a fourth agent changes
    // nothing: three is the limit here.
    QList<QUuid> list = m_raceIDs;
    if (list.contains(*id))
        list.removeAll(*id);
    else if (list.size() < 3)
        list.append(*id);
    setRaceIDs(list);
}

QString HomeModel::raceText() const
{
    // One pick is not a race yet, so the button still asks to choose. Removed agents are left out
    // of the joined names.
    if (!racing())
        return QStringLiteral("Escolher agentes");
    QStringList names;
    const StoreParts &store = m_store;
    for (const QUuid &id : m_raceIDs) {
        if (const std::optional<AgentProfile> p = store ? store.catalog->profile(id) : std::nullopt)
            names.append(p->name);
    }
    return names.join(QStringLiteral(" × "));
}

bool HomeModel::planToggleShown() const
{
    const std::optional<AgentProfile> p = directProfile();
    // Hidden for a shell agent alone; with no agent at all the switch stays visible.
    return !p || p->kind != AgentKind::shell;
}

QString HomeModel::planFirstHelp() const
{
    const std::optional<AgentProfile> p = directProfile();
    return PlanFirst::help(p ? std::optional<AgentKind>(p->kind) : std::nullopt);
}

bool HomeModel::createRoutine(const QVariant &rule)
{
    // canConvert also accepts types that merely convert to a rule, so the exact type is checked as
    // well. Anything else, such as a plain object from QML, is read as JSON, and a value that does
    // not parse returns false.
    if (rule.canConvert<RepeatRule>() && rule.metaType() == QMetaType::fromType<RepeatRule>())
        return createRoutine(rule.value<RepeatRule>());
    const std::optional<RepeatRule> parsed = RepeatRule::fromJson(QJsonValue::fromVariant(rule));
    return parsed ? createRoutine(*parsed) : false;
}

// Rebuilds the rows of the race, agent-choice and stage lists from the current state. It runs on
// every derivedChanged, so it must not call a setter that emits that signal, or it would call
// itself again.
void HomeModel::refreshLists()
{
    const StoreParts &store = m_store;
    const QList<AgentProfile> profiles = store ? store.catalog->profiles() : QList<AgentProfile>();
    const auto find = [&](const QUuid &id) -> std::optional<AgentProfile> {
        for (const AgentProfile &p : profiles) {
            if (p.id == id)
                return p;
        }
        return std::nullopt;
    };

    QList<KeyedRowsModel::Row> race;
    // Rows follow the order of the picks. An agent that was removed has no row, though its id
    // stays in m_raceIDs.
    for (const QUuid &id : std::as_const(m_raceIDs)) {
        if (const std::optional<AgentProfile> p = find(id))
            race.append({p->id, {IdText::of(p->id), p->name, rawText(p->kind)}});
    }
    m_raceAgents->setRows(race);

    QList<KeyedRowsModel::Row> choices;
    // Callable agents are listed whether picked or not; the last value marks those in the race.
    for (const AgentProfile &p : Mentions::callable(profiles))
        choices.append({p.id, {IdText::of(p.id), p.name, rawText(p.kind), m_raceIDs.contains(p.id)}});
    m_agentChoices->setRows(choices);

    QList<KeyedRowsModel::Row> stages;
    if (m_team) {
        for (qsizetype i = 0; i < m_team->stages.size(); ++i) {
            const QString role = m_team->stages.at(i).role;
            // The agent list can be shorter than the stages while a team is being changed, so the
            // index is checked and the stage still gets a row, with a question mark for the name.
            const std::optional<QUuid> id = i < m_teamProfiles.size() ? std::optional<QUuid>(m_teamProfiles.at(i))
                                                                      : std::nullopt;
            const std::optional<AgentProfile> p = id && store ? store.catalog->profile(*id) : std::nullopt;
            const QString name = p ? p->name : QStringLiteral("?");
            // The key is the position and not the agent, since one agent may hold two stages and
            // its id would then appear twice. The last value counts from one: stage 0 with role
            // review and agent A reads "1. review: A".
            stages.append({KeyedRowsModel::keyOf(QString::number(i)),
                           {int(i), role, id ? IdText::of(*id) : QString(), name, p ? rawText(p->kind) : QString(),
                            QString::number(i + 1) + QStringLiteral(". ") + role + QStringLiteral(": ") + name}});
        }
    }
    m_teamStages->setRows(stages);
}
