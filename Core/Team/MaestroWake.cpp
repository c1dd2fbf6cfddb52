/*
 * Gathers the reports of subagents that finished and types them into their Maestro's terminal as
 * one message. childFinished() queues a line per subagent, seen() takes one back, and deliver(),
 * called again and again by the tick, sends a Maestro's batch once the gathering time has passed
 * and the Maestro is free. A batch that could not be typed returns to the queue with the Maestro's
 * former status. The queue hangs on the store, not on this object, so a late typing result can
 * still reach it.
 */
#include "Team/MaestroWake.h"

#include "Store/StatusChanges.h"
#include "Team/MaestroQuestions.h"
#include "Team/TeamChannels.h"

#include "Foundation/AttachedState.h"
#include "Foundation/ShortId.h"
#include "Mission/TeamTraces.h"
#include "Model/TaskItem.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"
#include "Terminal/Terminals.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

MaestroWake::MaestroWake(AppStore &store, TeamChannels &channels)
    : m_store(store)
    , m_channels(&channels)
{
}

QString MaestroWake::line(const TaskItem &task, const QString &agent)
{
    // Sums over the task's own turns: +3 −1 and +4 −0 give "(+7 −1)". The counts appear only for a
    // task in review, or for an idle one that has such turns.
    qint64 added = 0;
    qint64 deleted = 0;
    const QList<Turn> own = task.ownTurns();
    for (const Turn &turn : own) {
        added += turn.added;
        deleted += turn.deleted;
    }
    const QString counts = QStringLiteral("(+") + QString::number(added) + QStringLiteral(" \u2212")
        + QString::number(deleted) + QLatin1Char(')');

    QString state;
    switch (task.status) {
    case TaskStatus::running: state = QStringLiteral("respondeu e continua trabalhando"); break;
    case TaskStatus::waiting: state = QStringLiteral("parou esperando o usuário aprovar algo"); break;
    case TaskStatus::review: state = QStringLiteral("terminou e está pronta pra revisar ") + counts; break;
    case TaskStatus::idle:
        state = own.isEmpty() ? QStringLiteral("terminou sem mudar arquivos") : QStringLiteral("terminou ") + counts;
        break;
    }

    QString text = shortTaskId(task.id) + QStringLiteral(" \"") + task.title + QStringLiteral("\" (") + agent
        + QStringLiteral(") ") + state;
    // Only the latest turn counts for tests. If it has no result the line says nothing about them,
    // even when an earlier turn had one.
    if (!task.turns.isEmpty() && task.turns.last().tests) {
        const TestResult &tests = *task.turns.last().tests;
        text += tests.passed ? QStringLiteral(", testes passaram")
                             : QStringLiteral(", TESTES FALHARAM (") + tests.command + QLatin1Char(')');
    }
    return text;
}

QString MaestroWake::message(const QStringList &lines, int stillWorking)
{
    // With two lines "a" and "b" and one subagent busy, the text reads "a; b." followed by the
    // sentence for one; with none busy that sentence is left out.
    QString text = QStringLiteral("[Varnel] Atualização da equipe: ") + lines.join(QStringLiteral("; "))
        + QLatin1Char('.');
    if (stillWorking == 1)
        text += QStringLiteral(" Ainda tem 1 subagente trabalhando.");
    else if (stillWorking > 1)
        text += QStringLiteral(" Ainda tem ") + QString::number(stillWorking) + QStringLiteral(" subagentes trabalhando.");
    text += QStringLiteral(" Veja com varnel read/diff <id> e siga o plano (atualize com varnel note).");
    // Titles and test commands come from the agents: nothing in them may
    // act in the Maestro's terminal as a key.
    return MaestroQuestions::oneLine(text);
}

void MaestroWake::childFinished(const QUuid &id)
{
    const std::optional<TaskItem> task = m_store.task(id);
    // The pulse comes before the autoWake check, so it is sent even when waking is turned off.
    if (task && task->parentID)
        pulse(m_store, id, OrchestraPulse::Direction::toMaestro);
    if (!m_store.settings().autoWake())
        return;
    if (!task || task->isMaestro() || task->archived || task->isDemo() || !task->parentID)
        return;
    const std::optional<TaskItem> maestro = m_store.task(*task->parentID);
    if (!maestro || !maestro->isMaestro() || maestro->archived)
        return;

    // The line is built now and so describes the task as it finished, not as it is on delivery.
    // The map is keyed by subagent: a second finish replaces the first line instead of adding
    // another.
    reportQueue(m_store).waiting[maestro->id].insert(id, line(*task, m_store.agentName(*task)));
    // Each finish restarts the gathering time for the whole Maestro, so subagents that end close
    // together share one message.
    reportQueue(m_store).readyAt.insert(maestro->id, m_store.now().addMSecs(kGatherMs));
}

void MaestroWake::seen(const QUuid &id)
{
    const std::optional<TaskItem> task = m_store.task(id);
    if (!task || !task->parentID)
        return;
    const auto entry = reportQueue(m_store).waiting.find(*task->parentID);
    if (entry == reportQueue(m_store).waiting.end())
        return;
    entry->remove(id);
    // Drops the Maestro's entry along with its last report. Its readyAt stays behind, and the next
    // finish overwrites it.
    if (entry->isEmpty())
        reportQueue(m_store).waiting.erase(entry);
}

MaestroWake::Reports &MaestroWake::reportQueue(AppStore &store)
{
    return attachedState<Reports>(store);
}

void MaestroWake::deliver()
{
    if (!m_store.settings().autoWake()) {
        // Reports are discarded while waking is off, so turning it on again does not bring up old
        // ones.
        reportQueue(m_store).waiting.clear();
        return;
    }
    const QDateTime now = m_store.now();
    // The loop walks a copy because entries are removed from the live queue on the way; `it` keeps
    // pointing at the batch as it was at the start.
    const QMap<QUuid, QMap<QUuid, QString>> queue = reportQueue(m_store).waiting;
    for (auto it = queue.cbegin(); it != queue.cend(); ++it) {
        if (it->isEmpty())
            continue;
        const QUuid id = it.key();
        const std::optional<TaskItem> maestro = m_store.task(id);
        if (!maestro || maestro->archived) {
            reportQueue(m_store).waiting.remove(id);
            continue;
        }

        const QDateTime ready = reportQueue(m_store).readyAt.value(id);
        if (ready.isValid() && now < ready)
            continue;
        // Stricter than MaestroAsks::maestroCanAnswer(): a running Maestro is not interrupted, and
        // its reports stay queued until it ends its turn.
        if (maestro->status != TaskStatus::review && maestro->status != TaskStatus::idle)
            continue;
        const QList<Decision> decisions = m_store.live().decisions();
        if (std::any_of(decisions.cbegin(), decisions.cend(), [&](const Decision &d) { return d.taskID == id; }))
            continue;
        if (!Terminals::current().isRunning(id))
            continue;
        const std::optional<QDateTime> opened = Terminals::current().openedAt(id);
        // A terminal that has just opened is left alone until a later tick. When no opening time
        // is known, this does not hold the message back.
        if (opened && opened->isValid() && opened->msecsTo(now) <= kFreshTerminalMs)
            continue;

        // Oldest subagent first, whatever order they finished in; reports
        // of tasks that are gone are left out.
        QList<TaskItem> reporting;
        for (auto report = it->cbegin(); report != it->cend(); ++report) {
            if (const std::optional<TaskItem> task = m_store.task(report.key()))
                reporting.append(*task);
        }
        // The map yields reports ordered by id; the stable sort keeps that order for tasks created
        // at the same moment.
        std::stable_sort(reporting.begin(), reporting.end(),
                         [](const TaskItem &a, const TaskItem &b) { return a.createdAt < b.createdAt; });
        QStringList lines;
        for (const TaskItem &task : reporting)
            lines.append(it->value(task.id));

        const QList<TaskItem> children = m_store.children(id);
        // Counts all the Maestro's children, not just those reporting. One waiting for the user
        // counts as still working.
        const int stillWorking = int(std::count_if(children.cbegin(), children.cend(), [](const TaskItem &t) {
            return t.status == TaskStatus::running || t.status == TaskStatus::waiting;
        }));
        const QString text = message(lines, stillWorking);

        const QMap<QUuid, QString> batch = *it;
        // Taken off the queue before typing starts, so the next tick does not send it twice and a
        // report that arrives meanwhile begins a new batch.
        reportQueue(m_store).waiting.remove(id);
        const TaskStatus before = maestro->status;
        changeStatus(m_store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted));
        m_store.live().editActivity([&](IdTextMap &activity) { activity.insert(id, QStringLiteral("Vendo o que a equipe fez")); });

        // Captures values and a guarded store pointer instead of `this`, because the typing may
        // end after this object, or the store, is gone.
        auto putBack = [store = QPointer<AppStore>(&m_store), id, batch, before] {
            if (!store)
                return;
            // Nothing reached the Maestro: it is not working on an update,
            // and the reports wait for its next chance (a newer report of
            // the same subagent stays).
            changeStatus(*store, id, TaskStatusEvent::backTo(TaskStatusEvent::Kind::putBack, before));
            store->live().editActivity([&](IdTextMap &activity) {
                // Clears the text only if it is still the one set above; an activity written since
                // then stays.
                if (activity.value(id) == QLatin1String("Vendo o que a equipe fez"))
                    activity.remove(id);
            });
            // readyAt is left alone, so unless a newer finish has moved it, the returned reports
            // can go out on the next tick that finds the Maestro free.
            QMap<QUuid, QString> &waiting = reportQueue(*store).waiting[id];
            for (auto report = batch.cbegin(); report != batch.cend(); ++report) {
                if (!waiting.contains(report.key()))
                    waiting.insert(report.key(), report.value());
            }
        };
        // The tick does not wait for the typing.
        QCoro::connect(m_channels->submit(id, text), QCoreApplication::instance(), [putBack](bool typed) {
            if (!typed)
                putBack();
        });
    }
}
