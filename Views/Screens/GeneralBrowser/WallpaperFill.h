#pragma once

// The store's wallpaper picture filling the item with its proportions kept
// (the overflow cut off), following the store: `hasPicture` false while
// there is none, so the screen draws its own backdrop instead.

#include "Store/StoreParts.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class WallpaperFill : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
    // Corners cut round to this radius.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit WallpaperFill(QQuickItem *parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void hasPictureChanged();
    void radiusChanged();

private:
    void refresh();

    StoreParts m_store;
    QImage m_picture;
    qreal m_radius = 0;
};
