/*
 * Decides which of the tests box's states applies to a step and keeps the values drawn for it.
 * Changes to the ids, the task, the set of running tests or the projects all go through refresh(),
 * which works out a whole new set of values, compares it with the stored one and emits changed()
 * once if they differ. The actions pass ids to the store's side and leave the stored values alone;
 * what they cause comes back through those same signals.
 */
#include "TestsBoxModel.h"

#include "StepBoxTexts.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Projects/ProjectTools.h"
#include "Steps/TestRuns.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

TestsBoxModel::TestsBoxModel(QObject *parent)
    : QObject(parent)
{
    m_ref.follow(this, [this] { refresh(); });
    if (const StoreParts &store = StoreParts::shared()) {
        connect(store.live, &LiveState::testingChanged, this, &TestsBoxModel::refresh);
        connect(store.catalog, &Catalog::projectsChanged, this, &TestsBoxModel::refresh);
    }
}

void TestsBoxModel::setTaskId(const QString &id)
{
    if (!m_ref.setTaskId(id))
        return;
    Q_EMIT idsChanged();
    refresh();
}

void TestsBoxModel::setTurnId(const QString &id)
{
    if (!m_ref.setTurnId(id))
        return;
    Q_EMIT idsChanged();
    refresh();
}

void TestsBoxModel::refresh()
{
    const StoreParts &store = StoreParts::shared();
    const std::optional<TaskItem> task = m_ref.task();
    std::optional<Turn> turn = m_ref.turn();
    const bool latest = task && turn && StepRef::isLatest(*task, *turn);
    // Runs are tracked by task, not by step, so this is true for every step of a task under test.
    // The "running" state below therefore also asks for the latest step.
    const bool running = task && store && store.live->testing().contains(task->id);
    std::optional<QUuid> projectID;
    QString state;
    QString command;
    // A stored result wins over a run in progress. When a step with a result is tested again, the
    // state stays "result" and only m_running turns true, so the old result remains readable
    // meanwhile.
    if (turn && turn->tests) {
        state = QStringLiteral("result");
    } else if (turn && running && latest) {
        state = QStringLiteral("running");
    } else if (turn && latest && turn->files > 0 && store) {
        // `latest` can only be true when the task was found, so dereferencing `task` needs no
        // check of its own.
        if (const std::optional<Project> project = store.catalog->project(task->projectID)) {
            if (!project->runsTests()) {
                if (const std::optional<QString> detected = ProjectTools::cachedTests(project->path)) {
                    state = QStringLiteral("suggestion");
                    command = *detected;
                    // Set only along with a suggestion; in the other states it stays empty and
                    // openSettings() does nothing.
                    projectID = project->id;
                }
            }
        }
    }
    // Each value copied below must also be compared here, or a change in it alone would never
    // reach the view.
    if (turn == m_turn && latest == m_latest && running == m_running && state == m_state && command == m_command
        && projectID == m_projectID)
        return;
    m_turn = std::move(turn);
    m_latest = latest;
    m_running = running;
    m_state = state;
    m_command = command;
    m_projectID = projectID;
    Q_EMIT changed();
}

QString TestsBoxModel::headline() const
{
    if (m_state != QLatin1String("result"))
        return QString();
    return passed() ? QStringLiteral("Testes passaram") : QStringLiteral("Testes falharam");
}

QString TestsBoxModel::symbol() const
{
    if (m_state != QLatin1String("result"))
        return QString();
    return passed() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.octagon.fill");
}

QString TestsBoxModel::runLine() const
{
    if (!m_turn || !m_turn->tests)
        return QString();
    return StepBoxTexts::testRunLine(m_turn->tests->command, m_turn->tests->seconds);
}

QString TestsBoxModel::output() const
{
    return m_turn && m_turn->tests ? m_turn->tests->tail : QString();
}

QString TestsBoxModel::toggleText() const
{
    return m_expanded ? QStringLiteral("Esconder") : QStringLiteral("Ver saída");
}

QString TestsBoxModel::suggestion() const
{
    return m_state == QLatin1String("suggestion") ? StepBoxTexts::suggestionMarkup(m_command) : QString();
}

void TestsBoxModel::toggleOutput()
{
    // refresh() leaves this flag alone, so an opened output stays open when another step is
    // chosen.
    m_expanded = !m_expanded;
    Q_EMIT expandedChanged();
}

void TestsBoxModel::run()
{
    const StoreParts &store = StoreParts::shared();
    if (!store || m_ref.taskUuid().isNull() || m_ref.turnUuid().isNull())
        return;
    TestRuns::runTests(*store.store(), m_ref.taskUuid(), m_ref.turnUuid());
}

void TestsBoxModel::openSettings()
{
    const StoreParts &store = StoreParts::shared();
    if (!store || !m_projectID)
        return;
    store.navigation->setEditingProjectID(*m_projectID);
}
