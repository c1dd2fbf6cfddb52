#pragma once

// Plan-limit windows of one agent account (a five-hour and a weekly window),
// and the pace of a live window: how much of its time has passed against how
// much of its limit is used, and when the limit runs out at that rate. The
// texts are the ones the sidebar, the cards, the menu-bar panel and the
// command-line tool show. Everything here is a pure value operation: safe on
// any thread.
//
// A window is live at an instant when it is present and its reset time is
// absent or not earlier than that instant; a window that has renewed no
// longer applies, and every operation below ignores it.

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QTimeZone>

#include <optional>

struct UsageWindow
{
    Q_GADGET
    Q_PROPERTY(double usedPercent MEMBER usedPercent)
public:
    double usedPercent = 0; // share of the window's limit used; 100 or more: used up
    std::optional<QDateTime> resetsAt;

    bool isLive(const QDateTime &at) const { return !resetsAt || *resetsAt >= at; }

    QJsonObject toJson() const;
    // "usedPercent" is required and must be a number; "resetsAt" optional.
    static std::optional<UsageWindow> fromJson(const QJsonValue &value);

    bool operator==(const UsageWindow &) const = default;
};

// The pace of one live window at one instant.
struct UsagePace
{
    Q_GADGET
    Q_PROPERTY(double elapsed MEMBER elapsed)
    Q_PROPERTY(double used MEMBER used)
    Q_PROPERTY(QDateTime resetsAt MEMBER resetsAt)
    // Whether the limit runs out before the window renews.
    Q_PROPERTY(bool runsOut READ runsOut)
public:
    double elapsed = 0; // share of the window's length passed: above 0, at most 1
    double used = 0;    // the window's used percentage
    QDateTime resetsAt;
    // When the limit is used up at the average rate so far; only when that
    // comes before the reset; the instant of computation when already used up.
    std::optional<QDateTime> runsOutAt;

    bool runsOut() const { return runsOutAt.has_value(); }

    // The pace of `window`, `length` seconds long, at `at`: none without a
    // window, without a reset time, once it renewed, or while its start
    // (reset − length) is not yet behind `at`.
    static std::optional<UsagePace> of(const std::optional<UsageWindow> &window, qint64 length,
                                       const QDateTime &at);

    // "No ritmo de agora, dura até renovar", "Limite atingido" or "No ritmo
    // de agora, acaba " + the reset text of `runsOutAt`.
    QString forecast(const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // Points of the limit used beyond the share of time passed: "no ritmo do
    // tempo" within 2, else "N pontos à frente do tempo" / "N pontos atrás do
    // tempo".
    QString paceText() const;
    // "renova em 2d 5h", "renova em 3h 7m", "renova em 12m" (at least 1m).
    QString remainingText(const QDateTime &now) const;

    bool operator==(const UsagePace &) const = default;
};

struct UsageInfo
{
    Q_GADGET
    Q_PROPERTY(QDateTime updated MEMBER updated)
public:
    static constexpr qint64 kShortLength = 18000;  // five hours
    static constexpr qint64 kWeekLength = 604800;  // one week

    // The five-hour window (called "short" in the agents' own reports;
    // `short` is a reserved word here).
    std::optional<UsageWindow> shortWindow;
    // The weekly window.
    std::optional<UsageWindow> week;
    // When the source was written (the modification time of its file).
    QDateTime updated;

    // The highest used percentage of the live windows; none when neither is.
    std::optional<double> worst() const { return worst(QDateTime::currentDateTimeUtc()); }
    std::optional<double> worst(const QDateTime &now) const;

    // "42% em 5 h · 13% na semana (renova hoje 18:00)"; none when no window
    // is live.
    std::optional<QString> text(const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // "hoje 14:05" when `reset` falls on the same calendar day as `now`,
    // else the weekday and time ("qui. 09:30"), in Brazilian Portuguese.
    static QString resetText(const QDateTime &reset, const QDateTime &now,
                             const QTimeZone &zone = QTimeZone::systemTimeZone());

    std::optional<UsagePace> shortPace() const { return shortPace(QDateTime::currentDateTimeUtc()); }
    std::optional<UsagePace> weekPace() const { return weekPace(QDateTime::currentDateTimeUtc()); }
    std::optional<UsagePace> shortPace(const QDateTime &now) const { return UsagePace::of(shortWindow, kShortLength, now); }
    std::optional<UsagePace> weekPace(const QDateTime &now) const { return UsagePace::of(week, kWeekLength, now); }
    // The pace of the more used live window; the five-hour one on a tie.
    std::optional<UsagePace> worstPace(const QDateTime &now) const;

    // "short" and "week" written only when present; "updated" always.
    QJsonObject toJson() const;
    // None when "updated" is missing or not a date, or when a window that is
    // there cannot be read.
    static std::optional<UsageInfo> fromJson(const QJsonValue &value);

    bool operator==(const UsageInfo &) const = default;
};

// Whole numbers in usage texts: the nearest whole number, halves away from
// zero (0.5 → 1, −2.5 → −3); none for a value that is not finite or does not
// fit a 64-bit integer, which no text can show.
namespace UsageNumbers {
std::optional<qint64> whole(double value);
// "42%", or "–" (an en dash) when the value has no whole number.
QString percentText(double value);
} // namespace UsageNumbers

Q_DECLARE_METATYPE(UsageWindow)
Q_DECLARE_METATYPE(UsagePace)
Q_DECLARE_METATYPE(UsageInfo)
