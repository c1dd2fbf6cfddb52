#pragma once

// The cost report of the store's tasks: which tasks take part and where
// each one's session log lies are decided on the window's thread; the logs
// are read and the report is built on workers, so the window never waits
// for the file system.

#include "Costs/CostReport.h"
#include "Model/TaskItem.h"
#include "Usage/ClaudeHome.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

class AppStore;
class QThreadPool;

namespace StoreCosts {

// One task's part in the report: its source (without entries yet), where
// its log lies, and for a Codex task whose log the store does not know
// yet, what finding it takes.
struct Input
{
    CostReport::Source source;
    QString path;
    // The Codex home `path` must still lie in (CodexHome::holdsLog) when it
    // is the one kept on the task's record, which is anyone's to have
    // written; none for a log the app itself saw the task's Codex hold.
    std::optional<QString> confinedTo;
    // A Claude task's transcript, opened only as its copy's own.
    std::optional<ClaudeTranscript> transcript;
    // A running Codex task's own processes and its Codex home, when `path`
    // is still to be found.
    QList<qint64> processes;
    QString codexHome;
    QString worktree;
    QDateTime createdAt;
};

// The task's input; none for a demonstration or Maestro task, an agent
// kind without a log, a Claude task whose transcript is not known yet, or a
// Codex task whose log is not known and cannot be searched for. A Codex
// task's log is the one its follower follows, else the one kept on its
// record (running or not, archived too), else, while its terminal runs, the
// one its own Codex holds open (only the task's own Codex proves a log is
// its). Main thread.
std::optional<Input> costInput(const AppStore &store, const TaskItem &task);

// Whether the log at `path` may be read: with `confinedTo`, only while it
// is a session log of that Codex home (CodexHome::holdsLog). Blocking.
bool mayRead(const QString &path, const std::optional<QString> &confinedTo);

// The usage in an input's log: a Claude transcript through its own open
// (ClaudeTranscript::open), any other log when `mayRead` lets it. Blocking.
QList<UsageEntry> entriesOf(const QString &path, AgentKind agent, const std::optional<QString> &confinedTo,
                            const std::optional<ClaudeTranscript> &transcript);

// Reads the logs of these inputs (several at once) and builds the report at
// `now`. Blocking: any thread but the window's.
CostReport buildReport(QList<Input> inputs, const QDateTime &now, QThreadPool *pool = nullptr);

// The report of every task of the store, archived ones included; called and
// resumed on the main thread, built on `pool` (a pool of its own when none).
QCoro::Task<CostReport> costReport(AppStore *store, QThreadPool *pool = nullptr);
// The same as a future, for a caller that watches it.
QFuture<CostReport> reportFuture(AppStore *store, QThreadPool *pool = nullptr);

} // namespace StoreCosts
