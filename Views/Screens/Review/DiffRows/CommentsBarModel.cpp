#include "CommentsBarModel.h"

#include "DiffActions/DiffComments.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"

#include <QCoroTask>
#include <QPointer>

namespace {

QCoro::Task<> runSend(QPointer<CommentsBarModel> model, QUuid taskID, std::function<void()> done)
{
    co_await DiffComments::sendDiffComments(AppStore::shared(), taskID);
    if (model)
        done();
}

} // namespace

CommentsBarModel::CommentsBarModel(QObject *parent) : QObject(parent)
{
    if (AppStore *store = AppStore::shared())
        connect(store, &AppStore::diffCommentsChanged, this, &CommentsBarModel::changed);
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
    const AppStore *store = AppStore::shared();
    const QUuid task = IdText::from(m_taskId);
    if (!store || task.isNull())
        return 0;
    return int(DiffComments::comments(*store, task).size());
}

void CommentsBarModel::clear()
{
    AppStore *store = AppStore::shared();
    const QUuid task = IdText::from(m_taskId);
    if (!store || task.isNull())
        return;
    DiffComments::clear(*store, task);
}

void CommentsBarModel::send()
{
    const QUuid task = IdText::from(m_taskId);
    if (m_sending || task.isNull() || !AppStore::shared())
        return;
    m_sending = true;
    Q_EMIT changed();
    QPointer<CommentsBarModel> self(this);
    runSend(self, task, [self] {
        self->m_sending = false;
        Q_EMIT self->changed();
    });
}
