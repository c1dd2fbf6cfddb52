#pragma once

#include "Design/MotionItem.h"

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The glow along the notch outline, in one of four modes: "working" (a comet
// in `color` circling the outline every 2.6 s over a faint base line),
// "done" (a green outline that draws itself in 0.9 s and then fades, replayed
// for every new `doneId`), "attention" (an amber outline pulsing) and "none".
// While `live` is false every mode holds its still form. Animations restart
// only when the mode, its colour or id, or `live` change. The loops step on
// the shared motion clock, in a window of their own along the outline where
// they can be.
class NotchGlowItem : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    // The open outline to stroke: a QPainterPath, or SVG path data text.
    Q_PROPERTY(QVariant outline READ outline WRITE setOutline NOTIFY outlineChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY modeChanged)
    Q_PROPERTY(QString doneId READ doneId WRITE setDoneId NOTIFY modeChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(QColor green READ green WRITE setGreen NOTIFY paletteChanged)
    Q_PROPERTY(QColor amber READ amber WRITE setAmber NOTIFY paletteChanged)
    Q_PROPERTY(QString key READ key NOTIFY keyChanged)
public:
    struct Segment
    {
        qreal width;
        qreal opacity;
        qreal length;
    };
    static const QList<Segment> &segments();

    explicit NotchGlowItem(QQuickItem *parent = nullptr);

    QVariant outline() const { return m_outlineValue; }
    void setOutline(const QVariant &v);
    QString mode() const { return m_mode; }
    void setMode(const QString &m);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QString doneId() const { return m_doneId; }
    void setDoneId(const QString &id);
    bool live() const { return m_live; }
    void setLive(bool on);
    QColor green() const { return m_green; }
    void setGreen(const QColor &c);
    QColor amber() const { return m_amber; }
    void setAmber(const QColor &c);
    QString key() const { return m_key; }

    // The part of a polyline between two fractions of its length.
    static QPolygonF trim(const QPolygonF &line, const QList<qreal> &cumulative, qreal from, qreal to);

Q_SIGNALS:
    void outlineChanged();
    void modeChanged();
    void liveChanged();
    void paletteChanged();
    void keyChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;
    QRegion shape() const override { return m_shape; }
    bool keepsRunning(double seconds) const override;

private:
    void apply();

    QVariant m_outlineValue;
    QPolygonF m_line;
    QList<qreal> m_cumulative;
    QString m_mode = QStringLiteral("none");
    QColor m_color = Qt::white;
    QString m_doneId;
    bool m_live = true;
    QColor m_green = QColor(0x4F, 0xD1, 0xB5);
    QColor m_amber = QColor(0xF5, 0xB5, 0x44);
    QString m_key;
    // Where the strokes may draw: the outline widened by its widest line.
    QRegion m_shape;
};
