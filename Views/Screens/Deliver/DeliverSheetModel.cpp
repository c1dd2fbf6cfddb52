/*
 * Drives the deliver sheet for one task, from opening to a finished, failed or conflicting
 * delivery. setTaskId() starts load(), which reads the project's state on the git queue in stages
 * and ends with scanWarnings(). run() starts deliver(), whose outcome either closes the sheet,
 * shows a failure or puts the sheet in its conflict state, which undoMerge(), askAgent() and the
 * resolver answer. The long jobs are coroutines that can outlive the sheet, so each checks after
 * waiting that the model still exists.
 */
#include "DeliverSheetModel.h"

#include "Delivery/ConflictedDeliveries.h"
#include "Delivery/PullRequestShots.h"
#include "Delivery/RepoChecks.h"
#include "DeliveryWarningsModel.h"
#include "Foundation/IdText.h"
#include "Steps/Snapshots.h"
#include "Store/AppStore.h"

namespace {

// What the sheet offers depends on; read on the git queue.
struct Checkout
{
    // Stays empty when the project has no folder, which leaves a merge without a target.
    std::optional<QString> branch;
    bool remote = false;
    std::optional<Delivery::ChangeSize> stat;
    bool unsaved = false;
};

// Filled by the second git read in load(); photos are offered only with at least one pair and a
// GitHub repository.
struct Shots
{
    int count = 0;
    bool github = false;
};

} // namespace

DeliverSheetModel::DeliverSheetModel(QObject *parent)
    : DeliverSheetModel(AppStore::shared(), parent)
{
}

DeliverSheetModel::DeliverSheetModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

// Going away with a conflict still held aborts its merge. A delivery that is still running is not
// covered here: deliver() deals with it when it resumes and finds the model gone.
DeliverSheetModel::~DeliverSheetModel()
{
    if (conflicted() && m_store && m_task)
        ConflictedDeliveries::abortConflictMerge(*m_store, m_task->id);
}

QString DeliverSheetModel::taskId() const
{
    return m_task ? m_task->id.toString(QUuid::WithoutBraces) : QString();
}

void DeliverSheetModel::setTaskId(const QString &id)
{
    const QUuid uuid = IdText::from(id);
    // The first task found is kept for the life of the model, and later ids are ignored. An id
    // that finds no task leaves m_task empty, so another can still be tried.
    if (m_task || uuid.isNull() || !m_store)
        return;
    m_task = m_store->task(uuid);
    if (!m_task)
        return;
    Q_EMIT changed();
    load();
}

QString DeliverSheetModel::subtitle() const
{
    if (!m_task || !m_store)
        return {};
    return m_store->agentName(*m_task) + QStringLiteral(" · ") + m_task->branch;
}

void DeliverSheetModel::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void DeliverSheetModel::setMode(const QString &raw)
{
    const std::optional<DeliverMode> mode = deliverModeFromRaw(raw);
    // A pull request needs the origin remote: its card cannot be chosen
    // without one.
    if (!mode || *mode == m_mode || (*mode == DeliverMode::pullRequest && !m_hasRemote))
        return;
    m_mode = *mode;
    Q_EMIT changed();
}

void DeliverSheetModel::setArchiveAfter(bool on)
{
    if (on == m_archiveAfter)
        return;
    m_archiveAfter = on;
    Q_EMIT changed();
}

void DeliverSheetModel::setIncludeShots(bool on)
{
    if (on == m_includeShots)
        return;
    m_includeShots = on;
    Q_EMIT changed();
}

void DeliverSheetModel::setAcknowledged(bool on)
{
    if (on == m_acknowledged)
        return;
    m_acknowledged = on;
    Q_EMIT changed();
}

QString DeliverSheetModel::filesText() const
{
    return m_stat ? filesText(m_stat->files) : QString();
}

QString DeliverSheetModel::filesText(qint64 files)
{
    return QString::number(files) + (files == 1 ? QStringLiteral(" arquivo") : QStringLiteral(" arquivos"));
}

QString DeliverSheetModel::addedText() const
{
    return m_stat ? QStringLiteral("+") + QString::number(m_stat->added) : QString();
}

QString DeliverSheetModel::deletedText() const
{
    return m_stat ? QStringLiteral("\u2212") + QString::number(m_stat->deleted) : QString();
}

QString DeliverSheetModel::mergeTitle() const
{
    // An ellipsis stands in until load() has found the project's branch, and remains if there is
    // none.
    return QStringLiteral("Juntar em ") + (m_target ? *m_target : QStringLiteral("\u2026"));
}

QString DeliverSheetModel::pullRequestSubtitle() const
{
    return m_hasRemote ? QStringLiteral("envia o branch e abre no GitHub")
                       : QStringLiteral("o projeto não tem remoto (origin)");
}

QString DeliverSheetModel::messageLabel() const
{
    return m_mode == DeliverMode::pullRequest ? QStringLiteral("Título e descrição do PR")
                                              : QStringLiteral("Mensagem do commit");
}

bool DeliverSheetModel::blocks() const
{
    // The warnings box's own rule, so the box and the button never disagree.
    return DeliveryWarningsModel::blocks(m_warnings);
}

bool DeliverSheetModel::shotsShown() const
{
    // deliver() repeats the count and GitHub tests before asking for photos, so hiding this choice
    // and leaving them out rest on the same values.
    return m_mode == DeliverMode::pullRequest && m_shotCount >= 1 && m_onGitHub;
}

QString DeliverSheetModel::shotsText() const
{
    return shotsText(m_shotCount);
}

QString DeliverSheetModel::shotsText(int pairs)
{
    const QString count = pairs == 1 ? QStringLiteral("1 passo") : QString::number(pairs) + QStringLiteral(" passos");
    return QStringLiteral("Antes e depois de %1. As fotos vão pro branch varnel/telas do repositório.").arg(count);
}

QString DeliverSheetModel::failureText() const
{
    // Failures only; a conflict also fills m_outcome but is told through state() and the conflict
    // texts.
    return m_outcome && m_outcome->kind == DeliverOutcome::Kind::failed ? m_outcome->message : QString();
}

QString DeliverSheetModel::explanation() const
{
    if (nothingToDeliver())
        return QStringLiteral("Sem mudanças pra levar pro projeto: a tarefa não mudou nenhum arquivo.");
    if (m_mode == DeliverMode::pullRequest)
        return QStringLiteral("O passo atual vira um commit, o branch é enviado pro origin e o PR abre no navegador.");
    return QStringLiteral("O passo atual vira um commit no branch da tarefa e é juntado em %1.")
        .arg(m_target ? *m_target : QStringLiteral("seu branch"));
}

QString DeliverSheetModel::runLabel() const
{
    return m_mode == DeliverMode::pullRequest ? QStringLiteral("Abrir PR") : QStringLiteral("Juntar");
}

QString DeliverSheetModel::runDisabledReason() const
{
    // Everything the decision needs is copied into plain values, so disabledReason() depends on
    // its argument alone and needs neither a store nor a model.
    RunGate gate;
    gate.taskFound = m_task.has_value();
    gate.working = m_working;
    gate.conflicted = conflicted();
    gate.hasSteps = m_task && !m_task->turns.isEmpty();
    gate.mergeMode = m_mode == DeliverMode::merge;
    gate.hasTarget = m_target.has_value();
    gate.loading = m_loading;
    gate.checking = checking();
    gate.blocks = blocks();
    gate.acknowledged = m_acknowledged;
    gate.hasChange = !nothingToDeliver();
    return disabledReason(gate);
}

// The first reason that applies wins, so the order is the priority: a delivery under way hides all
// that follows, and the warnings come last. An empty result means nothing stands in the way.
QString DeliverSheetModel::disabledReason(const RunGate &gate)
{
    if (!gate.taskFound)
        return QStringLiteral("Tarefa não encontrada.");
    if (gate.working)
        return QStringLiteral("Levando pro projeto…");
    if (gate.conflicted)
        return QStringLiteral("O merge está esperando você decidir.");
    if (!gate.hasSteps)
        return QStringLiteral("Essa tarefa ainda não tem nenhum passo salvo.");
    if (!gate.hasChange)
        return QStringLiteral("Sem mudanças pra levar pro projeto: a tarefa não mudou nenhum arquivo.");
    // Only a merge needs a target. While the checkout is being read the text says so; once loading
    // is over, a missing target means the project is on no branch. A pull request skips this test.
    if (gate.mergeMode && !gate.hasTarget)
        return gate.loading ? QStringLiteral("Vendo em que branch o projeto está…")
                            : QStringLiteral("O projeto não está num branch: faça checkout de um branch pra juntar.");
    if (gate.checking)
        return checkingText();
    if (gate.blocks && !gate.acknowledged)
        return QStringLiteral("Confira os avisos e marque que pode levar mesmo assim.");
    return {};
}

QString DeliverSheetModel::checkingText()
{
    return Deliver::checkingWarningsText();
}

QString DeliverSheetModel::state() const
{
    if (!conflicted())
        return QStringLiteral("form");
    // The resolver needs a project folder, so without one the sheet stays on the "conflict"
    // choices even after resolveHere().
    return m_resolving && !projectPath().isEmpty() ? QStringLiteral("resolving") : QStringLiteral("conflict");
}

QString DeliverSheetModel::conflictTitle() const
{
    return QStringLiteral("Deu conflito com ") + conflictTarget();
}

QStringList DeliverSheetModel::conflictFiles() const
{
    return conflicted() ? m_outcome->files : QStringList();
}

QString DeliverSheetModel::conflictFilesText() const
{
    return conflictFiles().join(QLatin1Char('\n'));
}

QString DeliverSheetModel::conflictTarget() const
{
    return conflicted() ? m_outcome->target : QString();
}

QString DeliverSheetModel::projectPath() const
{
    if (!m_store || !m_task)
        return {};
    const std::optional<Project> project = m_store->project(m_task->projectID);
    // An empty path means the project is unknown; load() and state() test for that before relying
    // on the folder.
    return project ? project->path : QString();
}

QCoro::Task<void> DeliverSheetModel::load()
{
    // The model may be destroyed during any wait below. The guarded pointer turns null then, and
    // no member may be touched until it has been checked.
    QPointer<DeliverSheetModel> self(this);
    const TaskItem task = *m_task;
    // The coroutine runs straight through to its first wait, so the suggested message and the
    // loading state are in place before setTaskId() returns.
    m_message = Deliver::suggestedCommitMessage(*m_store, task);
    m_loading = true;
    Q_EMIT messageChanged();
    Q_EMIT changed();
    const QString repo = projectPath();
    // A demonstration task is in no repository: git is not asked (its
    // delivery ends at once, saying so).
    if (task.isDemo()) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    // An unknown project has no folder; git must not run in whatever folder
    // the app happens to be in.
    auto checkout = [repo, task] {
        // Runs on the git queue, so it works on its own copies of the path and the task and hands
        // back a plain struct; members are written only after the wait.
        Checkout out;
        if (!repo.isEmpty()) {
            out.branch = Delivery::currentBranch(repo);
            out.remote = Delivery::hasRemote(repo, QStringLiteral("origin"));
        }
        out.stat = Delivery::stat(task);
        // Work in the copy after the last step is saved as a step before
        // delivering: the task has a change even when its steps have none.
        out.unsaved = out.stat && out.stat->files == 0 && !Snapshots::unchangedSinceLastStep(task);
        return out;
    };
    const Checkout found = co_await m_store->runGit(std::move(checkout));
    if (!self || !m_store)
        co_return;
    m_target = found.branch;
    m_hasRemote = found.remote;
    m_stat = found.stat;
    m_unsaved = found.unsaved;
    // Published before the photos and warnings are read, so the branch, remote and change size
    // need not wait for those slower to come.
    m_loading = false;
    Q_EMIT changed();

    auto shots = [repo, task] {
        Shots out;
        out.count = int(PRShots::pairs(task).size());
        out.github = !repo.isEmpty() && GitHub::isGitHub(repo);
        return out;
    };
    const Shots pairs = co_await m_store->runGit(std::move(shots));
    if (!self || !m_store)
        co_return;
    m_shotCount = pairs.count;
    m_onGitHub = pairs.github;
    Q_EMIT changed();

    // The warnings are scanned last, after the sheet has received everything else it shows.
    co_await scanWarnings();
}

QCoro::Task<void> DeliverSheetModel::scanWarnings()
{
    QPointer<DeliverSheetModel> self(this);
    if (!m_store || !m_task)
        co_return;
    // The sheet keeps the task it took; only the step to scan is read anew,
    // so a step saved by a delivery that was held back is the one scanned.
    const std::optional<TaskItem> now = m_store->task(m_task->id);
    const TaskItem task = now ? *now : *m_task;
    // With no saved step there is no commit to scan; the run button is held back for the same
    // reason.
    if (task.turns.isEmpty())
        co_return;
    const QString commit = task.turns.last().commit;
    // Covers everything from the task's base commit to its last step, not just that step.
    auto scan = [task, commit] { return DeliveryGuard::scan(task.worktree, task.baseCommit, commit); };
    const QList<DeliveryWarning> warnings = co_await m_store->runGit(std::move(scan));
    // Only the model is checked, because the store is not used past this point.
    if (!self)
        co_return;
    // Compares just the blocking warnings, by id and in order. If the same ones come back the
    // acknowledgement stands; if A and B were ticked and the new scan gives A, B and C, it is
    // cleared. A change among the other warnings does not matter.
    QStringList before;
    QStringList after;
    for (const DeliveryWarning &w : std::as_const(m_warnings))
        if (w.blocks())
            before << w.id();
    for (const DeliveryWarning &w : warnings)
        if (w.blocks())
            after << w.id();
    // Other blocking warnings need an acknowledgement of their own.
    if (after != before)
        m_acknowledged = false;
    m_warnings = warnings;
    // Kept together with the warnings, since deliver() sends it along to say which step they
    // belong to.
    m_scannedCommit = commit;
    Q_EMIT changed();
}

void DeliverSheetModel::run()
{
    // Checked again here, so a call that does not come through the enabled button is held to the
    // same conditions.
    if (!canRun() || !m_store)
        return;
    deliver();
}

QCoro::Task<void> DeliverSheetModel::deliver()
{
    QPointer<DeliverSheetModel> self(this);
    // Held apart from the model, because a conflict may have to be undone after the model is gone;
    // the task's id is copied for the same reason.
    QPointer<AppStore> store = m_store;
    const QUuid id = m_task->id;
    // Set before the wait, so runDisabledReason() reports the delivery under way and a second one
    // is not offered. The outcome is cleared with it, which removes an earlier failure's text.
    m_working = true;
    m_outcome.reset();
    Q_EMIT changed();
    const bool shots = m_includeShots && m_shotCount >= 1 && m_onGitHub;
    // Says what the user has actually seen: the commit that was scanned and the blocking warnings
    // that were acknowledged. Without the acknowledgement the list stays empty.
    DeliveryClearance clearance;
    clearance.scannedCommit = m_scannedCommit.value_or(QString());
    if (m_acknowledged) {
        for (const DeliveryWarning &w : std::as_const(m_warnings))
            if (w.blocks())
                clearance.acknowledged << w.id();
    }
    const DeliverOutcome outcome
        = co_await Deliver::deliver(store, id, m_mode, m_message, m_archiveAfter, shots, true, clearance);
    if (!self) {
        // The sheet was closed while the delivery ran: nobody is left to
        // resolve a conflict it stopped on, so the merge is undone rather
        // than left half-done in the project folder.
        if (outcome.kind == DeliverOutcome::Kind::conflict && store)
            ConflictedDeliveries::abortConflictMerge(*store, id);
        co_return;
    }
    m_working = false;
    // A success never reaches m_outcome, so the destructor finds no conflict to abort when the
    // sheet closes.
    if (outcome.kind == DeliverOutcome::Kind::merged || outcome.kind == DeliverOutcome::Kind::pullRequest) {
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    // Either a failure, whose message failureText() shows above the form, or a conflict, which
    // switches state() away from the form.
    m_outcome = outcome;
    Q_EMIT changed();
    // Held back for warnings of a step saved since the scan: those are read
    // now, and nothing is delivered until they have been.
    if (outcome.kind == DeliverOutcome::Kind::failed && outcome.message == Deliver::unclearedWarningsText()) {
        // Forgotten first, so no step counts as scanned until scanWarnings() has read the new one
        // and set the commit again.
        m_scannedCommit.reset();
        Q_EMIT changed();
        co_await scanWarnings();
    }
}

void DeliverSheetModel::undoMerge()
{
    if (!conflicted() || !m_store)
        return;
    ConflictedDeliveries::abortConflictMerge(*m_store, m_task->id);
    Q_EMIT closeRequested();
}

void DeliverSheetModel::askAgent()
{
    if (!conflicted() || !m_store)
        return;
    // The target and the files come from the stored conflict, so they must be read while the
    // outcome is still held.
    ConflictedDeliveries::askAgentToResolve(*m_store, m_task->id, m_outcome->target, m_outcome->files);
    Q_EMIT closeRequested();
}

void DeliverSheetModel::resolveHere()
{
    if (!conflicted() || m_resolving)
        return;
    // Only changes what state() reports; the merge itself stays as it stopped, waiting for the
    // resolver.
    m_resolving = true;
    Q_EMIT changed();
}

void DeliverSheetModel::resolverDone(bool finished)
{
    if (!conflicted())
        return;
    // Finishing closes the sheet. Otherwise the outcome is dropped and state() returns to "form";
    // m_resolving is cleared as well, so a later conflict starts from its choices and not in the
    // resolver.
    if (finished) {
        Q_EMIT closeRequested();
        return;
    }
    m_outcome.reset();
    m_resolving = false;
    Q_EMIT changed();
}
