/*
 * Reconciles the lines a picture wants with the rows already drawn. update() first drops rows
 * whose id is gone, then adds or rewrites a row for each wanted line, and last decides whether
 * that line's pulse goes out as a dot() signal. Rows hold only geometry, status and flags, and
 * data() derives alpha, width, dash and motion from them on each read. Matching is by id, so row
 * order need not follow the order of the input.
 */
#include "OrchestraLinesModel.h"
#include "Foundation/IdText.h"

#include <QSet>

#include <cmath>

OrchestraLinesModel::OrchestraLinesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

std::pair<QPointF, QPointF> OrchestraLinesModel::endsOf(QPointF center, const OrchestraLine &line)
{
    if (line.ends)
        return *line.ends;
    const QPointF d = line.point - center;
    // The floor of 1 keeps the division finite when the node sits on the centre; the direction is
    // then zero and neither end is shifted along it.
    const double length = std::max(std::hypot(d.x(), d.y()), 1.0);
    const QPointF unit = d / length;
    // With the centre at (154, 60) and the node at (254, 60) the direction is (1, 0), so the line
    // runs from (184, 60) to (232, 54). The direction aims at the node itself; only the end is
    // raised by 6.
    return {center + 30 * unit, QPointF(line.point.x(), line.point.y() - 6) - 22 * unit};
}

OrchestraLinesModel::Style OrchestraLinesModel::styleOf(TaskStatus status)
{
    const bool idle = status == TaskStatus::idle;
    return {idle ? 0.35 : 0.75, idle ? 1.0 : 1.5, status == TaskStatus::running};
}

QString OrchestraLinesModel::motionOf(TaskStatus status, bool live)
{
    if (!live)
        return {};
    if (status == TaskStatus::running)
        return QStringLiteral("flow");
    if (status == TaskStatus::waiting)
        return QStringLiteral("pulse");
    return {};
}

void OrchestraLinesModel::update(QPointF center, const QList<OrchestraLine> &nodes, bool live)
{
    QSet<QUuid> wanted;
    for (const OrchestraLine &line : nodes)
        wanted.insert(line.id);

    // Walks backwards so that a removal does not shift the rows still to be visited.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].id))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }

    const QDateTime now = clock();
    for (const OrchestraLine &line : nodes) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].id == line.id) {
                at = i;
                break;
            }
        }
        const auto [start, end] = endsOf(center, line);
        // A line made in this very call holds its dot back for 300 ms; one that was already drawn
        // sends it at once.
        const int delayMs = at < 0 ? 300 : 0;
        if (at < 0) {
            // A new line lies beneath the ones already drawn.
            beginInsertRows({}, 0, 0);
            // The last value is the grow flag, set here from `live` and left alone by later
            // updates. Because of the prepend, wanting A, B, C in an empty model gives the rows C,
            // B, A.
            m_rows.prepend({line.id, start, end, line.status, live, live});
            endInsertRows();
        } else {
            Row &row = m_rows[at];
            // Compared before the fields are overwritten, so an update that changes nothing makes
            // no view redraw.
            const bool changed = row.start != start || row.end != end || row.status != line.status
                                 || row.live != live;
            row.start = start;
            row.end = end;
            row.status = line.status;
            row.live = live;
            if (changed) {
                const QModelIndex i = index(int(at));
                Q_EMIT dataChanged(i, i);
            }
        }

        if (!line.pulse || m_seenPulses.value(line.id) == line.pulse->id)
            continue;
        // Marked as seen before the age and live tests, so a pulse that is too old or comes while
        // motion is off is not sent later. The entry outlives the row, so a line that goes and
        // returns does not repeat its last pulse.
        m_seenPulses.insert(line.id, line.pulse->id);
        // A pulse 1.4 s old still flies and one of exactly 1.5 s does not. A date ahead of the
        // clock gives a negative age and counts as new.
        const double age = line.pulse->date.msecsTo(now) / 1000.0;
        if (!live || age >= 1.5)
            continue;
        const bool toAgent = line.pulse->direction == OrchestraPulse::Direction::toAgent;
        Q_EMIT dot(IdText::of(line.id), toAgent ? start : end,
                   toAgent ? end : start, rawText(line.status), delayMs);
    }
}

int OrchestraLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OrchestraLinesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const Style style = styleOf(row.status);
    switch (role) {
    case IdRole: return IdText::of(row.id);
    case X1Role: return row.start.x();
    case Y1Role: return row.start.y();
    case X2Role: return row.end.x();
    case Y2Role: return row.end.y();
    case StatusRole: return rawText(row.status);
    case StrokeAlphaRole: return style.strokeAlpha;
    case LineWidthRole: return style.width;
    case DashedRole: return style.dashed;
    case MotionRole: return motionOf(row.status, row.live);
    case GrowRole: return row.grow;
    default: return {};
    }
}

QHash<int, QByteArray> OrchestraLinesModel::roleNames() const
{
    return {{IdRole, "lineId"},         {X1Role, "x1"},
            {Y1Role, "y1"},             {X2Role, "x2"},
            {Y2Role, "y2"},             {StatusRole, "status"},
            {StrokeAlphaRole, "strokeAlpha"}, {LineWidthRole, "lineWidth"},
            {DashedRole, "dashed"},     {MotionRole, "motion"},
            {GrowRole, "grow"}};
}
