#pragma once

// The strip of subagent cards in the mission header: one row per subagent of
// a Maestro (the store's order), with what its card says: title and whether
// it is dimmed, its role chip, what it is doing (amber while it waits for
// the user), its todo progress and running time (renewed every 30 seconds),
// its line counts, tooltip and accessible name. Opening a row opens its task.

#include "Shared/StoreListModel.h"

#include "Model/TaskItem.h"

#include <QString>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class SubagentCardsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The Maestro whose team this is (upper-case id text).
    Q_PROPERTY(QString maestroId READ maestroId WRITE setMaestroId NOTIFY maestroIdChanged)

public:
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        TitleRole,
        DimmedRole,
        RoleTextRole,
        DoingRole,
        WaitingRole,
        MetaPartsRole,
        AddedRole,
        DeletedRole,
        TooltipRole,
        AccessibleNameRole,
    };
    Q_ENUM(Role)

    explicit SubagentCardsModel(QObject *parent = nullptr); // follows AppStore::shared()

    QString maestroId() const;
    void setMaestroId(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The role chip's text for a task: its role in the person's words, else
    // the agent's name.
    static QString roleText(const TaskItem &task, const QString &agentName);

    Q_INVOKABLE void open(int row);

    // Renews the running times (what the 30-second tick does).
    void tick();

Q_SIGNALS:
    void maestroIdChanged();

private:
    struct Row
    {
        TaskItem task;
        std::optional<QString> activity;
        QString agentName;
        bool operator==(const Row &) const = default;
    };
    void sync();

    QUuid m_maestro;
    QList<Row> m_rows;
    QTimer m_tick;
};
