/*
 * Provides the service used until a real one is installed: it saves no steps and reads no
 * transcripts.
 */
#include "Attention/TurnSteps.h"

namespace {

class NoSteps final : public TurnSteps
{
public:
    bool savesSteps() const override { return false; }
    void finishAgentTurn(const QUuid &, std::optional<QString>, std::function<std::optional<QString>()>) override {}
    // Drops the callback without running it, so work that must follow a snapshot depends on
    // checking savesSteps() first.
    void snapshot(const QUuid &, std::optional<QString>, std::optional<QString>, std::function<void()>) override {}
    std::optional<QString> lastAssistantText(const ClaudeTranscript &, int) const override { return std::nullopt; }
    std::optional<qint64> transcriptTokens(const ClaudeTranscript &) const override { return std::nullopt; }
};

} // namespace

TurnSteps::~TurnSteps()
{
    uninstall(this);
}

TurnSteps &TurnSteps::fallback()
{
    static NoSteps steps;
    return steps;
}
