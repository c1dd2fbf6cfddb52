// The Codex session-log half of the chat builder. Until the Codex reader
// lands here, a Codex line only carries the last turn's times forward.

#include "Chat/AgentChatBuilder.h"

void AgentChatBuilder::feedCodex(const QJsonObject &line, const std::optional<QDateTime> &date)
{
    Q_UNUSED(line);
    touch(date);
}
