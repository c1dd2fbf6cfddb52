#pragma once

// The task terminals of a test: installed for everyone while it lives,
// records what the system asked of them, and answers from what the test
// set. A task's terminal runs while its id is in `running` (opening or
// reopening it lets it run, closing it ends it); it may have a
// real screen behind it (a libvterm engine that receives the typed text and
// keys, and whose lines `tail` reads back), or a fixed screen text.

#include "Model/TaskItem.h"
#include "Terminal/Terminals.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <utility>

class TerminalEngine;

class FakeTerminals final : public Terminals
{
public:
    FakeTerminals();
    ~FakeTerminals() override;

    // Lets the task's terminal run, with a screen behind it when given.
    void run(const QUuid &task, TerminalEngine *screen = nullptr);
    // Forgets what was set and what was asked (between test cases).
    void clear();

    // What the test sets.
    QSet<QUuid> running;
    QHash<QUuid, TerminalEngine *> screens;
    QHash<QUuid, QString> tails;           // a fixed screen without an engine
    QHash<QUuid, QDateTime> lastOutputs;
    QHash<QUuid, QDateTime> openedAts;
    QHash<QUuid, QList<qint64>> processIds; // what `processes` answers
    QSet<QUuid> live;                      // persistent sessions that answer
    QList<QUuid> reattachable;             // what reattach answers
    // Running terminals whose agent has exited: a shell is in front, and
    // nothing submitted reaches them.
    QSet<QUuid> shellInFront;
    // Whether a submit to a running terminal reaches it (all by default).
    std::function<bool(const QString &text, const QUuid &task)> submitReaches;

    // What the system asked, in order: "open <id>", "reopen <id>",
    // "close <id>", "dead <id>", "stop all", "live", "reattach",
    // "appearance", "font 14". `log` may point at another list, to see these
    // in order with what other services were asked.
    QStringList calls;
    QStringList *log = &calls;
    QList<std::pair<QString, QUuid>> typed;
    QList<std::pair<QString, QUuid>> submitted;
    QList<std::pair<TaskItem, std::optional<QString>>> opened;
    QList<QUuid> reopened;
    mutable QList<std::pair<QUuid, int>> tailAsked; // task, lines

    bool isRunning(const QUuid &task) const override;
    std::optional<QString> tail(const QUuid &task, int lines) const override;
    std::optional<QDateTime> lastOutput(const QUuid &task) const override;
    std::optional<QDateTime> openedAt(const QUuid &task) const override;
    QList<qint64> processes(const QUuid &task) const override;
    std::optional<bool> applicationCursorKeys(const QUuid &task) const override;
    QCoro::Task<TerminalFront::Holder> front(QUuid task) override;

    bool type(const QString &text, const QUuid &task) override;
    QCoro::Task<bool> submit(QString text, QUuid task) override;
    void press(Key key, const QUuid &task) override;

    void open(const TaskItem &task, const std::optional<QString> &prompt) override;
    void reopen(const TaskItem &task) override;
    void close(const QUuid &task) override;
    void markDead(const QUuid &task) override;
    void stopAll() override;

    QSet<QUuid> liveSessionIds() const override;
    QList<QUuid> reattach(const QList<TaskItem> &tasks) override;

    void applyAppearance() override;
    void setFontSize(qreal size) override;

private:
    TerminalEngine *screenOf(const QUuid &task) const;
    void record(const QString &call) const { log->append(call); }
};
