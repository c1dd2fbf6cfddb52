#pragma once

// What the status item shows: how many agents work and how many things wait
// for the person, with the sentence its tooltip and screen reader say; and
// the parts of the panel's summary line. Plain values computed from the
// data the caller passes; nothing here reads the store.

#include <QList>
#include <QString>
#include <QStringList>

struct TaskItem;

struct MenuBarStatus
{
    // Counted tasks whose status is running.
    int running = 0;
    // The larger of the pending decisions and the counted waiting tasks
    // (one request usually makes its task wait: they are not added up).
    int needsYou = 0;

    // Counted tasks: not archived and not sample tasks of the demo.
    static MenuBarStatus of(const QList<TaskItem> &tasks, int decisions);

    // "Varnel · 2 agentes trabalhando · 1 pedido esperando você".
    QString description() const;

    bool operator==(const MenuBarStatus &other) const = default;
};

namespace MenuBarText {
// The summary parts in display order ("2 rodando", "1 precisa de você",
// "3 prontas"), each only when its count is above 0.
QStringList summary(int running, int waiting, int review);
} // namespace MenuBarText
