#pragma once

// What the end of an agent turn needs from the steps around it: the turn
// saved as a step (when its reply is known, or as an automatic step when the
// terminal went quiet) and the agent's transcript read back. The app
// installs its steps; until then no turn makes a step and no transcript is
// read.

#include "Foundation/InstalledService.h"
#include "Usage/ClaudeHome.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class TurnSteps : public InstalledService<TurnSteps>
{
public:
    ~TurnSteps() override;
    static TurnSteps &fallback();

    // Whether a finished turn makes a step here at all.
    virtual bool savesSteps() const { return true; }
    // Saves the finished reply as a step and moves the task on; the summary
    // is read on demand (it may read a transcript).
    virtual void finishAgentTurn(const QUuid &task, std::optional<QString> prompt,
                                 std::function<std::optional<QString>()> summary) = 0;
    // An automatic step when the task copy changed; `then` runs after it.
    virtual void snapshot(const QUuid &task, std::optional<QString> prompt, std::optional<QString> summary,
                          std::function<void()> then) = 0;
    // The last reply in a task's Claude transcript, cut to maxChars;
    // blocking file read.
    virtual std::optional<QString> lastAssistantText(const ClaudeTranscript &transcript, int maxChars) const = 0;
    // The transcript's token total; blocking, called on a worker thread.
    virtual std::optional<qint64> transcriptTokens(const ClaudeTranscript &transcript) const = 0;
};
