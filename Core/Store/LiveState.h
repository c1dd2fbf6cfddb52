#pragma once

// The live task state that more than one screen or service needs and that
// is never saved: pending decisions, each task's activity line and running
// clock, the busy and testing sets, the island's flash and the toasts,
// usage, avatars, review comments, delivery and browse state, and the
// version counters screens follow. The store owns the one instance
// (AppStore::live()) and reacts to a change of the pending decisions. Each
// field follows the store's assignment rule (StoreField.h).

#include "Agents/AgentSearch.h"
#include "Model/UsageInfo.h"
#include "Store/LiveRecords.h"
#include "Store/StoreField.h"
#include "Store/StoreValues.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

// Map types of the live fields (named, so the field macros take them).
using IdTextMap = QMap<QUuid, QString>;
using IdDateMap = QMap<QUuid, QDateTime>;
using IdPulseMap = QMap<QUuid, OrchestraPulse>;
using IdRewindMap = QMap<QUuid, RewindEvent>;
using IdMomentMap = QMap<QUuid, AvatarMoment>;
using IdUsageMap = QMap<QUuid, UsageInfo>;
using IdCountMap = QMap<QUuid, int>;
using IdListMap = QMap<QUuid, QVariantList>;
using IdValueMap = QMap<QUuid, QVariant>;
using IdHostsMap = QMap<QUuid, QSet<QString>>;

class LiveState : public QObject
{
    Q_OBJECT

    STORE_FIELD_H(QList<Decision>, decisions, Decisions)
    // The banner of the decision answered last (a value of the attention
    // subsystem, held as is).
    STORE_FIELD(QVariant, answered, Answered)
    STORE_FIELD(IdTextMap, activity, Activity)
    STORE_FIELD(IdDateMap, runningSince, RunningSince)
    STORE_FIELD(QSet<QUuid>, busy, Busy)
    STORE_FIELD(bool, creating, Creating)
    STORE_FIELD(bool, detecting, Detecting)
    // The last detection of agent programs: what it found, where it looked.
    STORE_FIELD(std::optional<AgentSearch>, agentSearch, AgentSearch)
    // A detection found no program while no profile exists: the window
    // shows what to do (not an error, so not the error alert's words).
    STORE_FIELD(bool, agentsMissing, AgentsMissing)
    STORE_FIELD(QSet<QUuid>, testing, Testing)
    // Tasks whose hook script or hook settings were found changed by
    // someone else: until the person answers one of their questions at the
    // computer, no rule, Maestro or phone answers for them.
    STORE_FIELD(QSet<QUuid>, hooksChanged, HooksChanged)
    STORE_FIELD(QSet<QUuid>, reviewingTasks, ReviewingTasks)
    STORE_FIELD(std::optional<IslandFlash>, flash, Flash)
    STORE_FIELD(ToastQueue, toasts, Toasts)
    STORE_FIELD(std::optional<QUuid>, confettiKey, ConfettiKey)
    STORE_FIELD(IdPulseMap, orchestraPulses, OrchestraPulses)
    STORE_FIELD(IdRewindMap, rewinds, Rewinds)
    STORE_FIELD(IdMomentMap, avatarMoments, AvatarMoments)
    STORE_FIELD(IdUsageMap, usage, Usage)
    STORE_FIELD(QSet<QUuid>, generatingAvatars, GeneratingAvatars)
    STORE_FIELD(IdCountMap, terminalEpoch, TerminalEpoch)
    // Per task, review comments not yet sent (values of the delivery
    // subsystem, held as is).
    STORE_FIELD(IdListMap, diffComments, DiffComments)
    STORE_FIELD(IdValueMap, prStatus, PrStatus)
    STORE_FIELD(IdValueMap, deliveryQueues, DeliveryQueues)
    STORE_FIELD(IdHostsMap, browseAllowed, BrowseAllowed)
    STORE_FIELD(bool, demoRunning, DemoRunning)
    STORE_FIELD(int, flowsVersion, FlowsVersion)
    STORE_FIELD(int, previewVersion, PreviewVersion)
    STORE_FIELD(int, avatarVersion, AvatarVersion)
    STORE_FIELD(WallpaperPicture, wallpaperImage, WallpaperImage)
    STORE_FIELD(bool, wallpaperBusy, WallpaperBusy)

public:
    explicit LiveState(QObject *parent = nullptr);

Q_SIGNALS:
    // Sent after every assignment of the pending decisions, also of an
    // equal list, with the list before it and before decisionsChanged: the
    // store's alerts run there.
    void decisionsAssigning(const QList<Decision> &old);
};
