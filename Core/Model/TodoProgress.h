#pragma once

// How far an agent has got through its own todo list.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

struct TodoProgress
{
    Q_GADGET
    Q_PROPERTY(qint64 done MEMBER done)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(QString longLabel READ longLabel)
public:
    qint64 done = 0;
    qint64 total = 0;

    // "2 de 5 itens da lista feitos", "1 de 1 item da lista feito".
    QString longLabel() const;

    // Counts "completed" among the given status words; an empty list gives
    // no progress at all (never 0 of 0).
    static std::optional<TodoProgress> fromStatuses(const QStringList &statuses);
    // From a hook "tool" event payload of a TodoWrite call, which carries
    // `todos_total` and `todos_done`.
    static std::optional<TodoProgress> fromHook(const QJsonObject &payload);
    // From the JSON argument text of a Codex "update_plan" call.
    static std::optional<TodoProgress> fromCodexPlan(const QByteArray &arguments);

    QJsonObject toJson() const;
    static std::optional<TodoProgress> fromJson(const QJsonValue &value);
    bool operator==(const TodoProgress &) const = default;
};

Q_DECLARE_METATYPE(TodoProgress)
