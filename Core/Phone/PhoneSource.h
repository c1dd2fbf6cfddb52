#pragma once

// What the phone API reads and does, behind one interface so the routes can
// be tried against a fake: the status of everything visible, one task's
// detail, answering a pending decision and typing a message into a task's
// agent. Called on the window's thread only; a visible task is one that is
// not archived.

#include "Phone/PhoneRecords.h"

#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class PhoneSource
{
public:
    virtual ~PhoneSource() = default;

    virtual PhoneStatus phoneStatus() = 0;
    // Nothing when no visible task has the id.
    virtual QCoro::Task<std::optional<PhoneTaskDetail>> phoneTask(QUuid id) = 0;
    // `message` is trimmed and within its limit already; only a plan's
    // refusal uses it.
    virtual PhoneAnswer phoneAnswer(QUuid id, bool approve, std::optional<QString> message) = 0;
    // `text` is trimmed, 1 to 4000 characters. Nothing when no visible task
    // has the id.
    virtual QCoro::Task<std::optional<PhoneMessageResult>> phoneMessage(QUuid id, QString text) = 0;
};
