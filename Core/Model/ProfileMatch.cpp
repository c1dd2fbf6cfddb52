/*
 * Searches in three full passes, so an exact name late in the list beats a prefix match early in
 * it. Within a pass the first profile wins.
 */
#include "Model/ProfileMatch.h"

namespace ProfileMatch {

std::optional<AgentProfile> resolve(const QList<AgentProfile> &profiles, const QString &name)
{
    const QString wanted = name.toLower();
    // Without this check an empty name would match the first profile, since every name starts with
    // the empty text.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const AgentProfile &profile : profiles) {
        if (profile.name.toLower() == wanted)
            return profile;
    }
    for (const AgentProfile &profile : profiles) {
        if (profile.name.toLower().startsWith(wanted))
            return profile;
    }
    for (const AgentProfile &profile : profiles) {
        if (rawText(profile.kind) == wanted || label(profile.kind).toLower() == wanted)
            return profile;
    }
    return std::nullopt;
}

} // namespace ProfileMatch
