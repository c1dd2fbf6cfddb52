/*
 * Builds done and total counts from three inputs: status words, a hook payload and a plan's JSON
 * text. The plan path collects its status words and passes them to fromStatuses, while the hook
 * path reads ready-made counts and bounds them itself. Input that cannot be used gives nullopt
 * instead of a zero count.
 */
#include "Model/TodoProgress.h"

#include "Model/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

QString TodoProgress::longLabel() const
{
    // The noun follows total and the participle follows done, so 1 of 5 reads "1 de 5 itens da
    // lista feito".
    return QStringLiteral("%1 de %2 %3 da lista feito%4")
        .arg(done)
        .arg(total)
        .arg(total == 1 ? QStringLiteral("item") : QStringLiteral("itens"))
        .arg(done == 1 ? QString() : QStringLiteral("s"));
}

std::optional<TodoProgress> TodoProgress::fromStatuses(const QStringList &statuses)
{
    if (statuses.isEmpty())
        return std::nullopt;
    TodoProgress p;
    p.total = statuses.size();
    p.done = statuses.count(QStringLiteral("completed"));
    return p;
}

// The integer value of any JSON number, truncated towards zero and kept
// inside the 64-bit range.
static std::optional<qint64> wholePart(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Tried before the double path, because a double cannot hold every integer beyond 2^53.
    if (std::optional<qint64> exact = Json::integerFrom(value))
        return exact;
    const double d = std::trunc(value.toDouble());
    if (!std::isfinite(d))
        return std::nullopt;
    // Casting a double outside the qint64 range is undefined behaviour, so values close to 2^63
    // (about 9.22e18) are replaced by the limit before the cast.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

std::optional<TodoProgress> TodoProgress::fromHook(const QJsonObject &payload)
{
    const QJsonValue tool = payload.value(QLatin1String("tool_name"));
    if (!tool.isString() || tool.toString() != QLatin1String("TodoWrite"))
        return std::nullopt;
    // Truncation comes before the check, so a total of 0.5 becomes 0 and is refused.
    const std::optional<qint64> total = wholePart(payload.value(QLatin1String("todos_total")));
    if (!total || *total <= 0)
        return std::nullopt;
    // A missing or non-numeric done count is read as 0. The bound below turns 7 of 5 into 5 of 5,
    // and -2 into 0.
    const qint64 done = wholePart(payload.value(QLatin1String("todos_done"))).value_or(0);
    TodoProgress p;
    p.total = *total;
    p.done = qBound<qint64>(0, done, *total);
    return p;
}

std::optional<TodoProgress> TodoProgress::fromCodexPlan(const QByteArray &arguments)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(arguments, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue plan = doc.object().value(QLatin1String("plan"));
    if (!plan.isArray())
        return std::nullopt;
    QStringList statuses;
    for (const QJsonValue &step : plan.toArray()) {
        // One step that is not an object rejects the whole plan, whereas a step without a text
        // status still counts towards the total as not done.
        if (!step.isObject())
            return std::nullopt;
        const QJsonValue status = step.toObject().value(QLatin1String("status"));
        statuses.append(status.isString() ? status.toString() : QStringLiteral("pending"));
    }
    return fromStatuses(statuses);
}

QJsonObject TodoProgress::toJson() const
{
    return QJsonObject{{QStringLiteral("done"), done}, {QStringLiteral("total"), total}};
}

std::optional<TodoProgress> TodoProgress::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    Json::Strict in(value.toObject());
    TodoProgress p;
    p.done = in.required<qint64>("done", Json::integerFrom);
    p.total = in.required<qint64>("total", Json::integerFrom);
    if (!in.ok())
        return std::nullopt;
    return p;
}
