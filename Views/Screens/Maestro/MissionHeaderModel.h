#pragma once

// The mission header of the Maestro screen, for one Maestro followed by id:
// the mission's title (or the dim "Missão"), the summary line (the mission's
// age, renewed every 30 seconds, how many subagents are ready and working,
// and the amber count of those waiting for the user), and the progress bar's
// fraction and accessible value. The strip of cards is SubagentCardsModel.

#include "Model/TaskItem.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class MissionHeaderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString maestroId READ maestroId WRITE setMaestroId NOTIFY maestroIdChanged)
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasTeam READ hasTeam NOTIFY changed)
    Q_PROPERTY(QVariantList summaryParts READ summaryParts NOTIFY summaryChanged)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)

public:
    explicit MissionHeaderModel(QObject *parent = nullptr); // follows AppStore::shared()

    QString maestroId() const;
    void setMaestroId(const QString &id);

    bool hasTitle() const { return m_title.has_value(); }
    QString title() const { return m_title.value_or(QStringLiteral("Missão")); }
    bool hasTeam() const { return !m_team.isEmpty(); }
    QVariantList summaryParts() const;
    QString waitingText() const;
    int done() const { return m_done; }
    int total() const { return int(m_team.size()); }
    double fraction() const;
    QString percentText() const;

    // The prompts of a conversation's turns, oldest first.
    static QStringList prompts(const QUuid &task);

    // Renews the age (what the 30-second tick does).
    void tick() { Q_EMIT summaryChanged(); }

Q_SIGNALS:
    void maestroIdChanged();
    void changed();
    void summaryChanged();

private:
    void refresh();

    QUuid m_maestro;
    std::optional<TaskItem> m_task;
    QList<TaskItem> m_team;
    std::optional<QString> m_title;
    int m_done = 0;
    int m_working = 0;
    int m_waiting = 0;
    QTimer m_tick;
};
