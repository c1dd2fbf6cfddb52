/*
 * Turns a team into the geometry and contents of its picture: cards for the inherited node list,
 * lines for the inherited line model. place() asks Mission::board for a layout at the current
 * width and fills both in one pass over the team. A new width triggers a refresh, while the height
 * and hub are results that are announced only when they move.
 */
#include "TeamBoardModel.h"

#include "Mission/Mission.h"
#include "Mission/MissionBoard.h"
#include "Mission/MissionRole.h"
#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

TeamBoardModel::TeamBoardModel(QObject *parent)
    : TeamPictureModel(parent)
{
}

QString TeamBoardModel::roleText(const TaskItem &task, const QString &agentName)
{
    const std::optional<Mission::Role> role = Mission::roleOf(task);
    return role ? Mission::roleLabel(*role) : agentName;
}

void TeamBoardModel::setWidth(double width)
{
    // A width of zero or less is ignored, so the board keeps its last usable width (308 at first).
    if (width == m_width || width <= 0)
        return;
    m_width = width;
    Q_EMIT widthChanged();
    refresh();
}

void TeamBoardModel::place(const QList<TaskItem> &team)
{
    const Mission::Board board = Mission::board(int(team.size()), m_width, QSizeF(136, 46), 10, 44,
                                                30, 6);
    QList<TeamNodesModel::Node> placed;
    QList<OrchestraLine> wanted;
    for (qsizetype i = 0; i < team.size(); ++i) {
        const TaskItem &t = team[i];
        const QString agentName = store() ? store().catalog->agentName(t) : label(t.agent);
        // Stays empty when the task has no entry, which keeps "nothing recorded" distinct from a
        // recorded empty text.
        std::optional<QString> activity;
        if (store() && store().live->activity().contains(t.id))
            activity = store().live->activity().value(t.id);
        placed.append({t.id, t.title, rawText(t.agent), rawText(t.status), board.cards[i],
                       t.title + QLatin1Char('\n') + agentName + QStringLiteral(" · ")
                           + statusLabel(t.status) + QLatin1Char('\n')
                           + Mission::doing(t, activity),
                       roleText(t, agentName), false});
        OrchestraLine line{t.id, board.cards[i], t.status, std::nullopt,
                           std::make_pair(board.starts[i], board.anchors[i])};
        if (store() && store().live->orchestraPulses().contains(t.id))
            line.pulse = store().live->orchestraPulses().value(t.id);
        wanted.append(line);
    }
    nodes()->setNodes(placed);
    lines()->update(board.hub, wanted, live());
    // Must be compared before the two members are overwritten, or no difference would ever be
    // seen.
    const bool differs = m_height != board.size.height() || m_hub != board.hub;
    m_height = board.size.height();
    m_hub = board.hub;
    if (differs)
        Q_EMIT changed();
}
