/*
 * Passes the work at the end of an agent turn to handlers the test sets. Finishing a turn and
 * taking a snapshot hand over their arguments, callbacks included, while the two transcript
 * queries pass on just the transcript's path and answer nullopt without a handler.
 */
#pragma once

// The steps at the end of an agent turn in a test: installed for everyone
// while it lives; each call goes to its handler when set, and nothing
// happens otherwise (no transcript is read).

#include "Attention/TurnSteps.h"

class FakeTurnSteps final : public TurnSteps
{
public:
    using Finish = std::function<void(const QUuid &task, std::optional<QString> prompt,
                                      std::function<std::optional<QString>()> summary)>;
    using Snapshot = std::function<void(const QUuid &task, std::optional<QString> prompt,
                                        std::optional<QString> summary, std::function<void()> then)>;
    using LastText = std::function<std::optional<QString>(const QString &path, int maxChars)>;
    using Tokens = std::function<std::optional<qint64>(const QString &path)>;

    FakeTurnSteps() { TurnSteps::install(this); }

    Finish onFinish;
    Snapshot onSnapshot;
    LastText onLastText;
    Tokens onTokens;

    // Empties the handlers but leaves the fake installed, so later calls still arrive here and do
    // nothing.
    void clear()
    {
        onFinish = {};
        onSnapshot = {};
        onLastText = {};
        onTokens = {};
    }

    // `summary` is handed on uncalled, so it is worked out only if the handler calls it.
    void finishAgentTurn(const QUuid &task, std::optional<QString> prompt,
                         std::function<std::optional<QString>()> summary) override
    {
        if (onFinish)
            onFinish(task, std::move(prompt), std::move(summary));
    }
    // `then` is not run here: without a handler it is dropped, and a handler that wants the
    // following work to happen has to call it.
    void snapshot(const QUuid &task, std::optional<QString> prompt, std::optional<QString> summary,
                  std::function<void()> then) override
    {
        if (onSnapshot)
            onSnapshot(task, std::move(prompt), std::move(summary), std::move(then));
    }
    std::optional<QString> lastAssistantText(const ClaudeTranscript &transcript, int maxChars) const override
    {
        return onLastText ? onLastText(transcript.path(), maxChars) : std::nullopt;
    }
    std::optional<qint64> transcriptTokens(const ClaudeTranscript &transcript) const override
    {
        return onTokens ? onTokens(transcript.path()) : std::nullopt;
    }
};
