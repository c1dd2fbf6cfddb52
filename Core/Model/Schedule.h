#pragma once

// The composer's run-later choices and the moment a plan limit renews.

#include "Model/UsageInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace Schedule {

struct Option
{
    QString label;  // shown in the menu; becomes the request's label
    QDateTime date; // becomes the request's runAt

    bool operator==(const Option &) const = default;
};

// In menu order: the limit-reset option (when given and ahead), "Daqui a 1
// hora", "Hoje às 22h" (when more than half an hour ahead) and "Amanhã às 7h".
QList<Option> options(const QDateTime &now, const std::optional<QDateTime> &limitReset,
                      const QTimeZone &zone = QTimeZone::systemTimeZone());

// The earliest future reset among the windows used at 60 percent or more.
std::optional<QDateTime> limitReset(const std::optional<UsageInfo> &usage, const QDateTime &now);

} // namespace Schedule
