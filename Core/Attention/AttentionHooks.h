#pragma once

// What task state and decisions need of the subsystems around them: the
// task terminals, saving a step when an agent stops, the team's wake-ups,
// transcripts, the answers owned by other channels, phone alerts and the
// desktop's request for attention. One process-wide table; the application
// installs the real entries, tests their own. Every entry has a harmless
// default so a missing neighbour never breaks the checks.

#include "Store/LiveRecords.h"
#include "Terminal/TerminalManager.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The task terminals as the checks see them.
struct TerminalAccess
{
    // The visible screen's last lines; none without a terminal.
    std::function<std::optional<QString>(const QUuid &, int lines)> tail =
        [](const QUuid &, int) { return std::optional<QString>(); };
    // A terminal view exists and its process has not ended.
    std::function<bool(const QUuid &)> isRunning = [](const QUuid &) { return false; };
    std::function<std::optional<QDateTime>(const QUuid &)> lastOutput =
        [](const QUuid &) { return std::optional<QDateTime>(); };
    std::function<std::optional<QDateTime>(const QUuid &)> openedAt =
        [](const QUuid &) { return std::optional<QDateTime>(); };
    // Typed input; false (nothing sent) without a live terminal.
    std::function<bool(const QString &, const QUuid &)> type =
        [](const QString &, const QUuid &) { return false; };
    // A key through the terminal's own keyboard.
    std::function<void(TerminalManager::Key, const QUuid &)> press =
        [](TerminalManager::Key, const QUuid &) {};
    // The program's cursor-key mode; none when it cannot be told.
    std::function<std::optional<bool>(const QUuid &)> applicationCursorKeys =
        [](const QUuid &) { return std::optional<bool>(); };

    // The same, reaching the one terminal manager.
    static TerminalAccess of(TerminalManager &manager);
};

struct AttentionHooks
{
    TerminalAccess terminals;

    // Saves the finished reply as a step and moves the task on; the
    // summary is read on demand (it may read a transcript).
    std::function<void(const QUuid &task, std::optional<QString> prompt,
                       std::function<std::optional<QString>()> summary)>
        finishAgentTurn;
    // An automatic step when the task copy changed; `then` runs after it.
    std::function<void(const QUuid &task, std::optional<QString> prompt,
                       std::optional<QString> summary, std::function<void()> then)>
        snapshot;
    // Tells a delegating Maestro that this task's turn ended.
    std::function<void(const QUuid &task)> childFinished = [](const QUuid &) {};
    // The last reply in a Claude transcript, cut to maxChars; blocking file read.
    std::function<std::optional<QString>(const QString &path, int maxChars)> lastAssistantText =
        [](const QString &, int) { return std::optional<QString>(); };
    // The transcript's token total; blocking, run on a worker.
    std::function<std::optional<qint64>(const QString &path)> transcriptTokens =
        [](const QString &) { return std::optional<qint64>(); };

    // Answers owned by other channels; each removes its decision.
    std::function<void(const Decision &, bool approve, bool always)> answerApproval;
    std::function<void(const Decision &, bool approve)> answerBudget;

    // Phone push alerts ("needsYou", "finished").
    std::function<void(const QString &event, const QString &title)> phoneAlert =
        [](const QString &, const QString &) {};
    // The informational request for the user's attention.
    std::function<void()> requestAttention;
    // Brings the application's window to the front.
    std::function<void()> raiseApplication = [] {};
};

AttentionHooks &attentionHooks();
