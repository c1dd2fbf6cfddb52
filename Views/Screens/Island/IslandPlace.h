#pragma once

// Where the main window's island and main panel are, in that window's
// coordinates, for what is laid over the window (sheets): the main panel
// writes both as they move or change size. `sheetBox` places a sheet of a
// given size in an area, centred on the panel where the content is, so that
// it leaves the island uncovered.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

class IslandPlace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The island's rectangle in its window; empty while it is hidden.
    Q_PROPERTY(QRectF rect READ rect NOTIFY placeChanged)
    // The main panel's rectangle in the same window.
    Q_PROPERTY(QRectF panel READ panel NOTIFY placeChanged)

public:
    static IslandPlace *instance();
    static IslandPlace *create(QQmlEngine *, QJSEngine *);

    // Room kept between the island and a sheet, and between a sheet and the
    // window's edge.
    static constexpr double gap = 10;
    // A sheet is never drawn smaller than this fraction of its size.
    static constexpr double leastScale = 0.6;

    QRectF rect() const { return m_rect; }
    QRectF panel() const { return m_panel; }
    // The island and the main panel of their window, measured now (the main
    // panel calls it whenever either's place or size changes).
    Q_INVOKABLE void follow(QQuickItem *island, QQuickItem *panel = nullptr);
    // The island's rectangle when `item` is in the island's window, else an
    // empty one (a sheet of a task's own window has no island to avoid).
    Q_INVOKABLE QRectF rectFor(QQuickItem *item) const;
    // The main panel's rectangle when `item` is in its window, else empty.
    Q_INVOKABLE QRectF panelFor(QQuickItem *item) const;

    // Where a sheet of `sheet`'s size is drawn in an area of `area`'s size
    // (all in the area's coordinates): centred on `panel` (on the whole
    // area when it is empty), kept inside the area, unless that covers the
    // island; then centred across the panel in the room below the island,
    // scaled down (never under leastScale) when it is taller than that room.
    Q_INVOKABLE static QRectF sheetBox(QSizeF area, QSizeF sheet, QRectF island, QRectF panel = QRectF());

Q_SIGNALS:
    void placeChanged();

private:
    QRectF m_rect;
    QRectF m_panel;
    QPointer<QQuickWindow> m_window;
};
