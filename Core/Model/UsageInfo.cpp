/*
 * Turns usage percentages and reset times into forecasts, short Portuguese texts and JSON.
 * UsagePace::of projects when a limit runs out at the average rate so far, and the text methods
 * then word that result against the time they are given. Numbers pass through UsageNumbers::whole
 * before being shown, so texts share one rounding rule. The current time is a parameter
 * throughout, so calls that must agree with each other need the same value.
 */
#include "Model/UsageInfo.h"

#include "Model/JsonFields.h"

#include <QLocale>

#include <cmath>

namespace {

// Decimal digits of a whole number, the way the texts write them: no
// grouping, no locale.
QString digits(qint64 n)
{
    return QString::number(n);
}

// "–" stands for a number no text can show (never met with real sources:
// the readers drop such values).
QString wholeText(double value)
{
    const std::optional<qint64> n = UsageNumbers::whole(value);
    return n ? digits(*n) + QLatin1Char('%') : QStringLiteral("–");
}

} // namespace

namespace UsageNumbers {

std::optional<qint64> whole(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // std::round rounds halves away from zero (printf's "%.0f" would round
    // them to even). 2^63 itself is out of range; every double below it fits.
    const double rounded = std::round(value);
    // The two ends differ on purpose: -2^63 fits in a qint64, 2^63 does not. Casting a value
    // beyond either end would be undefined.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

QString percentText(double value)
{
    return wholeText(value);
}

} // namespace UsageNumbers

QJsonObject UsageWindow::toJson() const
{
    QJsonObject out{{QStringLiteral("usedPercent"), usedPercent}};
    if (resetsAt)
        out.insert(QStringLiteral("resetsAt"), Json::dateText(*resetsAt));
    return out;
}

std::optional<UsageWindow> UsageWindow::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<double> used = Json::numberFrom(o.value(QLatin1String("usedPercent")));
    if (!used)
        return std::nullopt;
    UsageWindow w;
    w.usedPercent = *used;
    const QJsonValue reset = o.value(QLatin1String("resetsAt"));
    // A missing reset time is accepted and leaves resetsAt unset, but one that is present and
    // unreadable rejects the whole window.
    if (!Json::isAbsent(reset)) {
        const std::optional<QDateTime> at = Json::dateFrom(reset);
        if (!at)
            return std::nullopt;
        w.resetsAt = at;
    }
    return w;
}

std::optional<UsagePace> UsagePace::of(const std::optional<UsageWindow> &window, qint64 length,
                                       const QDateTime &at)
{
    // A pace needs a reset time that has not passed; a reset exactly at `at` still counts. A
    // positive length also keeps the division below from dividing by zero.
    if (!window || !window->resetsAt || *window->resetsAt < at || length <= 0)
        return std::nullopt;
    const QDateTime reset = *window->resetsAt;
    // Seconds since the window started (reset − length), in milliseconds so
    // a reset with a fraction of a second is not rounded away.
    const double elapsedMs = double(length) * 1000.0 - double(at.msecsTo(reset));
    // A reset further away than the window is long gives a negative value, and a window starting
    // right now gives 0. Neither has a past from which to take a rate.
    if (!(elapsedMs > 0))
        return std::nullopt;

    UsagePace pace;
    pace.used = window->usedPercent;
    pace.resetsAt = reset;
    // For a 5 h window that resets in 2 h, 3 h have elapsed, which gives 0.6.
    pace.elapsed = std::min(elapsedMs / (double(length) * 1000.0), 1.0);
    const double used = window->usedPercent;
    // The limit is already used up, so it runs out at `at` itself. With nothing used there is no
    // rate to project, and runsOutAt stays unset.
    if (used >= 100) {
        pace.runsOutAt = at;
    } else if (used > 0) {
        // The rest of the limit at the average rate so far.
        const double restMs = (100.0 - used) * elapsedMs / used;
        // With 3 h elapsed and 2 h left, 75% used leaves 25 * 3 / 75 = 1 h, so the limit runs out
        // before the reset. At 60% the rest lasts exactly 2 h and runsOutAt stays unset. The
        // comparison also keeps a huge restMs, from a tiny usage, away from llround.
        if (restMs < double(at.msecsTo(reset)))
            pace.runsOutAt = at.addMSecs(static_cast<qint64>(std::llround(restMs)));
    }
    return pace;
}

QString UsagePace::forecast(const QDateTime &now, const QTimeZone &zone) const
{
    if (!runsOutAt)
        return QStringLiteral("No ritmo de agora, dura até renovar");
    if (*runsOutAt <= now)
        return QStringLiteral("Limite atingido");
    return QStringLiteral("No ritmo de agora, acaba ") + UsageInfo::resetText(*runsOutAt, now, zone);
}

QString UsagePace::paceText() const
{
    // Compares the percentage used with the percentage of time gone: 75 used at 0.6 elapsed is 15
    // points ahead. The difference is rounded first, so 2.5 already counts as 3, and anything from
    // -2 to 2 reads as on pace.
    const std::optional<qint64> d = UsageNumbers::whole(used - 100.0 * elapsed);
    if (!d)
        return QString();
    if (*d >= 3)
        return digits(*d) + QStringLiteral(" pontos à frente do tempo");
    if (*d <= -3)
        return digits(-*d) + QStringLiteral(" pontos atrás do tempo");
    return QStringLiteral("no ritmo do tempo");
}

QString UsagePace::remainingText(const QDateTime &now) const
{
    // Whole seconds, truncated toward zero.
    const qint64 s = now.msecsTo(resetsAt) / 1000;
    const qint64 c = s > 0 ? s : 0;
    const QString prefix = QStringLiteral("renova em ");
    // 100000 s gives "1d 3h": one day, then 13600 s left, which hold 3 whole hours.
    if (s >= 86400)
        return prefix + digits(c / 86400) + QStringLiteral("d ") + digits((c % 86400) / 3600) + QLatin1Char('h');
    if (c >= 3600)
        return prefix + digits(c / 3600) + QStringLiteral("h ") + digits((c % 3600) / 60) + QLatin1Char('m');
    // Anything under a minute, including a reset already past, shows as 1m, so the text never says
    // 0m.
    const qint64 m = c < 60 ? 1 : (c % 3600) / 60;
    return prefix + digits(m) + QLatin1Char('m');
}

std::optional<double> UsageInfo::worst(const QDateTime &now) const
{
    std::optional<double> out;
    // Windows that are not live at `now` are left out, and the result stays empty when neither is.
    for (const std::optional<UsageWindow> &w : {shortWindow, week}) {
        if (w && w->isLive(now) && (!out || w->usedPercent > *out))
            out = w->usedPercent;
    }
    return out;
}

std::optional<QString> UsageInfo::text(const QDateTime &now, const QTimeZone &zone) const
{
    QStringList pieces;
    if (shortWindow && shortWindow->isLive(now))
        pieces.append(wholeText(shortWindow->usedPercent) + QStringLiteral(" em 5 h"));
    if (week && week->isLive(now)) {
        QString piece = wholeText(week->usedPercent) + QStringLiteral(" na semana");
        // The reset time is added only when known; the percentage is shown without it.
        if (week->resetsAt)
            piece += QStringLiteral(" (renova ") + resetText(*week->resetsAt, now, zone) + QLatin1Char(')');
        pieces.append(piece);
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(" · "));
}

QString UsageInfo::resetText(const QDateTime &reset, const QDateTime &now, const QTimeZone &zone)
{
    // The locale is fixed so that weekday names match the Portuguese texts whatever the system
    // language.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QDateTime local = reset.toTimeZone(zone);
    // Both moments are converted to the same zone before their dates are compared, since the day
    // can differ between zones.
    if (local.date() == now.toTimeZone(zone).date())
        return QStringLiteral("hoje ") + brazil.toString(local.time(), QStringLiteral("HH:mm"));
    return brazil.toString(local, QStringLiteral("ddd HH:mm"));
}

std::optional<UsagePace> UsageInfo::worstPace(const QDateTime &now) const
{
    const std::optional<UsagePace> a = shortPace(now);
    const std::optional<UsagePace> b = weekPace(now);
    // With one pace missing the other is returned, and with both missing the result is empty. On
    // equal usage the short window wins.
    if (!a || !b)
        return a ? a : b;
    return b->used > a->used ? b : a;
}

QJsonObject UsageInfo::toJson() const
{
    QJsonObject out{{QStringLiteral("updated"), Json::dateText(updated)}};
    if (shortWindow)
        out.insert(QStringLiteral("short"), shortWindow->toJson());
    if (week)
        out.insert(QStringLiteral("week"), week->toJson());
    return out;
}

std::optional<UsageInfo> UsageInfo::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<QDateTime> updated = Json::dateFrom(o.value(QLatin1String("updated")));
    if (!updated)
        return std::nullopt;
    UsageInfo info;
    info.updated = *updated;
    // Each key is paired with a pointer to the member it fills, so both windows follow one rule:
    // an absent one stays unset, a malformed one rejects the whole record.
    for (auto [key, field] : {std::pair{"short", &info.shortWindow}, std::pair{"week", &info.week}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (Json::isAbsent(v))
            continue;
        *field = UsageWindow::fromJson(v);
        if (!*field)
            return std::nullopt;
    }
    return info;
}
