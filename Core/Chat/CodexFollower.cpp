/*
 * Turns the store's polls into background file work and applies what comes back. For each task,
 * poll starts one of two jobs: search while no log path is known, read once there is one. Both run
 * on a pool thread with copied arguments and end in a `finished` handler, which touches the follow
 * only if its generation is unchanged. From there readLog's lines go through applyRead, which
 * picks the events that still count, to handle, which writes them to the task. Paths, offsets and
 * search times live in Logs, attached to the store; the rest of the state is in m_follows.
 */
#include "Chat/CodexFollower.h"

#include "Attention/DecisionOwners.h"
#include "Attention/TurnSteps.h"
#include "Model/ApprovalAnswers.h"
#include "Foundation/AttachedState.h"
#include "Foundation/LogFile.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"
#include "Usage/CodexHome.h"

#include <QFutureWatcher>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>


#include <algorithm>

using CodexSessions::Event;

// m_started is the floor for what counts as new: search never sets a follow's `since` earlier than
// this. The time comes from the store's clock when there is a store, so it compares with the other
// times taken from store->now().
CodexFollower::CodexFollower(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_started(store ? store->now() : QDateTime::currentDateTimeUtc())
{
}

CodexFollower *CodexFollower::install(AppStore *store)
{
    // The store is also the QObject parent, so the follower is destroyed along with it.
    auto *follower = new CodexFollower(store, store);
    store->services().codex.install(follower, follower);
    return follower;
}

// The state is made on first use and the same object is returned afterwards; the setup lambda
// connects to terminalStarted and looks the state up again when the signal comes.
CodexFollower::Logs &CodexFollower::logs(AppStore &store)
{
    return attachedState<Logs>(store, [&store](QObject *holder) {
        QObject::connect(&store, &AppStore::terminalStarted, holder, [&store](const QUuid &taskID) {
            Logs &known = logs(store);
            // Removing the path is what tells poll to start over for this task, and removing the
            // search time lets that search run at once. The offset can stay: search writes 0
            // whenever it records a path.
            known.paths.remove(taskID);
            known.lookups.remove(taskID);
        });
    });
}

// m_busy counts the jobs of all tasks together, including those whose result will be ignored, so
// it reaches zero only when every handler has run.
bool CodexFollower::settled() const
{
    return m_busy == 0;
}

std::optional<QString> CodexFollower::codexHome(const TaskItem &task) const
{
    const std::optional<AgentProfile> profile = m_store->profile(task.profileID);
    return CodexHome::of(profile ? profile->configDir : QString());
}

// The earliest moment a log of this terminal can date from. Without a valid opening time the
// task's creation stands in, which is earlier and so lets more logs through.
QDateTime CodexFollower::openedAt(const TaskItem &task) const
{
    const std::optional<QDateTime> opened = Terminals::current().openedAt(task.id);
    return opened && opened->isValid() ? *opened : task.createdAt;
}

// Starts at most one job per task and returns without waiting for it. The answer therefore
// reflects the last finished read, and it turns false after an interrupted turn even though the
// log is still followed.
bool CodexFollower::poll(const TaskItem &task)
{
    if (!m_store || task.agent != AgentKind::codex || task.isDemo() || !Terminals::current().isRunning(task.id))
        return false;

    Follow &follow = m_follows[task.id];
    if (!logs(*m_store).paths.contains(task.id)) {
        // A relaunched terminal dropped the log: whatever was read for the
        // old one no longer counts.
        if (follow.opened || follow.id) {
            // The new value must differ from the old one, as a job still running carries the old
            // generation and its handler compares the two. Resetting the whole struct also clears
            // `busy`, so a new search need not wait for that job.
            const quint64 generation = follow.generation;
            follow = Follow();
            follow.generation = generation + 1;
        }
        // While a job is out, further ticks start nothing, so two reads can't apply the same bytes
        // twice.
        if (!follow.busy)
            search(task, follow);
        return false;
    }
    if (!follow.busy)
        read(task, follow);
    return follow.opened && !follow.interrupted;
}

// Looks for the log on a worker, then records its path and reads it straight away. Needs a follow
// that is not busy and a live m_store, both checked by poll.
void CodexFollower::search(const TaskItem &task, Follow &follow)
{
    // The limit is exclusive: after a search at 10:00:00, a tick at 10:00:03 still waits and one
    // at 10:00:04 searches.
    const QDateTime now = m_store->now();
    const QDateTime last = logs(*m_store).lookups.value(task.id);
    if (last.isValid() && last.secsTo(now) <= kSearchSeconds)
        return;
    // Noted before the search starts, so a search that finds nothing is held to the same pace.
    logs(*m_store).lookups.insert(task.id, now);

    const QUuid id = task.id;
    const QString worktree = task.worktree;
    const std::optional<QString> home = codexHome(task);
    const QDateTime after = openedAt(task);
    const QList<qint64> processes = Terminals::current().processes(task.id);
    // Turns that ended before this moment were seen (or missed) by an
    // earlier run of the app or an earlier terminal: they are history.
    follow.since = std::max(after, m_started);
    follow.busy = true;
    ++m_busy;
    // Captured by the handler to recognise a follow that was reset while the search ran; its
    // result then belongs to an earlier terminal and is ignored.
    const quint64 generation = follow.generation;

    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, generation] {
        watcher->deleteLater();
        // Lowered before any check, since an ignored result has to be counted off too.
        --m_busy;
        const QString path = watcher->result();
        // Found again by task id: a reference kept from before could dangle, because adding a task
        // to m_follows can move its entries.
        const auto it = m_follows.find(id);
        bool found = false;
        if (m_store && it != m_follows.end() && it->generation == generation) {
            it->busy = false;
            if (!path.isEmpty() && !logs(*m_store).paths.contains(id)) {
                found = true;
                logs(*m_store).paths.insert(id, path);
                logs(*m_store).offsets.insert(id, 0);
                it->opened = true;
                // Makes applyRead pass the first batch through `fresh`, so turns that ended before
                // `since` are not applied.
                it->first = true;
                it->id.reset();
                it->skipping = false;
                // Reads now instead of at the next tick, with the task as the store has it at this
                // moment. This sets `busy` again.
                if (const std::optional<TaskItem> t = m_store->task(id))
                    read(*t, *it);
            }
        }
        // By now the iterator is no longer used, so changes the store update may set off cannot
        // invalidate it.
        if (found)
            keepOnRecord(id, path);
        Q_EMIT settledChanged();
    });
    // The lambda holds values only; the worker touches neither the store nor m_follows.
    watcher->setFuture(QtConcurrent::run(
        [worktree, home, after, processes] { return CodexSessions::find(worktree, home, after, processes); }));
}

// Reads what was appended to the current log and, when a search is due, also looks for a newer one
// in the same job. The handler applies the current log first and then moves over to the newer one.
void CodexFollower::read(const TaskItem &task, Follow &follow)
{
    const QUuid id = task.id;
    const QString path = logs(*m_store).paths.value(id);
    const quint64 offset = logs(*m_store).offsets.value(id, 0);
    const std::optional<FileId> known = follow.id;
    const bool skipping = follow.skipping;

    // Codex may start a new session in the same terminal: the newest log of
    // the task's folder is looked for again, at the search's pace.
    const QDateTime now = m_store->now();
    const QDateTime last = logs(*m_store).lookups.value(id);
    // Shares its clock with search through `lookups`, so the two together keep to one pace.
    const bool rescan = !last.isValid() || last.secsTo(now) > kSearchSeconds;
    if (rescan)
        logs(*m_store).lookups.insert(id, now);
    const QString worktree = task.worktree;
    const std::optional<QString> home = codexHome(task);
    const QDateTime after = openedAt(task);
    const QList<qint64> processes = Terminals::current().processes(task.id);
    // A copy for the worker, which needs to know where an earlier log was left if the search leads
    // back to it.
    const QHash<QString, Follow::Left> left = follow.left;

    follow.busy = true;
    ++m_busy;
    const quint64 generation = follow.generation;

    auto *watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, path, generation] {
        watcher->deleteLater();
        --m_busy;
        const Outcome outcome = watcher->result();
        const auto it = m_follows.find(id);
        // What the task's record is to say of its log once this read is
        // applied: the log the task's Codex was found writing, or none.
        std::optional<std::optional<QString>> record;
        if (m_store && it != m_follows.end() && it->generation == generation) {
            it->busy = false;
            // The path is compared as well as the generation, so a result is applied only to the
            // log it was read from.
            if (outcome.dropped && logs(*m_store).paths.value(id) == path) {
                // Searched for again at the next tick.
                logs(*m_store).paths.remove(id);
                logs(*m_store).offsets.remove(id);
                // The record is cleared only if it still names this log; one that names another is
                // left as it is.
                if (const std::optional<TaskItem> t = m_store->task(id); t && t->codexLog == path)
                    record = std::optional<QString>();
            } else if (logs(*m_store).paths.value(id) == path) {
                Follow &f = *it;
                // A log that could not be opened leaves offset and identity as they were, so the
                // next read goes on from the same place. Meanwhile poll returns false.
                f.opened = outcome.read.opened;
                if (outcome.read.opened) {
                    f.id = outcome.read.id;
                    f.skipping = outcome.read.skipping;
                    logs(*m_store).offsets.insert(id, outcome.read.offset);
                    applyRead(id, outcome.read, f.first);
                }
                // Applying events runs store code, so the follow, its generation and the path are
                // all checked again before the switch.
                const auto again = m_follows.find(id);
                if (!outcome.switchedTo.isEmpty() && outcome.switched.opened && again != m_follows.end()
                    && again->generation == generation && logs(*m_store).paths.value(id) == path) {
                    // Keeps the place reached in the log being left, including what this read just
                    // consumed.
                    again->left.insert(path, {logs(*m_store).offsets.value(id, 0), again->id, again->skipping});
                    // A log followed before in this terminal is not a first read: its events go on
                    // from where they stopped and need no filtering by `since`.
                    const bool before = again->left.contains(outcome.switchedTo);
                    again->left.remove(outcome.switchedTo);
                    logs(*m_store).paths.insert(id, outcome.switchedTo);
                    logs(*m_store).offsets.insert(id, outcome.switched.offset);
                    record = std::optional<QString>(outcome.switchedTo);
                    again->opened = true;
                    again->id = outcome.switched.id;
                    again->skipping = outcome.switched.skipping;
                    again->first = !before;
                    applyRead(id, outcome.switched, again->first);
                }
            }
        }
        // Two levels of optional: an empty outer one leaves the record alone, while an empty inner
        // one clears the log kept there.
        if (record && m_store)
            keepOnRecord(id, *record);
        Q_EMIT settledChanged();
    });
    watcher->setFuture(QtConcurrent::run([path, offset, known, skipping, rescan, worktree, home, after, processes, left] {
        Outcome o;
        // Uses the place captured when the job started. On a first read `known` is empty, so the
        // identity check below does not apply.
        o.read = readLog(path, offset, known, skipping);
        // Another file put under the log's name is followed only when the
        // task's own Codex holds it open (a session it started anew).
        if (o.read.opened && known && o.read.id != *known && !CodexSessions::isHeld(path, home, processes)) {
            // Blanked so that no line of the other file reaches the task as an event.
            o.read = Read();
            o.dropped = true;
            return o;
        }
        // Comes after the current log was read, so lines written there just before a switch are
        // not lost. An empty result or the same path means there is nothing to switch to.
        if (rescan) {
            const QString newest = CodexSessions::find(worktree, home, after, processes);
            if (!newest.isEmpty() && newest != path) {
                o.switchedTo = newest;
                const auto was = left.constFind(newest);
                o.switched = was == left.constEnd()
                    ? readLog(newest, 0, std::nullopt, false)
                    : readLog(newest, was->offset, was->id, was->skipping);
            }
        }
        return o;
    }));
}

// `first` refers to the flag inside the follow and is cleared here. Events are handled in the
// order of the log.
void CodexFollower::applyRead(const QUuid &taskID, const Read &r, bool &first)
{
    const auto it = m_follows.find(taskID);
    const QDateTime since = it != m_follows.end() ? it->since : m_started;
    // Codex writes nothing when a turn is interrupted but the abort: until
    // it writes again, the task's state is read from its screen instead.
    if (it != m_follows.end() && !r.lines.isEmpty())
        it->interrupted = r.lines.last().endsTurn && !r.lines.last().event;
    QList<Event> events;
    // A log read again from its start holds turns that were already applied, so it is filtered
    // like a first read.
    if (first || r.restarted) {
        events = fresh(r.lines, since);
    } else {
        for (const Line &l : r.lines) {
            if (l.event)
                events.append(*l.event);
        }
    }
    // Cleared before the events are handled, as this is the last use of a reference into
    // m_follows.
    first = false;
    for (const Event &e : events) {
        // m_store is a QPointer and turns null if the store is destroyed, so it is checked before
        // each event.
        if (!m_store)
            return;
        handle(e, taskID);
    }
}

// Old lines are held back in `pending` and dropped when their turn ends. With `since` at 10:10, a
// prompt at 10:00, its completion at 10:05, a total of 500 at 10:06, a prompt at 10:07 and an
// activity at 10:11 give the total, the second prompt and the activity.
QList<Event> CodexFollower::fresh(const QList<Line> &lines, const QDateTime &since)
{
    QList<Event> out;
    QList<Event> pending;
    std::optional<Event> tokens;
    bool live = false;
    for (const Line &l : lines) {
        if (!live) {
            // A line without a time is not old, and an invalid `since` makes no line old.
            const bool old = l.time && since.isValid() && *l.time < since;
            if (old) {
                if (l.event && l.event->kind == Event::Kind::tokens)
                    tokens = l.event;
                else if (l.endsTurn)
                    pending.clear();
                else if (l.event)
                    pending.append(*l.event);
                continue;
            }
            // One-way: after the first line that is not old, later ones are taken without looking
            // at their times.
            live = true;
            if (tokens)
                out.append(*tokens);
            out += pending;
            pending.clear();
        }
        if (l.event)
            out.append(*l.event);
    }
    if (!live) {
        // A turn still under way when following began: the task is at work.
        if (tokens)
            out.append(*tokens);
        out += pending;
    }
    return out;
}

// Static and free of shared state, so it can run on a worker. `opened` tells a missing or
// unreadable file from one with nothing new; `restarted` tells applyRead that the offset it knew
// no longer held.
CodexFollower::Read CodexFollower::readLog(const QString &path, quint64 offset, std::optional<FileId> known,
                                           bool skipping)
{
    Read r;
    r.offset = offset;
    r.skipping = skipping;
    LogFile file;
    if (!file.open(path))
        return r;
    r.opened = true;
    r.id = FileId(file.device(), file.inode());
    const quint64 size = file.size();
    // A log that shrank, or another file under the same name, was written
    // anew: it is read again from its start.
    if ((known && *known != r.id) || size < offset) {
        offset = 0;
        skipping = false;
        r.restarted = true;
    }
    // The first read and every later one take at most the newest kMaxRead
    // bytes; a line longer than that is passed over.
    LogCursor cursor{offset, skipping};
    const std::optional<LogLinesRead> read
        = file.readLines(cursor, quint64(kMaxRead), quint64(kMaxRead), [&r](QByteArrayView bytes, std::uint64_t) {
              // The bytes are wrapped without a copy, which is enough because parsing finishes
              // before the callback returns.
              QJsonParseError error{};
              const QJsonDocument doc
                  = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData(), bytes.size()), &error);
              if (error.error != QJsonParseError::NoError || !doc.isObject())
                  return;
              const QJsonObject object = doc.object();
              Line l;
              l.event = CodexSessions::parse(object);
              l.endsTurn = CodexSessions::endsTurn(object);
              // Only lines that matter are kept, so the last entry of `lines` is the last event or
              // turn end, not the last line of the log.
              if (!l.event && !l.endsTurn)
                  return;
              l.time = CodexSessions::lineTime(object);
              r.lines.append(l);
          });
    // Hands back the place where the read began, so the next one tries the same bytes.
    if (!read) {
        r.offset = offset;
        r.skipping = skipping;
        return r;
    }
    r.offset = cursor.offset;
    r.skipping = cursor.skipping;
    return r;
}

// Writes and saves only on a change, so finding the same log again costs no save.
void CodexFollower::keepOnRecord(const QUuid &taskID, const std::optional<QString> &path)
{
    const std::optional<TaskItem> task = m_store->task(taskID);
    if (!task || task->codexLog == path)
        return;
    m_store->update(taskID, [&path](TaskItem &t) { t.codexLog = path; });
    m_store->save();
}

void CodexFollower::answerStale(const QUuid &taskID)
{
    // The turn is over: a question its agent raised can no longer be
    // answered by the person. Whoever waits on one is told no, so no request
    // is left hanging. The trust question belongs to the folder and the
    // budget question to the person (go on or stop): neither ends with the
    // turn, which the budget check itself ends when it interrupts the agent.
    const auto outlivesTurn = [](const Decision &d) {
        return d.kind == Decision::Kind::trust || d.kind == Decision::Kind::budget;
    };
    // A copy, since answering a decision may change the live list during the loop.
    const QList<Decision> all = m_store->live().decisions();
    for (const Decision &d : all) {
        if (d.taskID != taskID || outlivesTurn(d))
            continue;
        switch (d.kind) {
        case Decision::Kind::approval:
            // The owner is asked first; only if it did not take the answer, and the decision
            // carries a request, is the refusal sent directly.
            if (!ApprovalOwner::current().answer(d, false, false) && d.request) {
                ApprovalAnswers::answerUser(*d.request, false, false, d.always);
            }
            break;
        case Decision::Kind::browse:
            m_store->answerBrowse(d, false, false);
            break;
        case Decision::Kind::permission:
            // Asked on the agent's screen, which has moved on with the turn.
            break;
        case Decision::Kind::budget:
        case Decision::Kind::trust:
            break; // kept above
        }
    }
    // Read again after the answers, so decisions they already removed or added are respected.
    QList<Decision> kept = m_store->live().decisions();
    kept.removeIf([&](const Decision &d) { return d.taskID == taskID && !outlivesTurn(d); });
    if (kept.size() != m_store->live().decisions().size())
        m_store->live().setDecisions(kept);
}

void CodexFollower::handle(const Event &event, const QUuid &taskID)
{
    AppStore &store = *m_store;
    // A task that is waiting stays so: activity in the log does not take it out of that state.
    const auto toRunning = [&] {
        const std::optional<TaskItem> t = store.task(taskID);
        if (t && t->status != TaskStatus::waiting && t->status != TaskStatus::running)
            changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::workSeen));
    };
    const auto setActivity = [&](const QString &line) {
        // The `contains` test matters for an empty line, which would otherwise equal the default
        // value of a missing entry.
        if (!store.live().activity().contains(taskID) || store.live().activity().value(taskID) != line) {
            IdTextMap map = store.live().activity();
            map.insert(taskID, line);
            store.live().setActivity(map);
        }
    };

    switch (event.kind) {
    case Event::Kind::prompt:
        store.update(taskID, [&](TaskItem &t) {
            // Kept until the turn's `finished` event, which takes it as the prompt of the saved
            // step. The plan progress belonged to the turn before.
            t.pendingPrompt = event.text;
            t.launched = true;
            t.todos.reset();
        });
        return;
    case Event::Kind::activity:
        setActivity(event.text);
        toRunning();
        return;
    case Event::Kind::todos: {
        setActivity(QStringLiteral("Atualizando o plano"));
        const std::optional<TaskItem> t = store.task(taskID);
        if (t && (!t->todos || t->todos->done != event.progress.done || t->todos->total != event.progress.total))
            store.update(taskID, [&](TaskItem &x) { x.todos = event.progress; });
        toRunning();
        return;
    }
    case Event::Kind::tokens: {
        const std::optional<TaskItem> t = store.task(taskID);
        // The log reports a running total for the session, so the value replaces the old one
        // rather than adding to it.
        if (t && t->tokens != event.tokens)
            store.update(taskID, [&](TaskItem &x) { x.tokens = event.tokens; });
        return;
    }
    case Event::Kind::started: {
        toRunning();
        const std::optional<TaskItem> t = store.task(taskID);
        if (t && t->initialPrompt)
            store.update(taskID, [](TaskItem &x) { x.initialPrompt.reset(); });
        return;
    }
    case Event::Kind::finished: {
        // Taken before the pending prompt is cleared below, as the step still needs it.
        const std::optional<TaskItem> before = store.task(taskID);
        const std::optional<QString> prompt = before ? before->pendingPrompt : std::nullopt;
        if (before && before->pendingPrompt)
            store.update(taskID, [](TaskItem &t) { t.pendingPrompt.reset(); });
        answerStale(taskID);
        if (before && before->isMaestro()) {
            // A maestro task ends its turn with a status change alone and no saved step. Without a
            // closing message the previous lastMessage stays.
            changeStatus(store, taskID, TaskStatusEvent::turnEnd(false), [&](TaskItem &t) {
                if (event.message)
                    t.lastMessage = event.message;
            });
            store.save();
            return;
        }
        // Cut in whole characters: 280 stay whole, longer ones end in "…".
        std::optional<QString> summary;
        if (event.message)
            summary = TextRules::shortened(*event.message, 280);
        TurnSteps::current().finishAgentTurn(taskID, prompt, [summary] { return summary; });
        return;
    }
    }
}
