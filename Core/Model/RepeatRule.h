#pragma once

// When a routine runs again: every day at a time, on chosen weekdays at a
// time, or every so many hours.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

struct RepeatRule
{
    Q_GADGET
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(qint64 hour MEMBER hour)
    Q_PROPERTY(qint64 minute MEMBER minute)
    Q_PROPERTY(qint64 everyHours MEMBER everyHours)
    Q_PROPERTY(QString label READ label)
public:
    enum class Kind { daily, weekdays, hours };

    Kind kind = Kind::daily;
    qint64 hour = 9;
    qint64 minute = 0;
    QList<qint64> weekdays = workdays(); // 1 Sunday ... 7 Saturday
    qint64 everyHours = 4;

    // Intervals are kept below this many hours (about a century), so that
    // the moments computed from them stay representable.
    static constexpr qint64 maxEveryHours = 24 * 366 * 100;
    // max(1, everyHours), also bounded above.
    qint64 intervalHours() const;

    // The first occurrence strictly after `after`, in the calendar of `zone`;
    // none for a weekday rule without days.
    std::optional<QDateTime> next(const QDateTime &after, const QTimeZone &zone) const;

    // "Todo dia às 9:00", "Seg a sex às 7:05", "A cada 3 horas", ...
    QString label() const;

    // Monday to Friday, the days a new rule starts with.
    static QList<qint64> workdays();
    // Weekday numbers in screen order, Monday first.
    static const QList<int> &displayOrder();
    // Short day names indexed by weekday number minus 1 ("dom" ... "sáb").
    static const QStringList &dayNames();

    static QString rawText(Kind kind);
    static std::optional<Kind> kindFromRaw(const QString &raw);
    static const QList<Kind> &allKinds();
    QString kindText() const { return rawText(kind); }

    QJsonObject toJson() const;
    // Forgives and clamps every field; fails only when the value is not an object.
    static std::optional<RepeatRule> fromJson(const QJsonValue &value);
    bool operator==(const RepeatRule &) const = default;
};

Q_DECLARE_METATYPE(RepeatRule)
