#pragma once

// The routine set-up sheet's logic: the repeat rule being chosen for the
// composer's request (every day at a time, on chosen weekdays at a time, or
// every so many hours), the preview of its first run, and whether it can be
// created. A new model starts from daily at 09:00, Monday to Friday, every 4
// hours; every field keeps its value while the kind changes, so the rule
// handed over carries them all.
//
// The time is typed into two boxes, hour and minute: what a box shows is
// its text (hourText, minuteText), taken as it is typed. A text that is not
// a number in range is kept as typed and refused in words (timeError):
// while one is shown nothing can be created, so a routine never runs at a
// time other than the one on screen. The arrows step the time and wrap at
// both ends (23 -> 00, 00 -> 23).
//
// `days` roles: day (1 Sunday ... 7 Saturday), name ("seg" ...), chosen;
// Monday first.

#include "Home/KeyedRowsModel.h"

#include "Model/RepeatRule.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class RoutineDaysModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit RoutineDaysModel(QObject *parent)
        : KeyedRowsModel({"day", "name", "chosen"}, parent)
    {
    }
};

class RoutineSetupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The request that would repeat, and its project's name.
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(QString projectName READ projectName WRITE setProjectName NOTIFY promptChanged)
    // The request's title, as a task made from it would have.
    Q_PROPERTY(QString requestTitle READ requestTitle NOTIFY promptChanged)
    // "daily", "weekdays" or "hours"; other texts are ignored.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY ruleChanged)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY ruleChanged)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY ruleChanged)
    // The hour and minute boxes as shown ("09", "7", "" or "99" while typed).
    Q_PROPERTY(QString hourText READ hourText WRITE setHourText NOTIFY ruleChanged)
    Q_PROPERTY(QString minuteText READ minuteText WRITE setMinuteText NOTIFY ruleChanged)
    // Why the time shown cannot be used, in words; empty when it can.
    Q_PROPERTY(QString timeError READ timeError NOTIFY ruleChanged)
    // Whether that refusal stands in the way (the time is not used every
    // so many hours).
    Q_PROPERTY(bool timeRefused READ timeRefused NOTIFY ruleChanged)
    Q_PROPERTY(bool hourWrong READ hourWrong NOTIFY ruleChanged)
    Q_PROPERTY(bool minuteWrong READ minuteWrong NOTIFY ruleChanged)
    Q_PROPERTY(int everyHours READ everyHours WRITE setEveryHours NOTIFY ruleChanged)
    // "A cada hora", "A cada 4 horas".
    Q_PROPERTY(QString everyText READ everyText NOTIFY ruleChanged)
    // The rule's label and its first run, or why there is none.
    Q_PROPERTY(QString nextText READ nextText NOTIFY ruleChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY ruleChanged)
    Q_PROPERTY(RoutineDaysModel *days READ days CONSTANT)

public:
    explicit RoutineSetupModel(QObject *parent = nullptr);

    // The current time (tests replace it); defaults to the shared store's clock.
    std::function<QDateTime()> clock;

    static constexpr int minEveryHours = 1;
    static constexpr int maxEveryHours = 24;

    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &value);
    QString projectName() const { return m_projectName; }
    void setProjectName(const QString &value);
    QString requestTitle() const;

    const RepeatRule &rule() const { return m_rule; }
    QString kind() const { return m_rule.kindText(); }
    void setKind(const QString &raw);
    int hour() const { return int(m_rule.hour); }
    void setHour(int value);
    int minute() const { return int(m_rule.minute); }
    void setMinute(int value);
    QString hourText() const { return m_hourText; }
    void setHourText(const QString &text);
    QString minuteText() const { return m_minuteText; }
    void setMinuteText(const QString &text);
    QString timeError() const;
    bool timeRefused() const { return timeMatters() && !timeError().isEmpty(); }
    bool hourWrong() const { return !timePart(m_hourText, 23); }
    bool minuteWrong() const { return !timePart(m_minuteText, 59); }
    // The number a box's text stands for: one or two digits, at most `max`.
    static std::optional<int> timePart(const QString &text, int max);
    // A box's text for a value: two digits.
    static QString twoDigits(int value);
    int everyHours() const { return int(m_rule.everyHours); }
    void setEveryHours(int value);
    QString everyText() const;
    QString nextText() const;
    bool canCreate() const;
    RoutineDaysModel *days() const { return m_days; }

    // The arrows: a step up or down (+1 / -1), wrapping at both ends; a box
    // whose text is refused steps from the last time it showed rightly.
    Q_INVOKABLE void stepHour(int delta);
    Q_INVOKABLE void stepMinute(int delta);
    // A box left: its number in two digits ("7" becomes "07").
    Q_INVOKABLE void settleTime();
    // Chooses a weekday, or takes every occurrence of it out.
    Q_INVOKABLE void toggleDay(int day);
    // Works the preview out again from the current time.
    Q_INVOKABLE void refresh() { Q_EMIT ruleChanged(); }
    // Hands the rule to created() when it has a first run and the time shown
    // is a time; false otherwise.
    Q_INVOKABLE bool create();

Q_SIGNALS:
    void promptChanged();
    void ruleChanged();
    // The rule as shown, as the value the composer records.
    void created(const QVariant &rule);

private:
    std::optional<QDateTime> firstRun() const;
    bool timeMatters() const { return m_rule.kind != RepeatRule::Kind::hours; }
    QDateTime now() const;
    void changed();

    QString m_prompt;
    QString m_projectName;
    RepeatRule m_rule;
    QString m_hourText;
    QString m_minuteText;
    RoutineDaysModel *m_days;
};
