/*
 * Keeps two values for a task's preview button, whether it shows and the preview's entry, and
 * turns them into state, title, symbol and help. Changes to the followed task, the previews or the
 * projects lead to refresh(), which signals only when one of the two values differs. toggle()
 * alters nothing here; the button follows at the next refresh.
 */
#include "PreviewButtonModel.h"

#include "Projects/ProjectTools.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Previews.h"
#include "Store/StoreParts.h"

PreviewButtonModel::PreviewButtonModel(QObject *parent)
    : QObject(parent)
{
    connect(m_followed, &FollowedTask::changed, this, &PreviewButtonModel::refresh);
    if (const StoreParts &store = m_followed->store()) {
        connect(store.live, &LiveState::previewVersionChanged, this, &PreviewButtonModel::refresh);
        connect(store.catalog, &Catalog::projectsChanged, this, &PreviewButtonModel::refresh);
    }
}

void PreviewButtonModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void PreviewButtonModel::refresh()
{
    // Both values start empty, so a lost task or a demo task hides the button and clears an old
    // entry.
    bool shown = false;
    std::optional<TaskPreviews::Entry> entry;
    const StoreParts &store = m_followed->store();
    const std::optional<TaskItem> task = m_followed->task();
    if (store && task && !task->isDemo()) {
        if (const std::optional<Project> project = store.catalog->project(task->projectID)) {
            // A command that is there counts even when empty: the start then
            // falls back to the guess. The guess is remembered a while per
            // folder, so redraws do not read the folder.
            shown = project->previewCommand.has_value() || ProjectTools::cachedPreview(project->path).has_value();
        }
        // Read outside the project test, so an entry can be held while the button is hidden.
        entry = TaskPreviews::current().entry(task->id);
    }
    if (shown == m_shown && entry == m_entry)
        return;
    m_shown = shown;
    m_entry = entry;
    Q_EMIT changed();
}

QString PreviewButtonModel::state() const
{
    if (!m_entry)
        return QStringLiteral("none");
    // An entry that exists but is not ready means the preview is still starting.
    return m_entry->ready ? QStringLiteral("ready") : QStringLiteral("starting");
}

QString PreviewButtonModel::title() const
{
    if (!m_entry)
        return QStringLiteral("Subir o site");
    if (!m_entry->ready)
        return QStringLiteral("Subindo…");
    // An entry ready on port 8080 reads "Site :8080".
    return QStringLiteral("Site :") + QString::number(m_entry->port);
}

QString PreviewButtonModel::symbol() const
{
    // The stop symbol appears as soon as an entry exists, because a toggle during the start stops
    // it too.
    return m_entry ? QStringLiteral("stop.fill") : QStringLiteral("play.fill");
}

QString PreviewButtonModel::tooltip() const
{
    if (!m_entry)
        return QStringLiteral("Sobe o site desta cópia numa porta própria");
    return QStringLiteral("Para o site da cópia (") + m_entry->url().toString() + QStringLiteral(")");
}

QString PreviewButtonModel::compactTooltip() const
{
    return title() + QLatin1Char('\n') + tooltip();
}

void PreviewButtonModel::toggle()
{
    if (const StoreParts &store = m_followed->store(); store && !m_followed->isNull())
        Previews::toggle(*store.store(), m_followed->id());
}
