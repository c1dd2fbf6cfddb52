/*
 * Shows one project's sync status without storing it: each getter asks the monitor anew through
 * status(), and changed() tells QML to read again. Constructing a chip only connects it; setting a
 * project id starts the monitor.
 */
#include "GitSyncChipModel.h"

#include "Delivery/GitSyncMonitor.h"
#include "Store/UserSettings.h"

GitSyncChipModel::GitSyncChipModel(QObject *parent)
    : GitSyncChipModel(GitSyncMonitor::shared(), parent)
{
}

GitSyncChipModel::GitSyncChipModel(GitSyncMonitor *monitor, QObject *parent)
    : QObject(parent)
    , m_monitor(monitor)
{
    if (m_monitor) {
        connect(m_monitor, &GitSyncMonitor::statusChanged, this, [this](const QUuid &project) {
            // The monitor reports on all projects, so other projects' news is dropped here.
            if (project == m_id)
                Q_EMIT changed();
        });
    }
}

void GitSyncChipModel::setProjectId(const QString &projectId)
{
    if (projectId == m_projectId)
        return;
    m_projectId = projectId;
    m_id = UserSettings::parseId(projectId);
    Q_EMIT projectIdChanged();
    // Every shown value depends on the project, so they are all read again at once, before any new
    // status arrives.
    Q_EMIT changed();
    // A chip on screen keeps the statuses coming.
    if (m_monitor)
        m_monitor->start();
}

void GitSyncChipModel::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    Q_EMIT openChanged();
    Q_EMIT changed();
}

std::optional<GitSync::Status> GitSyncChipModel::status() const
{
    if (!m_monitor || m_id.isNull())
        return std::nullopt;
    return m_monitor->status(m_id);
}

bool GitSyncChipModel::isShown() const
{
    const auto s = status();
    // A status of 0 ahead and 0 behind shows only while the popover is open, and label() then
    // gives "✓".
    return s && (s->ahead != 0 || s->behind != 0 || m_open);
}

QString GitSyncChipModel::label() const
{
    const auto s = status();
    if (!s)
        return QString();
    return s->ahead != 0 || s->behind != 0 ? s->chip() : QStringLiteral("✓");
}

bool GitSyncChipModel::isDiverged() const
{
    const auto s = status();
    // Needs commits on both sides: 2 ahead and 1 behind is diverged, 2 ahead and 0 behind is not.
    return s && s->ahead >= 1 && s->behind >= 1;
}

QString GitSyncChipModel::help() const
{
    const auto s = status();
    return s ? GitSync::explain(*s) : QString();
}
