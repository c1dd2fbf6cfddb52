/*
 * Applies create and update events one at a time to a list of items and reports its progress. The
 * hash holds each item's status and `order` its position, so each change to the set of ids must
 * touch both. apply() picks the branch by tool name and returns false for whatever it ignores or
 * refuses, leaving the list as it was. progress() then walks `order` and passes the statuses on in
 * that sequence.
 */
#include "Model/TaskListTracker.h"

#include <QRegularExpression>

#include <limits>

// The pattern is tested first because toLongLong() also accepts blanks around the number. "+7" and
// "007" both read as 7; "a1" and digits beyond the qint64 range give nothing.
static std::optional<qint64> decimalId(const QString &id)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shape.match(id).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = id.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

static QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool TaskListTracker::apply(const QJsonObject &payload)
{
    const QJsonValue tool = payload.value(QLatin1String("tool_name"));
    if (!tool.isString())
        return false;
    const QString name = tool.toString();

    if (name == QLatin1String("TaskCreate")) {
        if (order.size() >= kItemsMax)
            return false;
        // The new id is one above the largest numeric id: "2", "a" and "7" give 8, and no numeric
        // id at all gives 1. `any` lets a negative id count as the largest, so "-5" alone gives -4
        // and not 1.
        qint64 largest = 0;
        bool any = false;
        for (const QString &id : std::as_const(order)) {
            if (const std::optional<qint64> n = decimalId(id)) {
                largest = any ? qMax(largest, *n) : *n;
                any = true;
            }
        }
        // The numbering has run out; the item cannot be given an id.
        if (largest == std::numeric_limits<qint64>::max())
            return false;
        const QString id = QString::number(largest + 1);
        items.insert(id, QStringLiteral("pending"));
        if (!order.contains(id))
            order.append(id);
        return true;
    }

    if (name == QLatin1String("TaskUpdate")) {
        const QJsonValue rawId = payload.value(QLatin1String("task_id"));
        const QJsonValue rawStatus = payload.value(QLatin1String("task_status"));
        if (!rawId.isString() || !rawStatus.isString())
            return false;
        // Trimmed so that " 3 " and "3" name the same item. The length limit applies to the
        // trimmed id, while the status is kept exactly as sent.
        const QString id = trimBlanks(rawId.toString());
        const QString status = rawStatus.toString();
        if (id.isEmpty() || status.isEmpty() || id.size() > kWordMax || status.size() > kWordMax)
            return false;
        // "deleted" is an instruction and is never stored as a status.
        if (status == QLatin1String("deleted")) {
            if (!items.remove(id))
                return false;
            order.removeAll(id);
            return true;
        }
        // An update for an unknown id adds the item, so a missed creation does not lose it. Only
        // such additions meet the size limit; known items can still change when the list is full.
        if (!items.contains(id)) {
            if (order.size() >= kItemsMax)
                return false;
            order.append(id);
        }
        else if (items.value(id) == status)
            return false;
        items.insert(id, status);
        return true;
    }

    return false;
}

void TaskListTracker::dropCompleted()
{
    const QString completed = QStringLiteral("completed");
    // `order` must be filtered before the hash, since the test looks up each status there. With
    // the entries already erased, value() would return an empty string and the finished ids would
    // stay in `order`.
    order.removeIf([&](const QString &id) { return items.value(id) == completed; });
    for (auto it = items.begin(); it != items.end();) {
        if (it.value() == completed)
            it = items.erase(it);
        else
            ++it;
    }
}

std::optional<TodoProgress> TaskListTracker::progress() const
{
    QStringList statuses;
    for (const QString &id : order) {
        const auto it = items.constFind(id);
        if (it != items.constEnd())
            statuses.append(it.value());
    }
    return TodoProgress::fromStatuses(statuses);
}
