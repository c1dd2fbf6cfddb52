#pragma once

// The task copies' previews in a test: entries set by hand, starts and
// stops recorded. A start adds a starting entry on `startPort` (none when
// `startFailure` is set, which the start then reports).

#include "Store/Previews.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QUuid>

#include <functional>

class FakePreviews final : public TaskPreviews
{
public:
    FakePreviews() { install(this); }

    QHash<QUuid, Entry> entries;
    QList<QPair<QUuid, QString>> started; // task, command
    QList<QUuid> stopped;
    int startPort = 5173;
    std::optional<QString> startFailure;
    // Runs after each change of the entries (the store's previewVersion).
    std::function<void()> onChange;

    std::optional<Entry> entry(const QUuid &task) const override
    {
        const auto it = entries.constFind(task);
        return it == entries.cend() ? std::nullopt : std::optional<Entry>(*it);
    }

    QCoro::Task<std::optional<QString>> start(TaskItem task, QString command) override
    {
        started.append({task.id, command});
        if (startFailure)
            co_return startFailure;
        if (!entries.contains(task.id)) {
            entries.insert(task.id, Entry{startPort, false});
            changed();
        }
        co_return std::nullopt;
    }

    void stop(const QUuid &task) override
    {
        stopped.append(task);
        if (entries.remove(task))
            changed();
    }

    void set(const QUuid &task, std::optional<Entry> entry)
    {
        if (entry)
            entries.insert(task, *entry);
        else
            entries.remove(task);
        changed();
    }

private:
    void changed()
    {
        if (onChange)
            onChange();
    }
};
