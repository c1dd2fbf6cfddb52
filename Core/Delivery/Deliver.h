#pragma once

// Delivering a task: its current state is saved as a step, its steps are
// squashed into one commit on the task branch, and the branch is either
// merged into the branch the project checkout is on, or pushed to origin
// and proposed as a pull request with gh. The store operations here run on
// the main thread; all their git and gh work goes through the store's one
// serial git queue, so deliveries never overlap.

#include "Foundation/InstalledService.h"
#include "Model/TaskItem.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AppStore;

// Where a new pull request is shown to the user: the desktop's browser.
// Tests install their own.
class DeliveryBrowser : public InstalledService<DeliveryBrowser>
{
public:
    ~DeliveryBrowser() override;
    static DeliveryBrowser &fallback();

    virtual void open(const QString &url) = 0;
};

enum class DeliverMode { merge, pullRequest };

QString rawText(DeliverMode mode);
std::optional<DeliverMode> deliverModeFromRaw(const QString &raw);

// What a delivery ended with.
struct DeliverOutcome
{
    enum class Kind { merged, pullRequest, conflict, failed };

    Kind kind = Kind::failed;
    // merged: the checkout branch the task went into.
    QString branch;
    // pullRequest: the new pull request's address (never empty).
    QString url;
    // conflict: the conflicted paths, and the checkout branch being merged
    // into; the merge stays in progress in the project checkout.
    QStringList files;
    QString target;
    // failed: the sentence for the user.
    QString message;

    static DeliverOutcome merged(const QString &branch);
    static DeliverOutcome pullRequest(const QString &url);
    static DeliverOutcome conflict(const QStringList &files, const QString &target);
    static DeliverOutcome failed(const QString &message);

    bool operator==(const DeliverOutcome &) const = default;
};

// What the person saw of the delivery warnings before asking for the
// delivery. A delivery given one never moves a commit whose blocking
// warnings the person has not acknowledged: the commit it delivers is
// scanned again unless it is the very one the person's scan read.
struct DeliveryClearance
{
    // The step commit whose scan the person saw; empty when none was seen.
    QString scannedCommit;
    // The ids (`DeliveryWarning::id`) of the blocking warnings acknowledged.
    QStringList acknowledged;
};

namespace Deliver {

// Delivers a task and answers what came of it; never throws. `message` is
// the delivery message (its first line is the title); archiveAfter archives
// a merged task once delivered; includeShots and openPR apply to pull
// requests only. With a clearance, the delivered commit's warnings must
// be the acknowledged ones (see DeliveryClearance).
QCoro::Task<DeliverOutcome> deliver(AppStore *store, QUuid taskID, DeliverMode mode, QString message,
                                    bool archiveAfter, bool includeShots, bool openPR,
                                    std::optional<DeliveryClearance> clearance = std::nullopt);

// The sentence of a delivery held back because the commit it would deliver
// has blocking warnings nobody acknowledged.
QString unclearedWarningsText();
// What a sheet says while the warnings of what it would deliver are read.
QString checkingWarningsText();
// The sentence of a merge not started because its journal entry could not
// be written into `folder`.
QString journalUnwrittenText(const QString &folder);

// Marks a task delivered, then idles it, or archives it and removes its
// copy when asked and it has no pull request to follow.
void finishDelivery(AppStore &store, const QUuid &taskID, bool archive);

// The default delivery message of a task: its newest own step's title (or
// the task title), the issue number, and the agent's last answer.
QString suggestedCommitMessage(const AppStore &store, const TaskItem &task);

// The title of a delivery: the message's first non-empty line, trimmed, or
// the task title when that is blank.
QString deliveryTitle(const QString &message, const QString &taskTitle);

// The pull-request body: what follows the title line, trimmed, or "Feito
// por <agent> no Varnel.", then the "Closes #<n>" line for a task from an
// issue whose number the body does not mention yet.
QString pullRequestBody(const QString &message, const QString &agentName, const std::optional<IssueRef> &issue);

} // namespace Deliver
