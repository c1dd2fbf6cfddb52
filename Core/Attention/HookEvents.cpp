#include "Attention/HookEvents.h"

#include "Attention/DesktopAlerts.h"
#include "Attention/TurnSteps.h"
#include "Foundation/AttachedState.h"
#include "Foundation/ChangeBatch.h"
#include "Model/TaskListTracker.h"
#include "Foundation/IdText.h"
#include "Foundation/LogFile.h"
#include "Foundation/Paths.h"
#include "Model/TextRules.h"
#include "Steps/Transcript.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QtConcurrent>


#include <algorithm>

namespace HookEvents {

namespace {

// The task lists the agents keep, per task, as their events told them.
struct TaskLists
{
    QMap<QUuid, TaskListTracker> trackers;
};

QMap<QUuid, TaskListTracker> &taskLists(AppStore &store)
{
    return attachedState<TaskLists>(store).trackers;
}

// The identity of each event file as last read, so a file that was
// replaced (same or larger size) is noticed as well as one that shrank.
QHash<QUuid, QPair<quint64, quint64>> &fileIdentities()
{
    static QHash<QUuid, QPair<quint64, quint64>> ids;
    return ids;
}

// The tasks whose event file was left inside a line too long to read: the
// next read passes over the rest of it.
QSet<QUuid> &skippingLines()
{
    static QSet<QUuid> ids;
    return ids;
}

// The most one read of an event file takes, and its longest line: the
// file is written by a hook the agent runs, so it is bounded like a log.
constexpr std::uint64_t kEventWindowBytes = 8000000;
constexpr std::uint64_t kEventLineBytes = 8000000;
// The GUI thread's time one read may spend on its lines (at most
// eventsPerRead of them): a busy agent can write thousands of events between
// two reads, and each event reaches the views that follow the task. The
// rest waits for the next read, after the window had its turn.
constexpr qint64 kReadBudgetMs = 10;
// The lines a read handles whatever the time, so the few lines of an
// ordinary moment are always one read.
constexpr qsizetype kLinesAlwaysHandled = 8;

QString upperText(const QUuid &id)
{
    return IdText::of(id);
}

void handleAt(AppStore &store, const QString &name, const QJsonObject &data, const QUuid &taskID,
              std::optional<quint64> at);

struct Line
{
    QByteArray bytes;
    quint64 start = 0;
};

struct Event
{
    QString name;
    QJsonObject data;
    quint64 start = 0; // where its line starts, and just past its end
    quint64 end = 0;
};

// Whether an event after `at` ends the wait a notification there begins.
bool settledLater(const QList<Event> &events, qsizetype at)
{
    for (qsizetype i = at + 1; i < events.size(); ++i) {
        const QString &name = events.at(i).name;
        if (name == QStringLiteral("done") || name == QStringLiteral("prompt") || name == QStringLiteral("stop"))
            return true;
    }
    return false;
}

// Drops the task's questions, except those raised from a permission request
// the agent's hook still waits on: such a question lives as long as its
// request, and the request channel withdraws it once the hook stops waiting.
// The agent's events can be read after the request was raised (a turn's
// start, a tool that ended beside it); dropping its question then would only
// see the same request raised again, as a second question. Answers whether a
// question of the task is left.
bool dropDecisionsOf(AppStore &store, const QUuid &taskID)
{
    QList<Decision> kept = store.live().decisions();
    kept.removeIf([&](const Decision &d) { return d.taskID == taskID && !d.request; });
    if (kept.size() != store.live().decisions().size())
        store.live().setDecisions(kept);
    return std::any_of(kept.cbegin(), kept.cend(), [&](const Decision &d) { return d.taskID == taskID; });
}

void askForAttention()
{
    DesktopAlerts::current().requestAttention();
}

QString stringOf(const QJsonObject &data, const char *key)
{
    const QJsonValue v = data.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

void onPrompt(AppStore &store, const QJsonObject &data, const QUuid &taskID)
{
    std::optional<QString> prompt;
    if (data.value(QStringLiteral("prompt")).isString())
        prompt = data.value(QStringLiteral("prompt")).toString().trimmed();
    std::optional<QString> path;
    const QString p = stringOf(data, "transcript_path");
    if (!p.isEmpty())
        path = p;
    const bool asking = dropDecisionsOf(store, taskID);
    const auto started = TaskStatusEvent::of(asking ? TaskStatusEvent::Kind::questionAsked
                                                   : TaskStatusEvent::Kind::turnStarted);
    changeStatus(store, taskID, started, [&](TaskItem &t) {
        t.pendingPrompt = prompt;
        if (path)
            t.transcriptPath = path;
        t.launched = true;
        t.todos.reset();
    });
    if (taskLists(store).contains(taskID))
        taskLists(store)[taskID].dropCompleted();
    store.save();
}

void onTool(AppStore &store, const QJsonObject &data, const QUuid &taskID)
{
    const QString name = stringOf(data, "tool_name");
    const QString target = stringOf(data, "target");
    const QString line = describe(name, target);
    if (store.live().activity().value(taskID) != line || !store.live().activity().contains(taskID))
        store.live().editActivity([&](IdTextMap &m) { m.insert(taskID, line); });

    // The to-do list the event carries; the task list the agent keeps, when
    // the event moved it, has the last word.
    std::optional<std::optional<TodoProgress>> todos;
    if (const std::optional<TodoProgress> progress = TodoProgress::fromHook(data))
        todos = progress;
    TaskListTracker &tracker = taskLists(store)[taskID];
    if (tracker.apply(data))
        todos = tracker.progress();

    // One update for the whole event.
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    const bool working = task->status != TaskStatus::waiting && task->status != TaskStatus::running;
    const bool newTodos = todos && *todos != task->todos;
    const auto setTodos = [&](TaskItem &t) {
        if (newTodos)
            t.todos = *todos;
    };
    if (working)
        changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::workSeen), setTodos);
    else if (newTodos)
        store.update(taskID, setTodos);
}

void onDone(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task || task->status != TaskStatus::waiting)
        return;
    if (!dropDecisionsOf(store, taskID))
        changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionWithdrawn));
}

void onNotify(AppStore &store, const QJsonObject &data, const QUuid &taskID)
{
    const QJsonValue m = data.value(QStringLiteral("message"));
    const QString message = m.isString() ? m.toString() : QStringLiteral("O agente precisa de você");
    if (!message.contains(QStringLiteral("permission"), Qt::CaseInsensitive))
        return;
    const QList<Decision> &pending = store.live().decisions();
    for (const Decision &d : pending) {
        if (d.taskID == taskID && d.kind == Decision::Kind::approval)
            return;
    }
    changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAsked));
    for (const Decision &d : store.live().decisions()) {
        if (d.taskID == taskID && d.text == message) {
            askForAttention();
            return;
        }
    }
    // The agent's terminal shows one permission prompt at a time, and the
    // answer goes to whichever it shows: a newer notification of the task
    // rewords its question instead of stacking another one beside it.
    QList<Decision> next = store.live().decisions();
    const auto asked = std::find_if(next.begin(), next.end(), [&](const Decision &d) {
        return d.taskID == taskID && d.kind == Decision::Kind::permission;
    });
    if (asked != next.end())
        asked->text = message;
    else
        next.prepend(Decision::make(taskID, message, Decision::Kind::permission, store.now()));
    store.live().setDecisions(next);
    askForAttention();
}

// The transcript an event names, taken only as one the task's own copy
// has under its profile's Claude folder.
std::optional<ClaudeTranscript> transcriptOf(const AppStore &store, const QUuid &taskID, const QString &path)
{
    std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return std::nullopt;
    task->transcriptPath = path;
    return ClaudeTranscript::ofTask(*task, store.profile(task->profileID));
}

void countTokens(AppStore &store, const QUuid &taskID, const ClaudeTranscript &transcript)
{
    const TurnSteps *reader = &TurnSteps::current();
    auto *watcher = new QFutureWatcher<std::optional<qint64>>(&store);
    QPointer<AppStore> guard(&store);
    QObject::connect(watcher, &QFutureWatcher<std::optional<qint64>>::finished, &store,
                     [watcher, guard, taskID] {
                         const std::optional<qint64> tokens = watcher->result();
                         watcher->deleteLater();
                         if (guard && tokens)
                             guard->update(taskID, [&](TaskItem &t) { t.tokens = tokens; });
                     });
    watcher->setFuture(QtConcurrent::run([reader, transcript] { return reader->transcriptTokens(transcript); }));
}

void onStop(AppStore &store, const QJsonObject &data, const QUuid &taskID, std::optional<quint64> at)
{
    const std::optional<TaskItem> before = store.task(taskID);
    // Claude Code hands the reply that ended the turn to its stop hook. The
    // transcript can still lack it when the event is read (the agent writes
    // its transcript in batches), which would give the previous reply: the
    // transcript is only the fallback for agents that do not send it.
    std::optional<QString> said;
    const QJsonValue reply = data.value(QStringLiteral("last_assistant_message"));
    if (reply.isString())
        said = Transcript::summaryOf(reply.toString(), 280);
    // The same reply read again (after a restart that came before its read
    // position was written) finds the task no longer working and already
    // saying it: applying it twice would save a second, empty step. A task
    // stopped for other reasons (a restart of its agent, a refused
    // permission) still gets the reply it had not recorded.
    if (before && !before->isBusy() && (!said || before->lastMessage == said))
        return;
    const std::optional<QString> prompt = before ? before->pendingPrompt : std::nullopt;
    std::optional<QString> path;
    if (data.value(QStringLiteral("transcript_path")).isString())
        path = data.value(QStringLiteral("transcript_path")).toString();

    const auto endTurn = [&](TaskItem &t) {
        t.pendingPrompt.reset();
        if (path)
            t.transcriptPath = path;
    };
    // What the event names is read only as the copy's own transcript.
    const std::optional<ClaudeTranscript> transcript = path ? transcriptOf(store, taskID, *path) : std::nullopt;
    TurnSteps *steps = &TurnSteps::current();
    const auto lastText = [steps](const ClaudeTranscript &file, int maxChars) {
        return steps->lastAssistantText(file, maxChars);
    };
    if (before && before->isMaestro()) {
        // A Maestro's turn ends in one update: what it said and its stop.
        const std::optional<QString> text = said ? said : transcript ? lastText(*transcript, 280) : std::nullopt;
        changeStatus(store, taskID, TaskStatusEvent::turnEnd(false), [&](TaskItem &t) {
            endTurn(t);
            if (text)
                t.lastMessage = text;
        });
        dropDecisionsOf(store, taskID);
        store.save();
    } else {
        store.update(taskID, endTurn);
        dropDecisionsOf(store, taskID);
    }
    if (!(before && before->isMaestro()) && steps->savesSteps()) {
        steps->finishAgentTurn(taskID, prompt, [said, transcript, lastText]() -> std::optional<QString> {
            if (said)
                return said;
            if (!transcript)
                return std::nullopt;
            return lastText(*transcript, 280);
        });
        if (at) {
            // The step is saved by a job on the store's chain: until it has
            // run, the read position written stays before this event, so a
            // restart in between still makes the step. The job queued next
            // runs once the step's job is over.
            store.holdEvents(taskID, *at);
            QPointer<AppStore> guard(&store);
            const quint64 from = *at;
            store.enqueue([guard, taskID, from]() -> QCoro::Task<void> {
                if (guard) {
                    guard->releaseEvents(taskID, from);
                    guard->saveOffsets();
                }
                co_return;
            });
        }
    }

    if (transcript)
        countTokens(store, taskID, *transcript);
}

} // namespace

QString eventFile(const QUuid &taskID)
{
    return QDir(Paths::events()).filePath(upperText(taskID) + QStringLiteral(".jsonl"));
}

void forgetFile(const QUuid &taskID)
{
    fileIdentities().remove(taskID);
    skippingLines().remove(taskID);
}

bool readEvents(AppStore &store, const QUuid &taskID)
{
    LogFile file;
    if (!file.open(eventFile(taskID)))
        return false;

    quint64 offset = store.eventOffset(taskID);
    const quint64 end = file.size();
    const QPair<quint64, quint64> identity(file.device(), file.inode());

    // A file that shrank below what was read, or a different file under the
    // same name, was written anew: its lines have not been seen yet.
    const auto known = fileIdentities().constFind(taskID);
    const bool replaced = known != fileIdentities().constEnd() && *known != identity;
    if (end < offset || replaced) {
        offset = 0;
        store.setEventOffset(taskID, 0);
        skippingLines().remove(taskID);
    }
    fileIdentities().insert(taskID, identity);

    if (end <= offset)
        return false;
    LogCursor cursor{offset, skippingLines().contains(taskID)};
    QList<Line> lines;
    // Only the first lines are kept; the cursor stops after the last one.
    std::optional<quint64> leftAt;
    const std::optional<LogLinesRead> read = file.readLines(
        cursor, kEventWindowBytes, kEventLineBytes, [&lines, &leftAt](QByteArrayView line, std::uint64_t at) {
            if (leftAt)
                return;
            if (lines.size() == eventsPerRead) {
                leftAt = at;
                return;
            }
            lines.append({line.toByteArray(), at});
        });
    file.close();
    if (!read)
        return false;
    if (leftAt) {
        // The next read starts at a line's first byte.
        cursor.offset = *leftAt;
        cursor.skipping = false;
    }
    if (cursor.skipping)
        skippingLines().insert(taskID);
    else
        skippingLines().remove(taskID);
    // Advanced before any line is handled, so a slow handler never makes a
    // line be read twice.
    store.setEventOffset(taskID, cursor.offset);

    QList<Event> events;
    events.reserve(lines.size());
    for (const Line &line : std::as_const(lines)) {
        if (line.bytes.trimmed().isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line.bytes, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            continue;
        const QJsonObject object = doc.object();
        const QJsonValue name = object.value(QStringLiteral("e"));
        if (!name.isString())
            continue;
        const QJsonValue data = object.value(QStringLiteral("d"));
        events.append({name.toString(), data.isObject() ? data.toObject() : QJsonObject(), line.start,
                       line.start + quint64(line.bytes.size()) + 1});
    }
    lines.clear();

    // Every line changes the task: the views that follow all tasks
    // recompute once, after the lines.
    const ChangeBatch batch;
    QElapsedTimer spent;
    spent.start();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Event &event = events.at(i);
        if (i >= kLinesAlwaysHandled && spent.elapsed() >= kReadBudgetMs) {
            // Out of time: the rest is read again from its first line.
            store.setEventOffset(taskID, event.start);
            skippingLines().remove(taskID);
            return true;
        }
        // A permission the agent asked for in its terminal and that was
        // settled before this read got to it (the tool ran, a new turn began,
        // the turn ended) is no question any more: raising it would only ring,
        // notify and drop it again in the same breath.
        if (event.name == QStringLiteral("notify") && settledLater(events, i))
            continue;
        // While this line is handled, the lines after it are read but not
        // applied: a save made by its handler must not count them as done.
        store.holdEvents(taskID, event.end);
        handleAt(store, event.name, event.data, taskID, event.start);
        store.releaseEvents(taskID, event.end);
    }
    return leftAt.has_value();
}

void handle(AppStore &store, const QString &name, const QJsonObject &data, const QUuid &taskID)
{
    handleAt(store, name, data, taskID, std::nullopt);
}

namespace {

void handleAt(AppStore &store, const QString &name, const QJsonObject &data, const QUuid &taskID,
              std::optional<quint64> at)
{
    if (name == QStringLiteral("prompt"))
        onPrompt(store, data, taskID);
    else if (name == QStringLiteral("tool"))
        onTool(store, data, taskID);
    else if (name == QStringLiteral("done"))
        onDone(store, taskID);
    else if (name == QStringLiteral("notify"))
        onNotify(store, data, taskID);
    else if (name == QStringLiteral("stop"))
        onStop(store, data, taskID, at);
}

} // namespace

QString describe(const QString &tool, const QString &target)
{
    const QString fileName = target.section(QLatin1Char('/'), -1);
    const QString shortTarget = TextRules::shortened(target, 44);

    if (tool == QStringLiteral("Bash") && target.contains(QStringLiteral("varnel"))) {
        QString words = target;
        words.replace(QStringLiteral("\\\""), QStringLiteral(" "));
        static const QRegularExpression separators(QStringLiteral("[ ;&|\\n]+"));
        const QStringList parts = words.split(separators, Qt::SkipEmptyParts);
        static const QHash<QString, QString> lines = {
            {QStringLiteral("spawn"), QStringLiteral("Criando um subagente")},
            {QStringLiteral("wait"), QStringLiteral("Esperando a equipe")},
            {QStringLiteral("read"), QStringLiteral("Lendo o que a equipe fez")},
            {QStringLiteral("send"), QStringLiteral("Falando com um subagente")},
            {QStringLiteral("note"), QStringLiteral("Atualizando o plano")},
            {QStringLiteral("diff"), QStringLiteral("Revisando as mudanças")},
            {QStringLiteral("agents"), QStringLiteral("Conversando com a equipe")},
            {QStringLiteral("tasks"), QStringLiteral("Conversando com a equipe")},
        };
        for (const QString &w : parts) {
            const auto it = lines.constFind(w);
            if (it != lines.constEnd())
                return *it;
        }
        return QStringLiteral("Conversando com a equipe");
    }

    const bool has = !target.isEmpty();
    if (tool == QStringLiteral("Edit") || tool == QStringLiteral("MultiEdit")
        || tool == QStringLiteral("Write") || tool == QStringLiteral("NotebookEdit"))
        return has ? QStringLiteral("Editando ") + fileName : QStringLiteral("Editando arquivos");
    if (tool == QStringLiteral("Read"))
        return has ? QStringLiteral("Lendo ") + fileName : QStringLiteral("Lendo arquivos");
    if (tool == QStringLiteral("Bash"))
        return has ? QStringLiteral("Rodando ") + shortTarget : QStringLiteral("Rodando um comando");
    if (tool == QStringLiteral("Grep") || tool == QStringLiteral("Glob"))
        return has ? QStringLiteral("Procurando ") + shortTarget : QStringLiteral("Procurando no código");
    if (tool == QStringLiteral("WebFetch") || tool == QStringLiteral("WebSearch"))
        return QStringLiteral("Pesquisando na web");
    if (tool == QStringLiteral("Task") || tool == QStringLiteral("Agent"))
        return QStringLiteral("Chamando um subagente");
    if (tool == QStringLiteral("TodoWrite"))
        return QStringLiteral("Organizando a lista de tarefas");
    if (tool == QStringLiteral("ExitPlanMode"))
        return QStringLiteral("Plano pronto pra revisar");
    if (!tool.isEmpty())
        return QStringLiteral("Usando ") + tool;
    return QStringLiteral("Trabalhando");
}

QString title(const QString &request)
{
    const QStringList lines = request.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString first;
    for (const QString &l : lines) {
        if (!l.isEmpty()) {
            first = l;
            break;
        }
    }
    if (first.isEmpty())
        return QStringLiteral("Nova tarefa");
    QString out;
    qsizetype length = 0; // in user-perceived characters
    for (const QString &word : first.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype wordLength = TextRules::graphemeCount(word);
        if (length + wordLength + 1 > 48)
            break;
        if (!out.isEmpty()) {
            out += QLatin1Char(' ');
            ++length;
        }
        out += word;
        length += wordLength;
    }
    if (out.isEmpty())
        out = TextRules::firstCharacters(first, 48);
    // The whole first character, so a letter written with a combining
    // accent or outside the basic plane is upper-cased too.
    const QString head = TextRules::firstCharacters(out, 1);
    return head.toUpper() + out.mid(head.size());
}

} // namespace HookEvents
