#pragma once

// Runs each task copy's development site as a child process on a port of
// its own, tells when the site answers, and stops it again with every
// process it started. One per application (the app makes it and installs
// it as the TaskPreviews everyone reaches), main thread only; nothing of it
// is saved: the task's stored port is the only trace across runs.
//
// The command runs through the user's login shell ("-ilc", changing into the
// task copy and replacing itself with the command), in a session and process
// group of its own, so a stop reaches the whole tree: the descendants the
// process table shows, and every process still in the group. A team
// member's site runs so inside a sandbox of the member's reach, reached
// through a bridge on the same port (PreviewSandbox).

#include "Secrets/SecretsStore.h"
#include "Store/Previews.h"
#include "Store/StoreParts.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;
class QProcess;

class PreviewManager : public QObject, public TaskPreviews
{
    Q_OBJECT

public:
    using Environment = QMap<QString, QString>;

    // One launched preview that has neither ended nor been stopped.
    struct Running
    {
        QPointer<QProcess> process;
        qint64 pid = 0;
        // The process's start (ProcessTable::Entry::start): what a stop and
        // the note of it in the data folder know it by.
        quint64 start = 0;
        int port = 0;
        bool ready = false;
        // Which launch this is: a later launch for the same task has a
        // higher number, so an old process's exit never removes a newer
        // entry.
        quint64 launch = 0;
        // The random mark in its environment (PreviewRecords::markEntry).
        QByteArray mark;
        QUrl url() const;
    };

    // Reads projects and tasks from `store`; the projects' secrets come from
    // `secrets`.
    explicit PreviewManager(const StoreParts &store, SecretsStore secrets = SecretsStore(), QObject *parent = nullptr);
    // Stops every preview and waits for the stops to reach their trees.
    ~PreviewManager() override;

    // ---- TaskPreviews ----
    std::optional<Entry> entry(const QUuid &task) const override;
    bool launching(const QUuid &task) const override { return m_launching.contains(task); }
    QCoro::Task<std::optional<QString>> start(TaskItem task, QString command) override;
    void stop(const QUuid &task) override;

    // The task's running preview, none when it has none.
    std::optional<Running> running(const QUuid &task) const;
    QList<QUuid> tasks() const { return m_running.keys(); }

    // Stops every preview (at quit).
    void stopAll();
    // Ends, on a worker, the previews an app that is gone left running (it
    // was killed before it could stop them), by the notes each preview
    // leaves in `recordFolder()` while it runs; a live app's are left alone.
    // At start; waitForStops() waits for it too.
    void endOrphans();
    // "<data folder>/previews" unless set.
    QString recordFolder() const { return m_recordFolder; }
    void setRecordFolder(const QString &folder) { m_recordFolder = folder; }
    // Waits, at most `timeoutMs`, until every stop asked for so far has
    // signalled its whole tree (at quit, before the app ends).
    bool waitForStops(int timeoutMs = 6000);

    // ---- Rules, pure or reading files only ----
    // A port free on 127.0.0.1 now (4300–4799 when the system names none).
    static int freePort();
    // Whether a bind on 127.0.0.1 to this port, without address reuse,
    // succeeds now; false for a value that is not a port.
    static bool portUsable(qint64 port);
    // The port this run uses: the stored one while it is usable, else a
    // free one (the task record keeps its stored port).
    static int choosePort(const std::optional<qint64> &stored);
    // The command with port flags added where the copy's package needs them:
    // unchanged when it names $PORT; " -- --port $PORT --strictPort" added
    // when the "dev" script (else "start") runs vite or astro.
    static QString command(const QString &command, const QString &folder);
    // Why a task's preview must not start, none when it may: a member of a
    // Maestro's team (`parent` is its Maestro) runs its commands only inside
    // its sandbox, so its copy's own scripts run only in a sandbox of the
    // same reach (PreviewSandbox); where that cannot run here, there is no
    // preview.
    static std::optional<QString> refusal(const std::optional<TaskItem> &parent, bool sandboxWorks);
    // "cd '<worktree>' && exec <command>".
    static QString script(const QString &worktree, const QString &command);
    // The preview's environment: the app's, then PORT and BROWSER=none,
    // without any VARNEL_* variable, then the secrets, then the copy's own
    // variables, then PORT again; a later step wins over an earlier one.
    static Environment environment(const Environment &app, int port, const Environment &secrets,
                                   const Environment &copy);

Q_SIGNALS:
    // A preview was added, became ready or was removed (and once more when
    // a stopped preview's process ends).
    void changed();

private:
    QCoro::Task<void> waitUntilReady(QUuid task, quint64 launch);
    void ended(const QUuid &task, quint64 launch);
    void endTree(qint64 pid, std::optional<quint64> start, const QByteArray &mark);

    StoreParts m_store;
    SecretsStore m_secrets;
    QHash<QUuid, Running> m_running;
    // Launches under way, and whether a stop came for them meanwhile.
    QHash<QUuid, bool> m_launching;
    quint64 m_launches = 0;
    QString m_recordFolder;
    QNetworkAccessManager *m_network = nullptr;
    // The tree kills: they read the process table, so never on this thread.
    QThreadPool m_kills;
};
