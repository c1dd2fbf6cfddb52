#pragma once

#include "Model/ApprovalRequest.h"
#include "Model/CommandReply.h"
#include "Team/TeamGate.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class AppStore;
class TeamChannels;
struct TaskItem;

// The permission requests of a Maestro's team: what the gate lets through is
// allowed at once (and recorded); what it finds risky becomes an ask with a
// short code ("p1", "p2", ...) typed into the Maestro's terminal, which the
// Maestro answers with `varnel allow|deny|escalate`. Asks the Maestro cannot
// take, or leaves unanswered too long, go to the user. In memory only; main
// thread only.
class MaestroAsks
{
public:
    struct Ask
    {
        QString code;
        QUuid taskID;
        QUuid maestroID;
        // The waiting hook request's path without ".req".
        QString request;
        QString title;
        std::optional<QString> detail;
        std::optional<QByteArray> suggestions;
        QDateTime date;
    };

    // An ask older than this is passed to the user.
    static constexpr qint64 kAnswerWindowMs = 150 * 1000;

    // The channels type into the Maestro's terminal and answer the hooks.
    MaestroAsks(AppStore &store, TeamChannels &channels);

    void setChannels(TeamChannels &channels) { m_channels = &channels; }

    bool maestroCanAnswer(const TaskItem &maestro) const;

    // True when the request was dealt with here (allowed at once, or put to
    // the Maestro); false when the user must be asked.
    bool gate(const ApprovalRequest &request, const QUuid &task, const QString &requestPath);

    // Drops asks whose hook stopped waiting; passes to the user those the
    // Maestro can no longer answer or left waiting too long.
    void check(const QSet<QString> &pending);

    // Requests held here: the open asks, and the answered ones whose request
    // file is still there (so they are not taken for new requests).
    QSet<QString> requests() const;

    // "allow", "deny" or "escalate" from the Maestro `maestro`.
    CommandReply answer(const QString &verb, const std::optional<QString> &code, const std::optional<QString> &reason,
                        const std::optional<QUuid> &maestro);

    void escalate(const Ask &ask);

    QMap<QString, Ask> open() const { return m_asks; }

    // The one-line message typed into the Maestro's terminal.
    static QString message(const Ask &ask, const QString &taskTitle, const QString &reason);

    // The hook's answers.
    static QJsonObject allowAnswer();
    static QJsonObject denyAnswer(const QString &message);

private:
    void setActivity(const QUuid &task, const QString &text);

    AppStore &m_store;
    TeamChannels *m_channels;
    QMap<QString, Ask> m_asks;
    QSet<QString> m_answered;
    int m_next = 0;
};
