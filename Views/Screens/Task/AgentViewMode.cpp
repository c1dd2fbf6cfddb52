/*
 * Reads and writes the single stored choice of how agent tabs show a task. The functions are
 * static, so one shared object carries their change signal.
 */
#include "AgentViewMode.h"

#include <QSettings>

AgentViewMode &AgentViewMode::news()
{
    static AgentViewMode mode;
    return mode;
}

bool AgentViewMode::hasChatLog(const TaskItem &task)
{
    return !task.isDemo() && (task.agent == AgentKind::claude || task.agent == AgentKind::codex);
}

QString AgentViewMode::of(const TaskItem &task)
{
    if (!hasChatLog(task))
        return QStringLiteral("raw");
    // A missing or unknown stored value falls through to "normal".
    const QString stored = QSettings().value(QLatin1String(settingsKey)).toString();
    if (stored == QLatin1String("summary") || stored == QLatin1String("raw"))
        return stored;
    return QStringLiteral("normal");
}

void AgentViewMode::choose(const QString &mode)
{
    if (mode != QLatin1String("summary") && mode != QLatin1String("normal") && mode != QLatin1String("raw"))
        return;
    QSettings settings;
    // An unchanged choice is neither written nor announced.
    if (settings.value(QLatin1String(settingsKey)).toString() == mode)
        return;
    settings.setValue(QLatin1String(settingsKey), mode);
    Q_EMIT news().written();
}
