#pragma once

#include "Attention/TurnSteps.h"
#include "Store/StoreParts.h"

#include <QPointer>

// The app's steps at the end of an agent turn: saved on the store's step
// jobs, and the Claude transcript read for its last reply and token total.
class AppTurnSteps final : public TurnSteps
{
public:
    explicit AppTurnSteps(const StoreParts &store);

    void finishAgentTurn(const QUuid &task, std::optional<QString> prompt,
                         std::function<std::optional<QString>()> summary) override;
    void snapshot(const QUuid &task, std::optional<QString> prompt, std::optional<QString> summary,
                  std::function<void()> then) override;
    std::optional<QString> lastAssistantText(const ClaudeTranscript &transcript, int maxChars) const override;
    std::optional<qint64> transcriptTokens(const ClaudeTranscript &transcript) const override;

private:
    StoreParts m_store;
};
