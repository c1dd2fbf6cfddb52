#pragma once

// The board of a Maestro's team: the Maestro as a hub in the middle, the
// subagents as 136 × 46 cards in centred rows above and below it, and a
// line from just outside the hub to the near edge of each card. The board
// takes its width and works out its height.

#include "Constellation/TeamPictureModel.h"

#include <QPointF>

class TeamBoardModel : public TeamPictureModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(double boardHeight READ boardHeight NOTIFY changed)
    Q_PROPERTY(double hubX READ hubX NOTIFY changed)
    Q_PROPERTY(double hubY READ hubY NOTIFY changed)

public:
    explicit TeamBoardModel(QObject *parent = nullptr);

    // The words of the card's role line: "Planeja", "Implementa", "Testa",
    // "Revisa", else the agent's name.
    static QString roleText(const TaskItem &task, const QString &agentName);

    double width() const { return m_width; }
    void setWidth(double width);
    double boardHeight() const { return m_height; }
    double hubX() const { return m_hub.x(); }
    double hubY() const { return m_hub.y(); }

Q_SIGNALS:
    void widthChanged();

protected:
    void place(const QList<TaskItem> &team) override;

private:
    double m_width = 308;
    double m_height = 56;
    QPointF m_hub{154, 28};
};
