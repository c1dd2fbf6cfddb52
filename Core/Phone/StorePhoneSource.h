#pragma once

// The phone API over the app's store: the status and a task's detail read
// from the store's live records, a decision answered through the one answer
// path the app's own buttons take, and a message typed through the one send
// command that the composer and `varnel send` use. Holds no state of its
// own; window's thread only.

#include "Phone/PhoneSource.h"

#include <QPointer>

class AppStore;

class StorePhoneSource final : public PhoneSource
{
public:
    explicit StorePhoneSource(AppStore &store);

    PhoneStatus phoneStatus() override;
    QCoro::Task<std::optional<PhoneTaskDetail>> phoneTask(QUuid id) override;
    PhoneAnswer phoneAnswer(QUuid id, bool approve, std::optional<QString> message) override;
    QCoro::Task<std::optional<PhoneMessageResult>> phoneMessage(QUuid id, QString text) override;

    // The text as it may be typed into a terminal: control characters
    // (escape sequences, ^C, a carriage return that would submit early)
    // dropped; line breaks and tabs kept.
    static QString withoutControls(const QString &text);

private:
    QPointer<AppStore> m_store;
};
