/*
 * Turns the store's four counts into a list of text parts and patches the shown rows towards each
 * new result. Task changes arrive through the batched requester and project changes directly, and
 * both end in the same recomputation. Reading a row or the spoken line uses only the parts stored
 * by the last sync, so neither asks the store again.
 */
#include "HomeSummaryModel.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/StoreQueries.h"
#include "Store/TaskRepository.h"

#include <QStringList>

HomeSummaryModel::HomeSummaryModel()
    : HomeSummaryModel(StoreParts::shared())
{
}

HomeSummaryModel::HomeSummaryModel(const StoreParts &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    // Without a store nothing is connected and the list stays empty; sync has the same guard.
    if (!store)
        return;
    // The four counts follow the tasks; the review count also leaves out
    // tasks of closed projects.
    connect(store.tasks, &TaskRepository::tasksChanged, this, m_batched.requester());
    connect(store.catalog, &Catalog::projectsChanged, this, &HomeSummaryModel::sync);
    sync();
}

int HomeSummaryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_parts.size());
}

QVariant HomeSummaryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HomeSummary::Part &part = m_parts[index.row()];
    switch (Role(role)) {
    case TextRole:
        return part.text;
    case StateRole:
        return part.state ? rawText(*part.state) : QString();
    case SeparatedRole:
        return index.row() > 0;
    }
    return {};
}

QHash<int, QByteArray> HomeSummaryModel::roleNames() const
{
    return {{TextRole, "text"}, {StateRole, "status"}, {SeparatedRole, "separated"}};
}

QString HomeSummaryModel::spoken() const
{
    QStringList texts;
    for (const HomeSummary::Part &part : m_parts)
        texts.append(part.text);
    return texts.join(QStringLiteral(" · "));
}

void HomeSummaryModel::sync()
{
    if (!m_store)
        return;
    const QList<HomeSummary::Part> next =
        HomeSummary::parts(m_store.tasks->runningCount(), m_store.tasks->waitingCount(), m_store.tasks->snapshotsToday(m_store.clock->now()),
                           StoreQueries::reviewCount(m_store));
    if (next == m_parts)
        return;
    // Taken before the removal below shortens the list. Going from 3 parts to 2 removes row 2 and
    // compares rows 0 and 1; going from 1 to 3 compares row 0 and inserts rows 1 and 2.
    const qsizetype common = std::min(next.size(), m_parts.size());
    if (m_parts.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(m_parts.size() - 1));
        m_parts.resize(next.size());
        endRemoveRows();
    }
    for (qsizetype i = 0; i < common; ++i) {
        if (m_parts[i] == next[i])
            continue;
        m_parts[i] = next[i];
        const QModelIndex changed = index(int(i));
        // The separated role is left out because it depends only on the row's position, which does
        // not change here.
        Q_EMIT dataChanged(changed, changed, {TextRole, StateRole});
    }
    if (next.size() > m_parts.size()) {
        beginInsertRows({}, int(m_parts.size()), int(next.size() - 1));
        // The leading rows already equal the new ones by now, so taking the whole list adds just
        // the announced tail.
        m_parts = next;
        endInsertRows();
    }
    Q_EMIT spokenChanged();
}
