/*
 * Turns the undo of one block into a CopyChange request whose work applies the block's patch in
 * reverse. The task and the block are checked first, and a failed check ends the call without an
 * alert. Patch, step notes and alert texts are prepared before queueing, so the job no longer
 * needs the document.
 */
#include "DiffActions/BlockRevert.h"

#include "DiffActions/BlockPatch.h"
#include "DiffActions/CopyChange.h"
#include "DiffActions/FullDiff.h"
#include "DiffDoc/DiffDoc.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

namespace BlockRevert {

bool offeredFor(const TaskItem &task)
{
    return CopyChange::keepsSteps(task);
}

bool canRevert(const TaskItem &task, const DiffDoc &doc, bool docReady)
{
    return docReady && offeredFor(task) && BlockPatch::patchable(doc);
}

QString summary(const QString &path, const QString &label)
{
    return QStringLiteral("Desfez um trecho de ") + path + QStringLiteral(" (") + label + QLatin1Char(')');
}

QString failureText(const QString &path, const QString &reason)
{
    return QStringLiteral("Não deu pra desfazer esse trecho de ") + path
        + QStringLiteral(". O arquivo pode ter mudado depois deste passo.\n\n") + reason;
}

void revertBlock(const StoreParts &store, const QUuid &taskID, const DiffDoc &doc, int block)
{
    const std::optional<TaskItem> task = store.tasks->task(taskID);
    if (!task || !offeredFor(*task))
        return;
    // Whether the document has fully arrived is canRevert()'s question; here patch() tests only
    // that it can be cut and that the index is a block.
    const std::optional<QString> patch = BlockPatch::patch(doc, block, context);
    if (!patch)
        return;
    const QString path = doc.path();
    const QString label = BlockPatch::rangeLabel(doc, block);

    CopyChange::Request r;
    r.taskID = taskID;
    r.beforeSummary = QStringLiteral("Antes de desfazer um trecho de ") + path;
    r.afterSummary = summary(path, label);
    r.busyText = QStringLiteral("Não dá pra desfazer esse trecho de %1 enquanto o agente trabalha nesta tarefa. "
                                "Espere ele terminar e tente de novo.")
                     .arg(path);
    r.failureText = [path](const QString &reason) { return failureText(path, reason); };
    // The closures hold copies of the text and the path, since they run after this function has
    // returned and the caller's document may have changed.
    const QString text = *patch;
    r.work = [text](const QString &worktree) { FullDiff::applyReverse(text, worktree); };
    CopyChange::run(*store.store(), std::move(r));
}

} // namespace BlockRevert
