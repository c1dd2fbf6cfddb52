#pragma once

// The drawing state of the lines between the Maestro and its subagents,
// kept across updates so that a line is made once, restyled only when its
// status or the live flag changes, and each message pulse sends at most one
// dot. The team pictures call update() with the lines they want on every
// change; the lines layer draws one row per line and a dot per dot().
//
// A row carries the line's two ends, its status and the style that follows
// from it (stroke alpha, width, dash, motion), and whether it grows in.

#include "OrchestraLine.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class OrchestraLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A team picture owns its lines")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        X1Role,
        Y1Role,
        X2Role,
        Y2Role,
        StatusRole,
        StrokeAlphaRole,
        LineWidthRole,
        DashedRole,
        MotionRole,
        GrowRole
    };

    struct Style
    {
        double strokeAlpha;
        double width;
        bool dashed;
        friend bool operator==(const Style &, const Style &) = default;
    };

    explicit OrchestraLinesModel(QObject *parent = nullptr);

    // The clock that ages pulses; tests may replace it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };

    // Brings the drawn lines in line with `nodes`: lines that went are
    // removed, new ones added (growing in while `live`), paths rewritten,
    // styles changed only when the status or `live` changed, and new pulses
    // younger than 1.5 s sent as dots while `live`.
    void update(QPointF center, const QList<OrchestraLine> &nodes, bool live);

    // Where a line runs: its explicit ends, else from 30 points out of the
    // centre towards the node to 22 points short of a spot 6 points above
    // the node's centre.
    static std::pair<QPointF, QPointF> endsOf(QPointF center, const OrchestraLine &line);
    static Style styleOf(TaskStatus status);
    // "flow" (running), "pulse" (waiting) while live; empty otherwise.
    static QString motionOf(TaskStatus status, bool live);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // A message dot to fly from `from` to `to` in the colour of `status`
    // ("running", ...), after `delayMs`.
    void dot(const QString &lineId, QPointF from, QPointF to, const QString &status, int delayMs);

private:
    struct Row
    {
        QUuid id;
        QPointF start;
        QPointF end;
        TaskStatus status = TaskStatus::idle;
        bool live = true;
        bool grow = false;
    };

    QList<Row> m_rows;
    QHash<QUuid, QUuid> m_seenPulses;
};
