#pragma once

#include "Channels/HookScript.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// Keeps each task's hook script and the hook entries of its agent settings
// the app's own. An agent runs as the person and can rewrite both; what it
// writes there must not answer its questions unseen. Before every agent
// start and at every bridge poll (for the tasks whose agents run), the
// script is compared with the app's text and the hook entries with what the
// app wrote (or, after a restart, found as it writes them); what differs is
// put back and reported, so the owner can hold the task's questions for the
// person and say what changed. Settings and scripts of older versions (the
// one shared script) are moved to the task's own at its next start, without
// a word. Main thread; the poll looks at file identities only until one
// changes.
class HookGuard
{
public:
    // What was found changed for one task.
    struct Change
    {
        enum class Script { same, changed, missing };

        QUuid task;
        Script script = Script::same;
        // The hook entries of the task's settings.
        bool settings = false;
        // The shared script, which this task's running agent still uses.
        bool shared = false;
        QString scriptPath;
        QString settingsPath;
    };
    using Report = std::function<void(const QList<Change> &)>;

    // A task as its settings are written.
    struct Task
    {
        QUuid id;
        QString worktree;
        bool allowVarnelCLI = false;
        bool team = false;
        std::optional<QString> claudeConfigDir;
        QStringList projectFolders;
    };

    HookGuard(QString dataDir, HookScript::AnswerChannel channel, int answerTries = HookScript::kAnswerTries);

    // Another answer channel (a test's own build of the tool).
    void setChannel(HookScript::AnswerChannel channel, int answerTries);

    // Where changes go (none: they are put back without a word).
    void setReport(Report report) { m_report = std::move(report); }

    // At start-up, before the running agents are joined: the shared script
    // of older versions, still there, is written anew for the agents that
    // still run it (and removed by the first check that finds none using
    // it); nothing when it is gone.
    void start();

    // A new copy's hooks: the task's script, then its settings naming it.
    // Throws HookInstaller::Error.
    void install(const Task &task);

    // Before the task's agent starts: the script and settings are checked,
    // put back where they differ (reported), or moved off the shared script.
    // Throws HookInstaller::Error when the settings cannot be written.
    void beforeStart(const Task &task);

    // The tasks whose agents run now. A task whose settings hold none of the
    // app's hooks (and never did in this run) is not the guard's.
    void check(const QList<Task> &running);

    QString scriptPath(const QUuid &task) const;

private:
    struct FileId
    {
        bool present = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        quint32 mode = 0;
        friend bool operator==(const FileId &, const FileId &) = default;
    };
    using Identity = QList<FileId>;

    struct Record
    {
        // The hook entries as the app wrote them (or found them right).
        std::optional<QJsonObject> hooks;
        // The running agent still uses the shared script.
        bool shared = false;
        bool seen = false;
        Identity identity;
    };

    Identity identityOf(const Task &task) const;
    // The task's script: the same as the app's text, changed, or missing.
    Change::Script scriptState(const QUuid &task) const;
    std::optional<Change> inspect(const Task &task, Record &record, bool starting);
    void checkShared(const QList<QUuid> &users, QList<Change> &changes);
    void report(const QList<Change> &changes) const;

    QString m_dataDir;
    HookScript::AnswerChannel m_channel;
    int m_answerTries;
    Report m_report;
    QHash<QUuid, Record> m_records;
    // The shared script as start() wrote it, or as first seen in use.
    std::optional<QByteArray> m_sharedDigest;
    Identity m_sharedIdentity;
    // Start-up found the shared script: the first check that sees no running
    // agent using it removes it.
    bool m_removeUnusedShared = false;
};
