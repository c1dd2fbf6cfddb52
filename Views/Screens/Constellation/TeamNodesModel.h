#pragma once

// The subagents of a team picture (the constellation's nodes, the board's
// cards): one row per subagent with where it sits and what it shows. Rows
// follow the team by task id, so a subagent that stays keeps its delegate
// and only moves. A subagent that leaves the team stays a moment as a
// leaving row, so its node can shrink back into the Maestro before it goes.

#include "Shared/StoreListModel.h"

#include <QPointF>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class TeamNodesModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A team picture owns its nodes")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        AgentRole,
        StatusRole,
        XRole,
        YRole,
        TooltipRole,
        RoleTextRole,
        LeavingRole
    };

    struct Node
    {
        QUuid id;
        QString title;
        QString agent;  // the agent kind's raw text
        QString status; // the status's raw text
        QPointF at;     // the centre, in the picture's coordinates
        QString tooltip;
        QString roleText;
        bool leaving = false;
        friend bool operator==(const Node &, const Node &) = default;
    };

    explicit TeamNodesModel(QObject *parent = nullptr);

    // How long a leaving row stays.
    static constexpr int leaveMs = 600;

    // The team as it is now, in picture order. Rows of subagents no longer
    // in it turn into leaving rows, kept where they were.
    void setNodes(const QList<Node> &nodes);
    // Removes every leaving row at once.
    void dropLeaving();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Node> m_rows;
    QTimer m_leave;
};
