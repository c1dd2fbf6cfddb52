/*
 * Carries the end of an agent turn to the store's step jobs and reads the transcript for its last
 * reply and token total. Saving needs the store; the two transcript readers do not.
 */
#include "App/AppTurnSteps.h"

#include "Chat/ClaudeUsage.h"
#include "Lifecycle/StepJobs.h"
#include "Steps/Transcript.h"
#include "Store/StoreParts.h"

AppTurnSteps::AppTurnSteps(const StoreParts &store)
    : m_store(store)
{
}

void AppTurnSteps::finishAgentTurn(const QUuid &task, std::optional<QString> prompt,
                                   std::function<std::optional<QString>()> summary)
{
    // The store may be gone by the time a turn ends, so it is tested before being dereferenced;
    // `summary` is then never called.
    if (m_store)
        Steps::finishAgentTurn(*m_store.store(), task, prompt, std::move(summary));
}

void AppTurnSteps::snapshot(const QUuid &task, std::optional<QString> prompt, std::optional<QString> summary,
                            std::function<void()> then)
{
    // Without a store nothing is saved and `then` does not run.
    if (!m_store)
        return;
    Steps::snapshot(*m_store.store(), task, TurnKind::auto_, prompt, summary, false,
                    [then = std::move(then)](std::optional<Turn>) {
                        // `then` is optional, and calling an empty function would throw.
                        if (then)
                            then();
                    });
}

std::optional<QString> AppTurnSteps::lastAssistantText(const ClaudeTranscript &transcript, int maxChars) const
{
    return Transcript::lastAssistantText(transcript, maxChars);
}

std::optional<qint64> AppTurnSteps::transcriptTokens(const ClaudeTranscript &transcript) const
{
    return ClaudeUsage::tokens(transcript);
}
