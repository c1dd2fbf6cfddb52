/*
 * Ties a QML item to a picture source it does not own: the setters store the source and the
 * radius, and paint reads both when the item is drawn.
 */
#pragma once

// Draws the picture a VisualDiffModel shows, scaled to the item's size,
// clipped to rounded corners.

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "VisualDiffModel.h"

class ShotPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VisualDiffModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit ShotPicture(QQuickItem *parent = nullptr);

    VisualDiffModel *source() const { return m_source; }
    void setSource(VisualDiffModel *source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();

private:
    // Becomes null when the model is destroyed; paint then draws nothing.
    QPointer<VisualDiffModel> m_source;
    // The link to the current source, kept so setSource can cut it.
    QMetaObject::Connection m_connection;
    qreal m_radius = 8;
};
