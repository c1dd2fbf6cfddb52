#include "RoutineSetupModel.h"

#include "Attention/HookEvents.h"
#include "Model/Routines.h"
#include "Store/AppStore.h"

#include <QTimeZone>

RoutineSetupModel::RoutineSetupModel(QObject *parent)
    : QObject(parent)
    , m_days(new RoutineDaysModel(this))
{
    m_rule.kind = RepeatRule::Kind::daily;
    m_rule.hour = 9;
    m_rule.minute = 0;
    m_rule.weekdays = RepeatRule::workdays();
    m_rule.everyHours = 4;
    changed();
}

QDateTime RoutineSetupModel::now() const
{
    if (clock)
        return clock();
    if (AppStore *store = AppStore::shared())
        return store->now();
    return QDateTime::currentDateTimeUtc();
}

void RoutineSetupModel::setPrompt(const QString &value)
{
    if (value == m_prompt)
        return;
    m_prompt = value;
    Q_EMIT promptChanged();
}

void RoutineSetupModel::setProjectName(const QString &value)
{
    if (value == m_projectName)
        return;
    m_projectName = value;
    Q_EMIT promptChanged();
}

QString RoutineSetupModel::requestTitle() const
{
    return HookEvents::title(m_prompt);
}

void RoutineSetupModel::setKind(const QString &raw)
{
    const std::optional<RepeatRule::Kind> kind = RepeatRule::kindFromRaw(raw);
    if (!kind || *kind == m_rule.kind)
        return;
    m_rule.kind = *kind;
    changed();
}

void RoutineSetupModel::setHour(int value)
{
    if (value < 0 || value > 23 || value == m_rule.hour)
        return;
    m_rule.hour = value;
    changed();
}

void RoutineSetupModel::setMinute(int value)
{
    if (value < 0 || value > 59 || value == m_rule.minute)
        return;
    m_rule.minute = value;
    changed();
}

void RoutineSetupModel::setEveryHours(int value)
{
    const int bounded = qBound(minEveryHours, value, maxEveryHours);
    if (bounded == m_rule.everyHours)
        return;
    m_rule.everyHours = bounded;
    changed();
}

QString RoutineSetupModel::everyText() const
{
    if (m_rule.everyHours == 1)
        return QStringLiteral("A cada hora");
    return QStringLiteral("A cada ") + QString::number(m_rule.everyHours) + QStringLiteral(" horas");
}

std::optional<QDateTime> RoutineSetupModel::firstRun() const
{
    return m_rule.next(now(), QTimeZone::systemTimeZone());
}

QString RoutineSetupModel::nextText() const
{
    const QDateTime moment = now();
    const std::optional<QDateTime> next = m_rule.next(moment, QTimeZone::systemTimeZone());
    if (!next)
        return QStringLiteral("Escolha pelo menos um dia.");
    return m_rule.label() + QStringLiteral(" · primeira vez ") + Routines::when(*next, moment);
}

bool RoutineSetupModel::canCreate() const
{
    return firstRun().has_value();
}

void RoutineSetupModel::toggleDay(int day)
{
    if (day < 1 || day > 7)
        return;
    if (m_rule.weekdays.contains(day))
        m_rule.weekdays.removeAll(day);
    else
        m_rule.weekdays.append(day);
    changed();
}

bool RoutineSetupModel::create()
{
    if (!canCreate())
        return false;
    Q_EMIT created(QVariant::fromValue(m_rule));
    return true;
}

void RoutineSetupModel::changed()
{
    QList<KeyedRowsModel::Row> rows;
    for (const int day : RepeatRule::displayOrder())
        rows.append({KeyedRowsModel::keyOf(QString::number(day)),
                     {day, RepeatRule::dayNames().at(day - 1), m_rule.weekdays.contains(day)}});
    m_days->setRows(rows);
    Q_EMIT ruleChanged();
}
