#pragma once

#include "RulerRule.h"

#include <QColor>
#include <QRectF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The marks of the change ruler, drawn as one item: a long diff has a
// hundred or more changes, and an item per mark made the ruler's first
// showing cost as much as the rows around it. Every mark is drawn as a mark
// that is not current; the current block's mark (wider, opaque) is laid
// over its own by the host from currentDeletedBar and currentAddedBar, so
// scrolling from change to change never draws the ruler again.
// The host passes: ticks (the MinimapTicks, as for the ruler), current (the
// current block's index), deletedColor and addedColor.
class DiffRulerMarks : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant ticks READ ticks WRITE setTicks NOTIFY ticksChanged)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(QColor deletedColor READ deletedColor WRITE setDeletedColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor addedColor READ addedColor WRITE setAddedColor NOTIFY colorsChanged)
    // The current block's bars in the ruler's coordinates; empty when it
    // has none of that kind (or there is no such block).
    Q_PROPERTY(QRectF currentDeletedBar READ currentDeletedBar NOTIFY currentBarsChanged)
    Q_PROPERTY(QRectF currentAddedBar READ currentAddedBar NOTIFY currentBarsChanged)
    // How many marks are drawn (tests).
    Q_PROPERTY(int markCount READ markCount NOTIFY ticksChanged)

public:
    explicit DiffRulerMarks(QQuickItem *parent = nullptr);

    QVariant ticks() const { return m_value; }
    void setTicks(const QVariant &ticks);
    int current() const { return m_current; }
    void setCurrent(int current);
    QColor deletedColor() const { return m_deleted; }
    void setDeletedColor(const QColor &color);
    QColor addedColor() const { return m_added; }
    void setAddedColor(const QColor &color);
    int markCount() const { return int(m_ticks.size()); }
    QRectF currentDeletedBar() const { return m_currentDeleted; }
    QRectF currentAddedBar() const { return m_currentAdded; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void ticksChanged();
    void currentChanged();
    void colorsChanged();
    void currentBarsChanged();

private:
    void placeCurrent();

    QVariant m_value;
    QList<RulerRule::Tick> m_ticks;
    int m_current = 0;
    QColor m_deleted;
    QColor m_added;
    QRectF m_currentDeleted;
    QRectF m_currentAdded;
};
