/*
 * Ties the picker to the sidebar grouping kept in the settings: reads and writes go straight to
 * the store, and its change signal is relayed as this object's own.
 */
#include "GroupingPickerModel.h"

#include "Store/AppSettings.h"
#include "Store/StoreParts.h"

GroupingPickerModel::GroupingPickerModel()
    : GroupingPickerModel(StoreParts::shared())
{
}

GroupingPickerModel::GroupingPickerModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // The setter emits nothing itself; this relay reports a new choice, wherever it was made.
    if (store)
        connect(store.settings, &AppSettings::sidebarGroupingChanged, this, &GroupingPickerModel::groupingChanged);
}

QVariantList GroupingPickerModel::items() const
{
    const auto item = [](const QString &value, const QString &title, const QString &symbol) {
        return QVariantMap{{QStringLiteral("value"), value},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("symbol"), symbol}};
    };
    // The values are the same raw texts that grouping() returns, so the two can be matched.
    return {item(rawText(SidebarGrouping::project), QStringLiteral("Por projeto"), QStringLiteral("folder")),
            item(rawText(SidebarGrouping::state), QStringLiteral("Por estado"),
                 QStringLiteral("circle.dashed.inset.filled"))};
}

QString GroupingPickerModel::grouping() const
{
    // Without a store the choice reads as project.
    return rawText(m_store ? m_store.settings->sidebarGrouping() : SidebarGrouping::project);
}

void GroupingPickerModel::setGrouping(const QString &value)
{
    // Only the two known choices are stored.
    const std::optional<SidebarGrouping> choice = fromRawText<SidebarGrouping>(value);
    if (m_store && choice)
        m_store.settings->setSidebarGrouping(*choice);
}
