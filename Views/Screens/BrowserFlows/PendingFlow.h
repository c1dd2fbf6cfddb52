#pragma once

// A stopped recording waiting in the save sheet: the steps as the page
// reported them and the address where the recording began. It lives only
// while the sheet is open; nothing of it is written unless the person saves.

#include "Browser/BrowserRecords.h"

#include <QList>
#include <QMetaType>
#include <QUrl>
#include <QUuid>

#include <optional>

struct PendingFlow
{
    // Fresh for every stop, so each stop presents its own sheet.
    QUuid id = QUuid::createUuid();
    QList<FlowStep> steps;
    std::optional<QUrl> start;

    friend bool operator==(const PendingFlow &, const PendingFlow &) = default;
};

Q_DECLARE_METATYPE(PendingFlow)
