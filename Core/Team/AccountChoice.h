#pragma once

// Which agent account a new request starts on. An account that has used 90
// percent or more of its plan limit hands the request to the least-used
// other enabled account of the same agent kind; when every such account is
// at the limit, the request waits as a scheduled request until the limit
// renews. Decided afresh for every request from the last usage refresh;
// the user's own choice of profile is never changed. Main thread.

#include "Model/AgentProfile.h"
#include "Model/UsageInfo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class AppStore;

// The decision for one request.
struct AccountPick
{
    enum class Kind {
        switchTo, // use the profile `id` instead
        keep,     // use the chosen profile
        allFull,  // the chosen profile and every other usable one are at the limit
    };
    Kind kind = Kind::keep;
    QUuid id; // only for switchTo

    static AccountPick switchTo(const QUuid &id) { return {Kind::switchTo, id}; }
    static AccountPick keep() { return {Kind::keep, {}}; }
    static AccountPick allFull() { return {Kind::allFull, {}}; }

    // Compared by case, and by id for switchTo.
    bool operator==(const AccountPick &other) const
    {
        return kind == other.kind && (kind != Kind::switchTo || id == other.id);
    }
};

namespace AccountChoice {

// The share of the plan limit (percent) from which an account is full.
inline constexpr double threshold = 90;

// The label of a request that waits for the limit to renew.
QString waitLabel();

// The usage measure of an account: the highest used share among its
// windows whose renewal is absent or still ahead; none without usage data
// or when every window has renewed.
std::optional<double> measure(const std::optional<UsageInfo> &usage, const QDateTime &now);

// Decides without side effects. Candidates are the enabled profiles of the
// chosen one's kind other than itself, in list order; one without usage
// counts as 0 and only those strictly below the threshold qualify; the
// least used wins, the earlier in the list on a tie.
AccountPick pickAccount(const AgentProfile &chosen, const QList<AgentProfile> &profiles,
                        const QMap<QUuid, UsageInfo> &usage, double threshold, const QDateTime &now);

struct Resolved
{
    std::optional<AgentProfile> profile; // none: every account is full
    std::optional<QString> note;         // tells the user about a switch
};

// Applies the decision with the store's setting, profiles and usage.
Resolved resolveAccount(const AppStore &store, const AgentProfile &chosen);

// The start time as the home notice shows it: "HH:mm" today, else the
// abbreviated weekday before it, in Brazilian Portuguese.
QString startText(const QDateTime &start, const QDateTime &now,
                  const QTimeZone &zone = QTimeZone::systemTimeZone());

// Schedules a request that cannot start now for when the chosen account's
// limit renews (in an hour when no renewal is known), saves, and says so in
// the home notice.
void queueUntilReset(AppStore &store, const QString &request, const QUuid &projectID, const AgentProfile &profile);

} // namespace AccountChoice
