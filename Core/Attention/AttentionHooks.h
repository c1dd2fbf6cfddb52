#pragma once

// What task state and decisions need of the subsystems around them:
// saving a step when an agent stops, the team's wake-ups, transcripts, the
// answers owned by other channels, phone alerts and the desktop's request
// for attention (the task terminals are reached through Terminals). One process-wide table; the application
// installs the real entries, tests their own. Every entry has a harmless
// default so a missing neighbour never breaks the checks.

#include "Store/LiveRecords.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

struct AttentionHooks
{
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
