#pragma once

// The plan accounts as the sidebar's strips and the rail's rings show them:
// one row per enabled Claude or Codex profile, in profile order, with what
// its latest reading says (the worst percentage and its colours, the pace
// for the strip's marker, the card's blocks or hint, the spoken label).
// Follows the store's profiles and usage; a row keeps its place (and its
// delegate, with its hover) while its account stays.
//
// Roles: profileId, name, kind, plan, spokenLabel, percentText, percentTone,
// used (NaN without a reading), marker (NaN without a pace), ringFraction,
// ringTone, hasReading, hint, shortPace, hasShortPace, weekPace,
// hasWeekPace, showBars, info, updatedText. Tones as UsageFacts says.

#include "Shared/StoreListModel.h"
#include "Store/StoreParts.h"

#include "Model/AgentProfile.h"
#include "Model/UsageInfo.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlanAccountsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ProfileIdRole = Qt::UserRole,
        NameRole,
        KindRole,
        PlanRole,
        SpokenLabelRole,
        PercentTextRole,
        PercentToneRole,
        UsedRole,
        MarkerRole,
        RingFractionRole,
        RingToneRole,
        HasReadingRole,
        HintRole,
        ShortPaceRole,
        HasShortPaceRole,
        WeekPaceRole,
        HasWeekPaceRole,
        ShowBarsRole,
        InfoRole,
        UpdatedTextRole,
    };
    Q_ENUM(Role)

    PlanAccountsModel(); // the shared store
    PlanAccountsModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }

    // A click on a strip or a ring: the agents-and-accounts screen.
    Q_INVOKABLE void open(int row);

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        AgentProfile profile;
        std::optional<UsageInfo> info;
        bool operator==(const Row &) const = default;
    };

    void sync();
    QDateTime now() const;

    StoreParts m_store;
    QList<Row> m_rows;
};
