#pragma once

// The pull requests' desktop notices in a test: installed for everyone
// while it lives; keeps each notice as (task, title, body).

#include "Delivery/PullRequestFollowUp.h"

#include <QList>

#include <tuple>

class FakePullRequestNotices final : public PullRequestNotices
{
public:
    FakePullRequestNotices() { install(this); }

    QList<std::tuple<QUuid, QString, QString>> notified;

    void info(const TaskItem &task, const QString &title, const QString &body) override
    {
        notified.append({task.id, title, body});
    }
};
