/*
 * Holds a stopped recording while the person names it, lists its steps and writes it as a
 * BrowserFlow. m_stored caches the project's flows, for the default name and for the replace
 * check; it is read again when the recording or the project changes and after a save. The name and
 * the end check are kept as typed and trimmed only when used. save() builds the flow from a fresh
 * read of the project rather than from the cache.
 */
#include "SaveFlowModel.h"

#include "BrowserTools/FlowStore.h"
#include "Foundation/IdText.h"
#include "Model/TextRules.h"
#include "Store/StoreParts.h"

#include <QSet>

SaveFlowModel::SaveFlowModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SaveFlowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pending.steps.size());
}

QVariant SaveFlowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    // Rows count from 0 and the numbers shown from 1, so row 0 is "1".
    case NumberRole: return QString::number(index.row() + 1);
    case LabelRole: return FlowSteps::label(m_pending.steps.at(index.row()));
    default: return {};
    }
}

QHash<int, QByteArray> SaveFlowModel::roleNames() const
{
    return {{NumberRole, "number"}, {LabelRole, "label"}};
}

QVariant SaveFlowModel::pendingValue() const
{
    return QVariant::fromValue(m_pending);
}

void SaveFlowModel::setPending(const QVariant &pending)
{
    // A value that holds no PendingFlow becomes an empty one.
    setPending(pending.canConvert<PendingFlow>() ? pending.value<PendingFlow>() : PendingFlow());
}

void SaveFlowModel::setPending(const PendingFlow &pending)
{
    // The comparison includes the id, so a second recording with the same steps is still taken as
    // new and gets a new name.
    if (pending == m_pending)
        return;
    beginResetModel();
    m_pending = pending;
    endResetModel();
    // A new recording: a new name and no end check.
    reload();
    setExpect(QString());
    // Must follow reload(), since the default name is chosen against m_stored.
    setName(defaultName(m_stored));
    Q_EMIT pendingChanged();
}

QString SaveFlowModel::projectId() const
{
    return m_project.isNull() ? QString() : IdText::of(m_project);
}

void SaveFlowModel::setProjectId(const QString &id)
{
    const QUuid project = IdText::from(id);
    if (project == m_project)
        return;
    m_project = project;
    reload();
    // A name typed before is replaced, because the default depends on the new project's flows; the
    // end check is kept.
    setName(defaultName(m_stored));
    Q_EMIT projectIdChanged();
    Q_EMIT pendingChanged();
}

void SaveFlowModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void SaveFlowModel::setExpect(const QString &expect)
{
    if (expect == m_expect)
        return;
    m_expect = expect;
    Q_EMIT expectChanged();
}

QString SaveFlowModel::startText() const
{
    return QStringLiteral("Começa em ") + FlowStore::path(m_pending.start);
}

bool SaveFlowModel::replaces() const
{
    // Trimmed as build() does it, so "Login " is seen to match a stored "Login".
    const QString name = TextRules::trimmed(m_name);
    // A blank name is saved under a default name that no stored flow has, so it replaces nothing.
    if (name.isEmpty())
        return false;
    return std::any_of(m_stored.begin(), m_stored.end(), [&](const BrowserFlow &flow) { return flow.name == name; });
}

void SaveFlowModel::reload()
{
    m_stored = stored();
}

QList<BrowserFlow> SaveFlowModel::stored() const
{
    return m_project.isNull() ? QList<BrowserFlow>() : FlowStore::load(m_project);
}

QString SaveFlowModel::defaultName(const QList<BrowserFlow> &stored)
{
    QSet<QString> taken;
    for (const BrowserFlow &flow : stored)
        taken.insert(flow.name);
    // Starts one past the number of flows and moves on while the name is taken. With "Login" and
    // "Fluxo 3" stored, n starts at 3, finds "Fluxo 3" taken and gives "Fluxo 4".
    qsizetype n = stored.size() + 1;
    while (taken.contains(QStringLiteral("Fluxo %1").arg(n)))
        ++n;
    return QStringLiteral("Fluxo %1").arg(n);
}

BrowserFlow SaveFlowModel::build(const PendingFlow &pending, const QString &name, const QString &expect,
                                 const QList<BrowserFlow> &stored)
{
    BrowserFlow flow;
    // The id is new on each build, even when the name matches a stored flow.
    flow.id = QUuid::createUuid();
    flow.name = TextRules::trimmed(name);
    if (flow.name.isEmpty())
        flow.name = defaultName(stored);
    flow.startPath = FlowStore::path(pending.start);
    flow.steps = pending.steps;
    const QString check = TextRules::trimmed(expect);
    // A blank check leaves expectText as it was made, so spaces alone do not become a text to look
    // for.
    if (!check.isEmpty())
        flow.expectText = check;
    return flow;
}

bool SaveFlowModel::save()
{
    const StoreParts store = StoreParts::shared();
    // Returns before anything is built or written, so false here leaves the project's flows as
    // they were.
    if (!canSave() || !store)
        return false;
    // Counted again now: the default name is the one free at the save.
    const BrowserFlow flow = build(m_pending, m_name, m_expect, stored());
    const bool saved = FlowStore::saveFlow(store, flow, m_project);
    // The flow just saved must enter the cache: after saving a new "Login", replaces() answers
    // true for that name.
    reload();
    // The name itself is the same; the signal lets its readers ask again now that the stored flows
    // were reloaded.
    Q_EMIT nameChanged();
    return saved;
}
