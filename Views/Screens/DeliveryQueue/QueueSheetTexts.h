#pragma once

// The delivery queue sheet's words and small rules: set-up labels, the start
// button's gate, the warnings gathered from the ticked tasks, and the lines
// of a running queue's rows and footer. Plain functions, no store.

#include "Delivery/DeliveryQueue.h"
#include "Delivery/DeliveryWarnings.h"
#include "Model/TaskStatus.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace QueueSheetTexts {

QString countText(int selected, int listed);         // "2 de 5"
QString startLabel(int selected);                    // "Levar", "Levar 3"
QString toggleAllLabel(int selected, int rows);      // "Marcar todas" / "Desmarcar todas"
QString mergeTitle(const std::optional<QString> &target);
QString pullRequestDetail(bool hasRemote);
QString explanation(DeliverMode mode, const std::optional<QString> &target);
QString subtitle(const std::optional<QString> &projectName, const std::optional<QString> &target);

struct StartGate
{
    int selected = 0;
    DeliverMode mode = DeliverMode::merge;
    bool hasTarget = false;
    bool blocks = false;
    bool acknowledged = false;
    // Some ticked task's warnings are still being read.
    bool checking = false;
};
bool canStart(const StartGate &gate);

// The warnings of the ticked tasks in queue order, each file prefixed with
// "<title> › ".
QList<DeliveryWarning> aggregatedWarnings(const QList<QUuid> &order, const QSet<QUuid> &selected,
                                          const QMap<QUuid, QList<DeliveryWarning>> &warnings,
                                          const std::function<QString(const QUuid &)> &title);
// One entry per blocking warning; a change asks for a new acknowledgement.
QStringList blockingKey(const QList<DeliveryWarning> &warnings);

// 1-based place among the ticked tasks in list order; none when unticked.
std::optional<int> position(const QList<QUuid> &order, const QSet<QUuid> &selected, const QUuid &id);
QString warningTip(int count);                       // "1 aviso antes de levar"
QString filesTip(qint64 files);                      // "1 arquivo", "2 arquivos"

// ---- Running face ----
struct Names
{
    // The store's title of a task, or none when it is gone.
    std::function<std::optional<QString>(const QUuid &)> title;
    std::function<bool(const QUuid &)> ready;
};
QString stateText(const DeliveryQueue::Item &item, const Names &names);
QString stateIcon(DeliveryQueue::StateKind kind);
// "green", "amber", "red", "blue" or "muted".
QString stateTone(DeliveryQueue::StateKind kind);
QString firstLine(const QString &message);
// A pull-request address that may be opened: http(s) only.
bool openableAddress(const QString &address);
QString footerText(const DeliveryQueue &queue);
QString blockedTitle(const DeliveryQueue::Item &item, const QString &title);
QString removedTitle();                              // "Tarefa removida"

} // namespace QueueSheetTexts
