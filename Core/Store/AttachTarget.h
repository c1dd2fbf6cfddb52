#pragma once

// Where files dropped onto the app would go now: the selected task's
// terminal, the home composer, or nowhere.

#include <QMetaType>
#include <QString>
#include <QUuid>

struct AttachTarget
{
    Q_GADGET
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(QString taskID READ taskIDText)

public:
    enum class Kind { task, home, none };

    Kind kind = Kind::none;
    QUuid taskID; // only for `task`; null otherwise

    static AttachTarget forTask(const QUuid &id) { return {Kind::task, id}; }
    static AttachTarget home() { return {Kind::home, {}}; }
    static AttachTarget none() { return {Kind::none, {}}; }

    // "task", "home" or "none".
    QString kindName() const;
    // The task's id in the app's written form; empty for the other kinds.
    QString taskIDText() const;

    friend bool operator==(const AttachTarget &, const AttachTarget &) = default;
};

Q_DECLARE_METATYPE(AttachTarget)
