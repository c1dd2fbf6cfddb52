#pragma once

// The one way every pending decision is answered, whoever asks (island,
// menu-bar panel, notification, phone, keyboard, demo): sets the short
// answered banner, hands approvals, browse and budget questions to their
// owners, and types permission and trust answers into the agent's terminal.

#include "Store/LiveRecords.h"

#include <QUuid>

class AppStore;

namespace DecisionAnswering {

// How long the answered banner stays, in milliseconds.
inline constexpr int bannerMs = 620;

// The alert shown when the answer cannot reach the agent's terminal.
QString closedTerminalMessage();

void answer(AppStore &store, const Decision &decision, bool approve, bool always);

// Whether an accepted folder question is still being answered in the
// task's terminal: the menu on screen then is the one already answered.
bool isAnsweringTrust(const QUuid &taskID);

// Shows the task's folder in the file manager.
void reveal(AppStore &store, const QUuid &taskID);

} // namespace DecisionAnswering
