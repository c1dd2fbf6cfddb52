/*
 * Places a team's tasks evenly on an ellipse and hands them on as nodes, with a line for each to
 * the centre. A new width or height asks for a refresh, since the points depend on the size. Nodes
 * and lines are built in one pass from the same points, so each line ends on its node.
 */
#include "ConstellationModel.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

#include <cmath>
#include <numbers>

ConstellationModel::ConstellationModel(QObject *parent)
    : TeamPictureModel(parent)
{
}

QList<QPointF> ConstellationModel::layout(int count, QSizeF size)
{
    QList<QPointF> out;
    const double w = size.width();
    const double h = size.height();
    for (int i = 0; i < count; ++i) {
        // The quarter turn taken off puts the start at the top, as y grows downwards, and the half
        // step moves the first point off it. With 4 tasks the first lies at 45 - 90 = -45 degrees,
        // at the upper right.
        const double a = ((i + 0.5) * 2 * std::numbers::pi) / count - std::numbers::pi / 2;
        // The radii stop 42 and 34 short of the edges: a 400 by 300 area gives 158 and 116.
        out.append({w / 2 + std::cos(a) * (w / 2 - 42), h / 2 + std::sin(a) * (h / 2 - 34)});
    }
    return out;
}

int ConstellationModel::avatarSizeFor(int count)
{
    return count <= 6 ? 30 : 24;
}

void ConstellationModel::setWidth(double width)
{
    // Setting the same width again costs no refresh.
    if (width == m_size.width())
        return;
    m_size.setWidth(width);
    Q_EMIT sizeChanged();
    refresh();
}

void ConstellationModel::setHeight(double height)
{
    if (height == m_size.height())
        return;
    m_size.setHeight(height);
    Q_EMIT sizeChanged();
    refresh();
}

void ConstellationModel::place(const QList<TaskItem> &team)
{
    const QList<QPointF> points = layout(int(team.size()), m_size);
    const QPointF center(m_size.width() * 0.5, m_size.height() * 0.5);
    QList<TeamNodesModel::Node> placed;
    QList<OrchestraLine> wanted;
    const QMap<QUuid, OrchestraPulse> pulses = store() ? store().live->orchestraPulses()
                                                       : QMap<QUuid, OrchestraPulse>();
    for (qsizetype i = 0; i < team.size(); ++i) {
        const TaskItem &t = team[i];
        const QString agentName = store() ? store().catalog->agentName(t) : label(t.agent);
        placed.append({t.id, t.title, rawText(t.agent), rawText(t.status), points[i],
                      t.title + QLatin1Char('\n') + agentName + QStringLiteral(" · ")
                          + statusLabel(t.status),
                      QString(), false});
        OrchestraLine line{t.id, points[i], t.status, std::nullopt, std::nullopt};
        // A task without a pulse keeps an empty optional, not a default-made pulse.
        if (pulses.contains(t.id))
            line.pulse = pulses.value(t.id);
        wanted.append(line);
    }
    nodes()->setNodes(placed);
    lines()->update(center, wanted, live());
}
