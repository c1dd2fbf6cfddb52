/*
 * Turns one request into tasks for several agents. createRace and startPipeline check their input
 * and raise the `creating` flag, then hand over to a coroutine that makes the tasks, reports
 * failures and lowers the flag again. A race makes its tasks one after another; a pipeline makes
 * just its first task here and stores the whole pipeline on it. stagePrompt words the request for
 * whichever stage the pipeline's index points at.
 */
#include "Team/TeamStarts.h"

#include "Attention/HookEvents.h"
#include "Lifecycle/TaskCreation.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QPointer>

namespace TeamStarts {

namespace {

// The arguments other than the store are taken by value because the coroutine outlives the call
// that started it. The store can be destroyed while a task is being made, so it is held in a
// QPointer and tested again after every co_await.
QCoro::Task<void> makeRace(AppStore *storePtr, Project project, QString prompt, QList<AgentProfile> profiles,
                           QUuid raceID)
{
    QPointer<AppStore> store(storePtr);
    const QString base = HookEvents::title(prompt);
    std::optional<QUuid> first;
    for (const AgentProfile &profile : profiles) {
        if (!store)
            co_return;
        std::optional<TaskItem> made;
        std::exception_ptr failure;
        try {
            made = co_await TaskCreation::makeTask(store.data(), project, base + QStringLiteral(" · ") + profile.name,
                                                   profile.kind, profile, prompt, std::nullopt, std::nullopt, false,
                                                   true);
        } catch (...) {
            // The exception is kept and handled below, once the store is known to be alive. One
            // agent's failure therefore doesn't end the loop.
            failure = std::current_exception();
        }
        if (!store)
            co_return;
        if (made) {
            store->update(made->id, [&](TaskItem &t) { t.raceID = raceID; });
            if (!first)
                first = made->id;
        } else {
            store->navigation().reportError(QStringLiteral("Não deu pra criar a tarefa de ") + profile.name
                                   + QStringLiteral(".\n\n") + TaskCreation::describe(failure));
        }
    }
    if (!store)
        co_return;
    store->save();
    store->catalog().setSelectedProjectID(project.id);
    // Opens the first task that was made, which need not be the first profile's. If every one
    // failed, nothing is opened but the flag is still lowered.
    if (first)
        store->open(*first);
    store->live().setCreating(false);
}

// Needs a pipeline with at least one stage, since the title reads stages.first(); startPipeline
// ensures it.
QCoro::Task<void> makeFirstStage(AppStore *storePtr, Project project, AgentProfile profile, Pipeline pipeline)
{
    QPointer<AppStore> store(storePtr);
    const QString title = HookEvents::title(pipeline.request) + QStringLiteral(" · ") + pipeline.stages.first().role;
    std::optional<TaskItem> made;
    std::exception_ptr failure;
    try {
        made = co_await TaskCreation::makeTask(store.data(), project, title, profile.kind, profile,
                                               stagePrompt(pipeline, std::nullopt), std::nullopt, std::nullopt,
                                               false, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!store)
        co_return;
    if (made) {
        store->update(made->id, [&](TaskItem &t) { t.pipeline = pipeline; });
        store->save();
        store->catalog().setSelectedProjectID(project.id);
        store->open(made->id);
    } else {
        store->navigation().reportError(QStringLiteral("Não deu pra começar a equipe.\n\n") + TaskCreation::describe(failure));
    }
    store->live().setCreating(false);
}

} // namespace

QList<QUuid> defaultTeam(const QList<AgentProfile> &profiles, const QList<TeamRecipe::Stage> &stages)
{
    QList<AgentProfile> candidates;
    for (const AgentProfile &p : profiles) {
        if (p.enabled && p.kind != AgentKind::shell)
            candidates.append(p);
    }
    QList<QUuid> ids;
    if (candidates.isEmpty())
        return ids;
    for (const TeamRecipe::Stage &stage : stages) {
        // Falls back to the first candidate when no kind matches. One profile may serve several
        // stages: with candidates A (kind Y) and B (kind X), stages preferring X, Y, X give B, A,
        // B.
        const AgentProfile *pick = &candidates.first();
        for (const AgentProfile &c : candidates) {
            if (c.kind == stage.prefers) {
                pick = &c;
                break;
            }
        }
        ids.append(pick->id);
    }
    return ids;
}

QList<QUuid> defaultTeam(const AppStore &store, const QList<TeamRecipe::Stage> &stages)
{
    return defaultTeam(store.catalog().profiles(), stages);
}

bool createRace(AppStore &store, const QUuid &projectID, const QString &prompt, const QList<AgentProfile> &profiles)
{
    const std::optional<Project> project = store.project(projectID);
    if (!project || profiles.size() < 2)
        return false;
    // Raised before the coroutine starts, because it runs at once up to its first suspension and
    // lowers the flag itself when done; the reverse order could leave the flag up.
    store.live().setCreating(true);
    makeRace(&store, *project, prompt, profiles, QUuid::createUuid());
    return true;
}

bool startPipeline(AppStore &store, const QUuid &projectID, const QString &prompt, const TeamRecipe &recipe,
                   const QList<QUuid> &profileIDs)
{
    const std::optional<Project> project = store.project(projectID);
    if (!project || recipe.stages.isEmpty() || profileIDs.size() != recipe.stages.size())
        return false;
    // Just the first id is looked up here; the later ones go into the pipeline as given.
    const std::optional<AgentProfile> first = store.profile(profileIDs.first());
    if (!first)
        return false;
    Pipeline pipeline;
    for (qsizetype i = 0; i < recipe.stages.size(); ++i) {
        PipelineStage stage;
        stage.profileID = profileIDs.at(i);
        stage.role = recipe.stages.at(i).role;
        stage.instruction = recipe.stages.at(i).instruction;
        pipeline.stages.append(stage);
    }
    pipeline.index = 0;
    pipeline.request = prompt;
    store.live().setCreating(true);
    makeFirstStage(&store, *project, *first, pipeline);
    return true;
}

QString stagePrompt(const Pipeline &pipeline, const std::optional<QString> &previous)
{
    // Without a current stage the request goes out unadorned.
    const std::optional<PipelineStage> stage = pipeline.currentStage();
    if (!stage)
        return pipeline.request;
    // The index counts from zero, the heading from one: index 1 of 3 stages reads "[Etapa 2 de 3 ·
    // …]", quotes the reply of stage 0 and, as 1 < 2, ends with the request for a summary. Index 2
    // leaves that ending out.
    const qint64 k = pipeline.index;
    const qint64 n = pipeline.stages.size();
    QString text = QStringLiteral("[Etapa ") + QString::number(k + 1) + QStringLiteral(" de ") + QString::number(n)
        + QStringLiteral(" · ") + stage->role + QStringLiteral("] ") + stage->instruction
        + QStringLiteral("\n\nPedido: ") + pipeline.request;
    // A reply of nothing but whitespace counts as none. The k > 0 test below also keeps at(k - 1)
    // in range.
    const QString reply = previous ? TextRules::trimmed(*previous) : QString();
    if (k > 0 && !reply.isEmpty()) {
        text += QStringLiteral("\n\nO que a etapa anterior (") + pipeline.stages.at(k - 1).role
            + QStringLiteral(") respondeu:\n") + TextRules::firstCharacters(reply, 3000);
    }
    if (k < n - 1)
        text += QStringLiteral("\n\n(Quando terminar, resuma o que fez: o Varnel passa a sua resposta pra próxima "
                               "etapa.)");
    return text;
}

} // namespace TeamStarts
