/*
 * Keeps an editable copy of one project's prompts together with the global ones. Rows come in
 * through reload(), reached from a new project id or from the store opening a project's settings,
 * and then change in memory through add(), remove() and the setters, which share edit(). save()
 * splits the rows into the two lists again and hands them to the catalog and the library. Since
 * reload() replaces the rows, edits not saved before it are lost.
 */
#include "SavedPromptRowsModel.h"

#include "Foundation/IdText.h"
#include "Model/SavedPromptLibrary.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

SavedPromptRowsModel::SavedPromptRowsModel(QObject *parent)
    : SavedPromptRowsModel(AppStore::shared(), &SavedPromptLibrary::shared(), parent)
{
}

SavedPromptRowsModel::SavedPromptRowsModel(AppStore *store, SavedPromptLibrary *library, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_library(library)
{
    if (store)
        connect(&store->navigation(), &Navigation::editingProjectIDChanged, this, [this] {
            // Sent for every change of the id, so a move straight from one project to another
            // notifies too, although editing() stays true.
            Q_EMIT editingChanged();
            if (m_follows)
                followStore();
        });
}

void SavedPromptRowsModel::setFollowsEditing(bool follows)
{
    if (follows == m_follows)
        return;
    m_follows = follows;
    Q_EMIT followsEditingChanged();
    // Turning this on catches up at once with a project that is already open; turning it off
    // leaves the id and the rows as they are.
    if (m_follows)
        followStore();
}

bool SavedPromptRowsModel::editing() const
{
    return m_store && m_store->navigation().editingProjectID().has_value();
}

void SavedPromptRowsModel::finishEditing()
{
    if (m_store)
        m_store->navigation().setEditingProjectID(std::nullopt);
}

void SavedPromptRowsModel::followStore()
{
    const std::optional<QUuid> id = m_store ? m_store->navigation().editingProjectID() : std::nullopt;
    // When the settings close, the last project and its rows stay, so the list does not empty
    // itself at that moment.
    if (!id)
        return;
    // Each opening starts from what is stored, also for the same project.
    m_projectId = *id;
    // Does not go through setProjectId(), which returns early for an equal id and would skip the
    // reload.
    Q_EMIT projectIdChanged();
    reload();
}

int SavedPromptRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SavedPromptRowsModel::data(const QModelIndex &index, int role) const
{
    // Rejects a row past the end or an index of another model, so the lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SavedPromptDraft &row = m_rows[index.row()];
    switch (role) {
    case DraftIdRole: return IdText::of(row.id);
    case NameRole: return row.name;
    case TextRole: return row.text;
    case GlobalRole: return row.global;
    }
    return {};
}

QHash<int, QByteArray> SavedPromptRowsModel::roleNames() const
{
    return {{DraftIdRole, "draftId"}, {NameRole, "name"}, {TextRole, "text"}, {GlobalRole, "global"}};
}

QString SavedPromptRowsModel::projectId() const
{
    return m_projectId.isNull() ? QString() : IdText::of(m_projectId);
}

void SavedPromptRowsModel::setProjectId(const QString &id)
{
    const QUuid parsed = IdText::from(id);
    if (parsed == m_projectId)
        return;
    m_projectId = parsed;
    Q_EMIT projectIdChanged();
    reload();
}

void SavedPromptRowsModel::reload()
{
    // Stays absent without a store, with a null id or when the store has no such project; the rows
    // are then built from the library's prompts and an absent own list.
    std::optional<QList<SavedPrompt>> own;
    if (m_store && !m_projectId.isNull())
        if (const std::optional<Project> project = m_store->project(m_projectId))
            own = project->savedPrompts;
    beginResetModel();
    m_rows = SavedPromptDraft::rows(own, m_library ? m_library->global() : QList<SavedPrompt>{});
    endResetModel();
    Q_EMIT countChanged();
}

void SavedPromptRowsModel::add()
{
    // The new row's index equals the old count: with 3 rows, both first and last are 3. It must be
    // taken before the append.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(SavedPromptDraft{});
    endInsertRows();
    Q_EMIT countChanged();
}

void SavedPromptRowsModel::remove(const QString &draftId)
{
    const QUuid id = IdText::from(draftId);
    bool removed = false;
    // Removes every row with this id and searches again after each removal, because the indexes
    // shift. For ids A, B, A, removing A takes row 0, then row 1, and leaves B.
    for (qsizetype row = rowOf(id); row >= 0; row = rowOf(id)) {
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        Q_EMIT countChanged();
}

void SavedPromptRowsModel::setName(const QString &draftId, const QString &name)
{
    edit(draftId, NameRole, [&](SavedPromptDraft &d) { d.name = name; });
}

void SavedPromptRowsModel::setText(const QString &draftId, const QString &text)
{
    edit(draftId, TextRole, [&](SavedPromptDraft &d) { d.text = text; });
}

void SavedPromptRowsModel::setGlobal(const QString &draftId, bool global)
{
    edit(draftId, GlobalRole, [&](SavedPromptDraft &d) { d.global = global; });
}

bool SavedPromptRowsModel::save()
{
    // Both targets are checked before anything is written, so a missing library cannot leave the
    // project updated alone.
    if (!m_store || !m_library)
        return false;
    // A copy of the list: the change below reaches the catalog only through setProjects(), and a
    // project that is not found leaves everything untouched.
    QList<Project> projects = m_store->catalog().projects();
    auto project = std::find_if(projects.begin(), projects.end(),
                                [&](const Project &p) { return p.id == m_projectId; });
    if (project == projects.end())
        return false;
    const SavedPromptDraft::Split split = SavedPromptDraft::split(m_rows);
    project->savedPrompts = split.project.isEmpty() ? std::nullopt
                                                    : std::optional<QList<SavedPrompt>>(split.project);
    m_store->catalog().setProjects(projects);
    m_library->setGlobal(split.global);
    m_store->save();
    return true;
}

void SavedPromptRowsModel::edit(const QString &draftId, int role,
                                const std::function<void(SavedPromptDraft &)> &change)
{
    const qsizetype row = rowOf(IdText::from(draftId));
    if (row < 0)
        return;
    // Kept for comparison, so a field that writes back the value it already shows sends no
    // dataChanged.
    SavedPromptDraft before = m_rows[row];
    change(m_rows[row]);
    if (m_rows[row] == before)
        return;
    const QModelIndex at = index(int(row));
    Q_EMIT dataChanged(at, at, {role});
}

qsizetype SavedPromptRowsModel::rowOf(const QUuid &id) const
{
    // A null id matches no row, even if a row carried one; edit() and remove() then do nothing.
    if (id.isNull())
        return -1;
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].id == id)
            return row;
    return -1;
}

SavedPromptLibrary *SavedPromptRowsModel::library() const
{
    return m_library;
}
