#pragma once

// The project memory: the conventions and decisions every new agent of a
// project must follow, one per line. Agents add entries with `varnel memory
// add`; the person reads and edits all of it in the project's settings. What an agent writes
// is untrusted: it is cleaned of control characters and kept short before
// it reaches the memory, and only the agents of the same project ever get
// it. Main thread.

#include "Model/AgentKind.h"
#include "Model/Project.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class AppStore;

namespace ProjectMemory {

// Longest entry an agent may add, and longest memory it may grow, in
// characters.
inline constexpr qsizetype maxEntryChars = 1000;
inline constexpr qsizetype maxMemoryChars = 8000;

// What became of an entry.
enum class Added {
    added,
    unchanged, // blank, unknown project, or the line is there already
    tooLong,   // the entry passes maxEntryChars
    full,      // the memory would pass maxMemoryChars
};

// An agent's entry made safe to keep and to hand to other agents: line
// breaks become "\n", tabs blanks, other control and direction-override
// characters are dropped, and the ends are trimmed.
QString cleanEntry(const QString &text);

// Adds one entry to a project's memory as a list line ("- " in front unless
// it starts with "-"), unless it is blank or already one of its lines;
// saves and rewrites the Maestro briefs when it changed.
Added addMemory(AppStore &store, const QUuid &projectID, const QString &text);

// The reply to an agent whose entry was refused; none when it was kept.
std::optional<QString> refusal(Added outcome);

// The block given to agents; none for a blank memory.
std::optional<QString> memoryHint(const std::optional<QString> &memory);

// The first prompt of a new task with the project memory after it; a Claude
// agent gets the memory at launch instead, and an empty prompt stays empty.
QString withMemory(const QString &prompt, const Project &project, AgentKind agent);

// The memory as the person wrote it in the project's settings: trimmed,
// and none when nothing is left. The person's own text is kept as typed.
std::optional<QString> fromSettings(const QString &text);

} // namespace ProjectMemory

// The project memory as the agents' commands add to it (new tasks read it
// through TeamTaskRequests).
class ProjectMemoryEntries
{
public:
    virtual ~ProjectMemoryEntries() = default;
    // The reply to the agent when the entry was refused (too long, memory
    // full), none when it was kept.
    virtual std::optional<QString> add(const QUuid &project, const QString &text) = 0;
};

// The store's project memory.
class StoreProjectMemory final : public ProjectMemoryEntries
{
public:
    explicit StoreProjectMemory(AppStore &store);
    std::optional<QString> add(const QUuid &project, const QString &text) override;

private:
    QPointer<AppStore> m_store;
};
