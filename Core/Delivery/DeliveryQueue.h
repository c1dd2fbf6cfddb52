#pragma once

// One project's batch delivery: the tasks to deliver in order, all with the
// same mode, and where each stands. A plain value: every operation here reads
// or changes the value only; nothing touches git, files or the store. The
// store keeps one per project and drives it (DeliveryQueueStore.h); the
// queue sheet builds, orders and shows it.

#include "Delivery/Deliver.h"
#include "Model/TaskItem.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

struct DeliveryQueue
{
    // Where one item stands. Declared in the order screens list them.
    enum class StateKind { merged, pullRequest, conflict, failed, handedOff, waiting, running, skipped, waitingAgent };

    // A state with its payload; built only through the factories below, so
    // the fields a case does not use stay empty and equality compares the
    // case and its own payload.
    struct State
    {
        StateKind kind = StateKind::waiting;
        QString text;      // merged: the branch; pullRequest: the address; failed: why
        QStringList files; // conflict: the conflicted paths
        QString target;    // conflict: the branch being merged into
        QUuid agentTask;   // handedOff: the agent's task carrying the work

        static State merged(const QString &branch) { return {StateKind::merged, branch, {}, {}, {}}; }
        static State pullRequest(const QString &url) { return {StateKind::pullRequest, url, {}, {}, {}}; }
        static State conflict(const QStringList &files, const QString &target)
        {
            return {StateKind::conflict, {}, files, target, {}};
        }
        static State failed(const QString &why) { return {StateKind::failed, why, {}, {}, {}}; }
        static State handedOff(const QUuid &agentTask) { return {StateKind::handedOff, {}, {}, {}, agentTask}; }
        static State waiting() { return {StateKind::waiting, {}, {}, {}, {}}; }
        static State running() { return {StateKind::running, {}, {}, {}, {}}; }
        static State skipped() { return {StateKind::skipped, {}, {}, {}, {}}; }
        static State waitingAgent() { return {StateKind::waitingAgent, {}, {}, {}, {}}; }

        // Delivered, handed off or skipped: no caller moves an item out of it.
        bool isFinal() const;
        // In conflict or failed: the queue cannot pass it.
        bool blocks() const;

        bool operator==(const State &) const = default;
    };

    struct Item
    {
        QUuid id; // the task to deliver
        State state;
        // Only on an agent's item added by handOff: the conflicted task whose
        // work it carries.
        std::optional<QUuid> replaces;

        bool operator==(const Item &) const = default;
    };

    enum class Phase { running, blocked, paused, waitingForAgent, finished };

    struct Summary
    {
        int delivered = 0;     // merged or pullRequest
        int skipped = 0;
        int problems = 0;      // conflict or failed
        int handedOff = 0;
        int awaitingAgent = 0; // waitingAgent
        int queued = 0;        // waiting or running
        bool operator==(const Summary &) const = default;
    };

    using ReadyTest = std::function<bool(const QUuid &task)>;

    QUuid projectID;
    QList<Item> items;
    DeliverMode mode = DeliverMode::merge;
    bool archiveAfter = true;
    // The commit message chosen per task; a missing or blank entry means the
    // task's suggested message.
    QMap<QUuid, QString> messages;
    // The blocking warnings (`DeliveryWarning::id`) the person acknowledged
    // per task when the queue started; a task's delivery goes only with them.
    QMap<QUuid, QStringList> acknowledged;
    bool running = false; // a drive loop works on the queue
    std::optional<QString> notice;

    // A new queue: one waiting item per task, in the given order.
    static DeliveryQueue make(const QUuid &projectID, const QList<QUuid> &order, DeliverMode mode,
                              bool archiveAfter, const QMap<QUuid, QString> &messages = {});

    // ---- Reading ----
    std::optional<State> state(const QUuid &task) const;
    std::optional<Item> blockedItem() const;
    Phase phase() const;
    // The index of the item to deliver next: never past a blocked item,
    // never two at once, every waiting item before any agent's item.
    std::optional<qsizetype> nextIndex(const ReadyTest &ready) const;
    Summary summary() const;
    QString summaryText() const;

    // ---- Changing ----
    void set(const QUuid &task, const State &state);
    void handOff(const QUuid &conflicted, const QUuid &agentTask);
    // Marks the next item running and gives its task; none changes nothing.
    std::optional<QUuid> begin(const ReadyTest &ready);
    // Stores the outcome as the item's state; true when the queue may go on.
    bool finish(const QUuid &task, const DeliverOutcome &outcome);

    // ---- Choosing and ordering tasks ----
    static QList<TaskItem> candidates(const QList<TaskItem> &tasks, const QUuid &projectID);
    static bool isReady(const std::optional<TaskItem> &task);
    static QSet<QUuid> defaultSelection(const QList<TaskItem> &tasks);
    static QList<QUuid> queueOrder(const QList<QUuid> &order, const QSet<QUuid> &selected);
    static QList<QUuid> moved(const QList<QUuid> &order, const QUuid &id, int by);
    static QList<QUuid> moved(const QList<QUuid> &order, const QUuid &id, const QUuid &onto);

    // The first request of the agent's task that merges a conflicted task's
    // work in a fresh copy. Control characters in the parts that come from
    // git or the user are removed: the text is typed to an agent.
    static QString resolvePrompt(const QString &title, const QString &branch, const QString &target,
                                 const QStringList &files);

    // ---- Driving (main thread) ----
    using Read = std::function<std::optional<DeliveryQueue>()>;
    using Write = std::function<void(const DeliveryQueue &)>;
    using DeliverOne = std::function<QCoro::Task<DeliverOutcome>(QUuid task)>;
    // Delivers item after item until one conflicts or fails, or none can
    // start. The queue is read afresh after every wait, so what others change
    // meanwhile survives; a queue gone while a delivery runs drops its
    // outcome. Does nothing when a loop already works on the queue.
    static QCoro::Task<void> drive(Read read, Write write, ReadyTest ready, DeliverOne deliver);

    // ---- Stored form (kept with the state file) ----
    QJsonObject toJson() const;
    // Fails only for a value that is not an object, or whose project or an
    // item's task id or state cannot be read.
    static std::optional<DeliveryQueue> fromJson(const QJsonValue &value);

    bool operator==(const DeliveryQueue &) const = default;
};

QString rawText(DeliveryQueue::StateKind kind);
std::optional<DeliveryQueue::StateKind> queueStateFromRaw(const QString &raw);

Q_DECLARE_METATYPE(DeliveryQueue)
