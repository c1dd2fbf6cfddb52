/*
 * Connects the toolbar's recording control to a BrowserTab and a followed task. The live state is
 * read from the tab on each call, and the tab's and the task's signals are merged into one changed
 * signal. start() and stop() drive the tab; stop() also packs the steps and the starting address
 * into a PendingFlow, which stays until clearPending() or the next stop.
 */
#include "RecordFlowModel.h"

#include "Browser/BrowserTab.h"
#include "Foundation/IdText.h"

RecordFlowModel::RecordFlowModel(QObject *parent)
    : QObject(parent)
{
    connect(m_followed, &FollowedTask::changed, this, &RecordFlowModel::changed);
}

QObject *RecordFlowModel::tabObject() const
{
    return m_tab.data();
}

void RecordFlowModel::setTab(QObject *object)
{
    // An object that is not a BrowserTab becomes null here and so counts as no tab.
    BrowserTab *tab = qobject_cast<BrowserTab *>(object);
    if (tab == m_tab)
        return;
    // The old tab's connections are dropped by their handles; otherwise it would go on emitting
    // changed for a tab no longer shown.
    for (const QMetaObject::Connection &c : std::as_const(m_tabConnections))
        disconnect(c);
    m_tabConnections.clear();
    m_tab = tab;
    if (tab) {
        for (auto signal : {&BrowserTab::recordingChanged, &BrowserTab::urlChanged})
            m_tabConnections.append(connect(tab, signal, this, &RecordFlowModel::changed));
        // The QPointer is already null when destroyed arrives, so whoever reads again on this
        // signal sees no recording and no way to start one.
        m_tabConnections.append(connect(tab, &QObject::destroyed, this, &RecordFlowModel::changed));
    }
    Q_EMIT tabChanged();
    Q_EMIT changed();
}

void RecordFlowModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    Q_EMIT changed();
}

QString RecordFlowModel::projectId() const
{
    const std::optional<TaskItem> task = m_followed->task();
    return task ? IdText::of(task->projectID) : QString();
}

bool RecordFlowModel::recording() const
{
    // The optional tells whether a recording is going, not its size: one with no steps yet still
    // counts.
    return m_tab && m_tab->recording().has_value();
}

bool RecordFlowModel::canRecord() const
{
    // The task is required too, because its project is where the flow will be saved.
    return m_tab && m_tab->url().has_value() && m_followed->task().has_value();
}

QString RecordFlowModel::countText() const
{
    // recording() is tested first, which also guarantees a tab for the call after it.
    return countText(recording() ? m_tab->recording()->size() : 0);
}

QString RecordFlowModel::countText(qsizetype steps)
{
    // Only 1 drops the plural "s": 0 gives "0 passos", 1 gives "1 passo".
    return QStringLiteral("Gravando · %1 passo%2").arg(steps).arg(steps == 1 ? QString() : QStringLiteral("s"));
}

QString RecordFlowModel::pendingId() const
{
    return m_pending ? IdText::of(m_pending->id) : QString();
}

QVariant RecordFlowModel::pendingValue() const
{
    // With nothing waiting this is an invalid QVariant, which SaveFlowModel::setPending reads as
    // an empty recording.
    return m_pending ? QVariant::fromValue(*m_pending) : QVariant();
}

void RecordFlowModel::start()
{
    if (!canRecord() || recording())
        return;
    m_tab->startRecording();
}

void RecordFlowModel::stop()
{
    if (!recording())
        return;
    // Where it began, not where the page is now.
    const std::optional<QUrl> start = m_tab->recordStart();
    // Comes with a fresh id, so two stops with the same steps still differ and pendingId changes.
    PendingFlow pending;
    pending.steps = m_tab->stopRecording();
    pending.start = start;
    m_pending = pending;
    Q_EMIT pendingChanged();
}

void RecordFlowModel::clearPending()
{
    if (!m_pending)
        return;
    m_pending.reset();
    Q_EMIT pendingChanged();
}
