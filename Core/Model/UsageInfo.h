#pragma once

// Plan-limit windows of one agent account.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTimeZone>

#include <optional>

struct UsageWindow
{
    Q_GADGET
    Q_PROPERTY(double usedPercent MEMBER usedPercent)
public:
    double usedPercent = 0; // share of the window's limit used, 0 to 100
    std::optional<QDateTime> resetsAt;

    bool operator==(const UsageWindow &) const = default;
};

struct UsageInfo
{
    // The five-hour window (called "short" in the agents' own reports;
    // `short` is a reserved word here).
    std::optional<UsageWindow> shortWindow;
    // The weekly window.
    std::optional<UsageWindow> week;

    // "hoje 14:05" when `reset` falls on the same calendar day as `now`,
    // else the weekday and time ("qui. 09:30"), in Brazilian Portuguese.
    static QString resetText(const QDateTime &reset, const QDateTime &now,
                             const QTimeZone &zone = QTimeZone::systemTimeZone());

    bool operator==(const UsageInfo &) const = default;
};

Q_DECLARE_METATYPE(UsageWindow)
Q_DECLARE_METATYPE(UsageInfo)
