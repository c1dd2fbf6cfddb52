#pragma once

// Keeps a task copy's current state as a step before work that takes it
// somewhere (a delivery, a pull-request update), and waits for the save.

#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoroTask>

class AppStore;

namespace Delivery {

struct StepFirst
{
    bool failed = false;
    // What the save put up in the store's alert.
    QString reason;
};

// Saves the copy as a manual step with `note` and resumes once the save has
// ended. A save that failed is told apart from one that found nothing new
// by the alert it raised; an alert already up and raised again counts as a
// failure too, so the work that follows never runs on an unsaved copy.
QCoro::Task<StepFirst> keepStepFirst(QPointer<AppStore> store, QUuid taskID, QString note);

} // namespace Delivery
