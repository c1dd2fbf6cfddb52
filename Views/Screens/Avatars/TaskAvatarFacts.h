#pragma once

#include "FollowedTask.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a task's avatar shows of its task, followed in the store by id: the
// picture's source (the task's profile, agent kind and Maestro flag, and the
// store's avatar version so a changed picture is looked at again), the mood
// from its state, its latest moment, and its todo progress.
class TaskAvatarFacts : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QString profileId READ profileId NOTIFY factsChanged)
    Q_PROPERTY(QString agent READ agent NOTIFY factsChanged)
    Q_PROPERTY(bool maestro READ maestro NOTIFY factsChanged)
    Q_PROPERTY(QString status READ status NOTIFY factsChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY factsChanged)
    Q_PROPERTY(int todoDone READ todoDone NOTIFY factsChanged)
    Q_PROPERTY(int todoTotal READ todoTotal NOTIFY factsChanged)
    Q_PROPERTY(bool hasTodos READ hasTodos NOTIFY factsChanged)
    Q_PROPERTY(int version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString momentId READ momentId NOTIFY momentChanged)
    Q_PROPERTY(QString momentKind READ momentKind NOTIFY momentChanged)
    Q_PROPERTY(QDateTime momentDate READ momentDate NOTIFY momentChanged)

public:
    explicit TaskAvatarFacts(QObject *parent = nullptr);

    QString taskId() const { return m_task.idText(); }
    void setTaskId(const QString &id);
    QString profileId() const { return m_profileId; }
    QString agent() const { return m_agent; }
    bool maestro() const { return m_maestro; }
    QString status() const { return m_status; }
    QString mood() const;
    int todoDone() const { return m_todoDone; }
    int todoTotal() const { return m_todoTotal; }
    bool hasTodos() const { return m_hasTodos; }
    int version() const;
    QString momentId() const { return m_momentId; }
    QString momentKind() const { return m_momentKind; }
    QDateTime momentDate() const { return m_momentDate; }

Q_SIGNALS:
    void taskIdChanged();
    void factsChanged();
    void versionChanged();
    void momentChanged();

private:
    void read();
    void readMoment();

    FollowedTask m_task;
    QString m_profileId;
    QString m_agent = QStringLiteral("claude");
    bool m_maestro = false;
    QString m_status = QStringLiteral("idle");
    int m_todoDone = 0;
    int m_todoTotal = 0;
    bool m_hasTodos = false;
    QString m_momentId;
    QString m_momentKind;
    QDateTime m_momentDate;
};
