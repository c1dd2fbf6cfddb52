#pragma once

// The routine set-up sheet's logic: the repeat rule being chosen for the
// composer's request (every day at a time, on chosen weekdays at a time, or
// every so many hours), the preview of its first run, and whether it can be
// created. A new model starts from daily at 09:00, Monday to Friday, every 4
// hours; every field keeps its value while the kind changes, so the rule
// handed over carries them all.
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
    int everyHours() const { return int(m_rule.everyHours); }
    void setEveryHours(int value);
    QString everyText() const;
    QString nextText() const;
    bool canCreate() const;
    RoutineDaysModel *days() const { return m_days; }

    // Chooses a weekday, or takes every occurrence of it out.
    Q_INVOKABLE void toggleDay(int day);
    // Works the preview out again from the current time.
    Q_INVOKABLE void refresh() { Q_EMIT ruleChanged(); }
    // Hands the rule to created() when it has a first run; false otherwise.
    Q_INVOKABLE bool create();

Q_SIGNALS:
    void promptChanged();
    void ruleChanged();
    // The rule as shown, as the value the composer records.
    void created(const QVariant &rule);

private:
    std::optional<QDateTime> firstRun() const;
    QDateTime now() const;
    void changed();

    QString m_prompt;
    QString m_projectName;
    RepeatRule m_rule;
    RoutineDaysModel *m_days;
};
