/*
 * Edits a repeat rule field by field and previews when it would first run. The hour and minute
 * exist twice, as the text in the box and as the number in m_rule: typing updates the number only
 * when the text is valid, while the arrows set both. Edits to the rule end in changed(), which
 * rebuilds the weekday rows and emits ruleChanged() so that the preview, errors and canCreate are
 * read again. create() then hands out the whole rule through a signal.
 */
#include "RoutineSetupModel.h"

#include "Attention/HookEvents.h"
#include "Model/Routines.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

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
    m_hourText = twoDigits(9);
    m_minuteText = twoDigits(0);
    // Comes last because it fills the weekday rows from the rule set just above.
    changed();
}

// A replaced clock goes first, then the store's clock, and the system time serves when no store is
// installed.
QDateTime RoutineSetupModel::now() const
{
    if (clock)
        return clock();
    if (const StoreParts &store = StoreParts::shared())
        return store.clock->now();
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
    if (value < 0 || value > 23)
        return;
    // The text is compared too: with the hour at 7 and "99" typed in the box, setting 7 must still
    // put "07" back.
    if (value == m_rule.hour && m_hourText == twoDigits(value))
        return;
    m_rule.hour = value;
    m_hourText = twoDigits(value);
    changed();
}

void RoutineSetupModel::setMinute(int value)
{
    if (value < 0 || value > 59)
        return;
    if (value == m_rule.minute && m_minuteText == twoDigits(value))
        return;
    m_rule.minute = value;
    m_minuteText = twoDigits(value);
    changed();
}

// Accepts the digits 0 to 9 only, so signs, spaces and other scripts' digits are refused. With a
// max of 23, "7" and "07" give 7, while "", "24" and "123" give nothing. The limit of two
// characters also keeps the sum from overflowing.
std::optional<int> RoutineSetupModel::timePart(const QString &text, int max)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

QString RoutineSetupModel::twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

void RoutineSetupModel::setHourText(const QString &text)
{
    if (text == m_hourText)
        return;
    m_hourText = text;
    // A typed hour counts at once, so what is saved is what is shown.
    if (const auto value = timePart(text, 23))
        m_rule.hour = *value;
    // Needed for a refused text as well: the number then keeps its last valid value, but timeError
    // has changed.
    changed();
}

void RoutineSetupModel::setMinuteText(const QString &text)
{
    if (text == m_minuteText)
        return;
    m_minuteText = text;
    if (const auto value = timePart(text, 59))
        m_rule.minute = *value;
    changed();
}

QString RoutineSetupModel::timeError() const
{
    if (hourWrong())
        return QStringLiteral("Digite uma hora de 00 a 23.");
    if (minuteWrong())
        return QStringLiteral("Digite os minutos de 00 a 59.");
    return {};
}

void RoutineSetupModel::stepHour(int delta)
{
    // In C++ the remainder of a negative number is negative, hence the added 24. From 0 a step
    // down gives -1, then 23, and stays 23; from 23 a step up gives 24 and then 0.
    setHour(int(((m_rule.hour + delta) % 24 + 24) % 24));
}

void RoutineSetupModel::stepMinute(int delta)
{
    setMinute(int(((m_rule.minute + delta) % 60 + 60) % 60));
}

// Rewrites only the texts, as a valid number reached the rule while it was typed. A refused text
// is left for the user to correct. The weekday rows do not depend on the time, so ruleChanged() is
// emitted without rebuilding them.
void RoutineSetupModel::settleTime()
{
    const auto hour = timePart(m_hourText, 23);
    const auto minute = timePart(m_minuteText, 59);
    const QString hourText = hour ? twoDigits(*hour) : m_hourText;
    const QString minuteText = minute ? twoDigits(*minute) : m_minuteText;
    if (hourText == m_hourText && minuteText == m_minuteText)
        return;
    m_hourText = hourText;
    m_minuteText = minuteText;
    Q_EMIT ruleChanged();
}

void RoutineSetupModel::setEveryHours(int value)
{
    // Out-of-range values are pulled to the nearest bound, not refused: 0 becomes 1 and 30 becomes
    // 24.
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
    // Read once, so that the next run and its wording are measured from the same moment.
    const QDateTime moment = now();
    if (timeRefused())
        return timeError();
    const std::optional<QDateTime> next = m_rule.next(moment, QTimeZone::systemTimeZone());
    if (!next)
        return QStringLiteral("Escolha pelo menos um dia.");
    return m_rule.label() + QStringLiteral(" · primeira vez ") + Routines::when(*next, moment);
}

bool RoutineSetupModel::canCreate() const
{
    if (timeRefused())
        return false;
    return firstRun().has_value();
}

// Chosen days are appended in the order they are picked, so the list is not sorted. The last day
// can be taken out too, which leaves it empty.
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
    // Checked again at the call, because the answer depends on the current time as well as on the
    // fields.
    if (!canCreate())
        return false;
    Q_EMIT created(QVariant::fromValue(m_rule));
    return true;
}

void RoutineSetupModel::changed()
{
    QList<KeyedRowsModel::Row> rows;
    // Days count from 1 and the names from index 0, so day 1 takes name 0. The rows are replaced
    // before the signal, so its listeners find them up to date.
    for (const int day : RepeatRule::displayOrder())
        rows.append({KeyedRowsModel::keyOf(QString::number(day)),
                     {day, RepeatRule::dayNames().at(day - 1), m_rule.weekdays.contains(day)}});
    m_days->setRows(rows);
    Q_EMIT ruleChanged();
}
