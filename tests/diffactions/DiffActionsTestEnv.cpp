/*
 * Builds a store around a real task copy, adds steps to it and waits for its jobs. The task is
 * read back from the store, so each snapshot starts from the turns recorded before it.
 */
#include "diffactions/DiffActionsTestEnv.h"

#include "Steps/Snapshots.h"

namespace DiffActionsTest {

StoreWithCopy StoreWithCopy::make()
{
    StoreWithCopy s;
    s.store = std::make_unique<AppStore>();
    s.copy = StepsTest::TaskCopy::make();
    Project project;
    project.path = s.copy.repo->path();
    project.name = QStringLiteral("projeto");
    s.store->catalog().setProjects({project});
    s.copy.task.projectID = project.id;
    s.store->setTasks({s.copy.task});
    return s;
}

Turn StoreWithCopy::agentStep(const QString &prompt)
{
    const std::optional<Turn> turn = Snapshots::take(task(), TurnKind::agent, prompt, std::nullopt, true);
    if (!turn)
        throw std::runtime_error("no step was taken");
    // Snapshots::take gets no store, so without this update turns() would not show the step.
    store->update(id(), [&](TaskItem &t) { t.turns.append(*turn); });
    return *turn;
}

void StoreWithCopy::settle() const
{
    if (!QTest::qWaitFor([&] { return !store->chain()->busy() && store->live().busy().isEmpty(); }, 60000))
        throw std::runtime_error("the store's jobs never finished");
}

} // namespace DiffActionsTest
