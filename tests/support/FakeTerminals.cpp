/*
 * Plays the task terminals from plain containers: the test fills them, the queries read them, and
 * opening, reopening, closing or marking dead changes only `running`. That set gates typing,
 * submitting and key presses, and decides whether a task's engine is used for its tail. Lifecycle
 * and appearance calls are logged as text through `log`, while typed, submitted and tail requests
 * go to lists of their own.
 */
#include "support/FakeTerminals.h"

#include "Terminal/TerminalEngine.h"

#include <QRegularExpression>

FakeTerminals::FakeTerminals()
{
    Terminals::install(this);
}

FakeTerminals::~FakeTerminals() = default;

// Without a screen, one given earlier stays in place: run(task, engine), close(task), run(task)
// brings the same engine back.
void FakeTerminals::run(const QUuid &task, TerminalEngine *screen)
{
    running.insert(task);
    if (screen)
        screens.insert(task, screen);
}

// Engines are only forgotten, not deleted. `log` keeps pointing where it did, and when that is
// another list, its entries stay.
void FakeTerminals::clear()
{
    running.clear();
    screens.clear();
    tails.clear();
    lastOutputs.clear();
    openedAts.clear();
    processIds.clear();
    live.clear();
    reattachable.clear();
    submitReaches = nullptr;
    shellInFront.clear();
    calls.clear();
    typed.clear();
    submitted.clear();
    opened.clear();
    reopened.clear();
    tailAsked.clear();
}

// Closing leaves the entry in `screens`, so the check on `running` is what hides a closed task's
// engine.
TerminalEngine *FakeTerminals::screenOf(const QUuid &task) const
{
    return running.contains(task) ? screens.value(task) : nullptr;
}

bool FakeTerminals::isRunning(const QUuid &task) const
{
    return running.contains(task);
}

// A running engine wins over a fixed text. The fixed text comes back whole, whatever `lines` is
// and whether or not the task runs: asking for 0 lines gives nullopt from an engine but the full
// text from `tails`.
std::optional<QString> FakeTerminals::tail(const QUuid &task, int lines) const
{
    tailAsked.append({task, lines});
    if (const TerminalEngine *engine = screenOf(task)) {
        if (lines < 1)
            return std::nullopt;
        // The screen as the terminal manager gives it.
        return engine->screenTail(lines);
    }
    const auto it = tails.constFind(task);
    return it == tails.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QDateTime> FakeTerminals::lastOutput(const QUuid &task) const
{
    const auto it = lastOutputs.constFind(task);
    return it == lastOutputs.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
}

QList<qint64> FakeTerminals::processes(const QUuid &task) const
{
    return processIds.value(task);
}

std::optional<QDateTime> FakeTerminals::openedAt(const QUuid &task) const
{
    const auto it = openedAts.constFind(task);
    return it == openedAts.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
}

// Reads `screens` directly, so a task that is not running still gets its engine's answer.
std::optional<bool> FakeTerminals::applicationCursorKeys(const QUuid &task) const
{
    if (const TerminalEngine *engine = screens.value(task))
        return engine->applicationCursorKeys();
    return std::nullopt;
}

// Text for a running task is recorded even when no engine is there to receive it. A shell in front
// does not stop typing, unlike submit().
bool FakeTerminals::type(const QString &text, const QUuid &task)
{
    if (!running.contains(task))
        return false;
    typed.append({text, task});
    if (TerminalEngine *engine = screenOf(task))
        engine->sendText(text);
    return true;
}

// `running` is checked first, so an id left in `shellInFront` after a close gives unknown, not
// shell.
QCoro::Task<TerminalFront::Holder> FakeTerminals::front(QUuid task)
{
    if (!running.contains(task))
        co_return TerminalFront::Holder::unknown;
    co_return shellInFront.contains(task) ? TerminalFront::Holder::shell : TerminalFront::Holder::program;
}

QCoro::Task<bool> FakeTerminals::submit(QString text, QUuid task)
{
    if (!running.contains(task) || shellInFront.contains(task))
        co_return false;
    // Recorded before submitReaches is asked, so `submitted` also holds texts whose submit then
    // answers false. Nothing is sent to the engine.
    submitted.append({text, task});
    co_return !submitReaches || submitReaches(text, task);
}

// Key presses are not recorded; a test sees them only through the engine's screen.
void FakeTerminals::press(Key key, const QUuid &task)
{
    TerminalEngine *engine = screenOf(task);
    if (!engine)
        return;
    switch (key) {
    case Key::Up: engine->sendKey(TerminalEngine::Key::Up); break;
    case Key::Down: engine->sendKey(TerminalEngine::Key::Down); break;
    case Key::Enter: engine->sendKey(TerminalEngine::Key::Enter); break;
    case Key::Escape: engine->sendKey(TerminalEngine::Key::Escape); break;
    }
}

void FakeTerminals::open(const TaskItem &task, const std::optional<QString> &prompt)
{
    record(QStringLiteral("open ") + task.id.toString());
    opened.append({task, prompt});
    running.insert(task.id);
}

void FakeTerminals::reopen(const TaskItem &task)
{
    record(QStringLiteral("reopen ") + task.id.toString());
    reopened.append(task.id);
    running.insert(task.id);
}

void FakeTerminals::close(const QUuid &task)
{
    record(QStringLiteral("close ") + task.toString());
    running.remove(task);
}

void FakeTerminals::markDead(const QUuid &task)
{
    record(QStringLiteral("dead ") + task.toString());
    running.remove(task);
}

void FakeTerminals::stopAll()
{
    record(QStringLiteral("stop all"));
    running.clear();
}

// Can log from a const method because `log` points to a list that is not itself const.
QSet<QUuid> FakeTerminals::liveSessionIds() const
{
    record(QStringLiteral("live"));
    return live;
}

// Ignores the tasks passed in and leaves `running` alone; a test that wants them running calls
// run() itself.
QList<QUuid> FakeTerminals::reattach(const QList<TaskItem> &)
{
    record(QStringLiteral("reattach"));
    return reattachable;
}

void FakeTerminals::applyAppearance()
{
    record(QStringLiteral("appearance"));
}

void FakeTerminals::setFontSize(qreal size)
{
    // The number is written in its short form: 14.0 gives "font 14" and 13.5 gives "font 13.5".
    record(QStringLiteral("font %1").arg(size));
}
