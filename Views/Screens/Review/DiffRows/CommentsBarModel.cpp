/*
 * Reads the comment count from the store on each request and runs at most one send at a time per
 * model. The store's live state signals comment changes, which are passed on as changed, so QML
 * reads the count again. An id that parses to null counts as no comments and makes clear and send
 * do nothing.
 */
#include "CommentsBarModel.h"

#include "DiffActions/DiffComments.h"
#include "Foundation/IdText.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// The model may be destroyed during the wait, so it is tested again before done, which
// dereferences it unchecked.
QCoro::Task<> runSend(QPointer<CommentsBarModel> model, QUuid taskID, std::function<void()> done)
{
    co_await DiffComments::sendDiffComments(StoreParts::shared().store(), taskID);
    if (model)
        done();
}

} // namespace

CommentsBarModel::CommentsBarModel(QObject *parent) : QObject(parent)
{
    if (const StoreParts &store = StoreParts::shared())
        connect(store.live, &LiveState::diffCommentsChanged, this, &CommentsBarModel::changed);
}

QString CommentsBarModel::countTextFor(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" comentário") : QStringLiteral(" comentários"))
        + QStringLiteral(" na revisão");
}

void CommentsBarModel::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    Q_EMIT changed();
}

int CommentsBarModel::count() const
{
    const StoreParts &store = StoreParts::shared();
    const QUuid task = IdText::from(m_taskId);
    if (!store || task.isNull())
        return 0;
    return int(DiffComments::comments(*store.store(), task).size());
}

void CommentsBarModel::clear()
{
    const StoreParts &store = StoreParts::shared();
    const QUuid task = IdText::from(m_taskId);
    if (!store || task.isNull())
        return;
    DiffComments::clear(*store.store(), task);
}

void CommentsBarModel::send()
{
    const QUuid task = IdText::from(m_taskId);
    if (m_sending || task.isNull() || !StoreParts::shared())
        return;
    // A QCoro task starts running at the call, so the flag must be set first: a send that finishes
    // at once would otherwise clear it too early.
    m_sending = true;
    Q_EMIT changed();
    QPointer<CommentsBarModel> self(this);
    runSend(self, task, [self] {
        self->m_sending = false;
        Q_EMIT self->changed();
    });
}
