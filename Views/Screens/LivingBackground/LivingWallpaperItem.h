#pragma once

// The main panel's living background, painted with QPainter so that it
// shows the same on every scene graph (the software one draws no shader
// effects): the store's processed wallpaper filling the panel's notched
// outline with a 10-point margin, the evening's warm tint, the shade whose
// top and bottom opacities the screen chooses, and, over a fluted picture
// while motion is live, a band of light that sweeps across the flutes every
// 18 seconds; the picture drifts a little against the pointer.
//
// With `moving` false nothing runs: no timer, no repaint; the picture is
// still. Only the band's own strip is repainted while it crosses, and
// nothing at all while it waits off the edge.

#include "Store/StoreParts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <atomic>

class LivingWallpaperItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LivingWallpaper)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)
    Q_PROPERTY(QSizeF notch READ notch WRITE setNotch NOTIFY inputsChanged)
    // The home screen (no task, no agents screen, no browser): the light dim.
    Q_PROPERTY(bool home READ home NOTIFY inputsChanged)
    // Continuous motion may run now (the window is active, no reduced motion).
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY inputsChanged)
    Q_PROPERTY(bool light READ light WRITE setLight NOTIFY inputsChanged)
    // Where the pointer is over the item; none while it is outside.
    Q_PROPERTY(QPointF pointer READ pointer WRITE setPointer NOTIFY pointerChanged)
    // What the settings make of the inputs (read by tests).
    Q_PROPERTY(bool fluted READ fluted NOTIFY inputsChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY inputsChanged)
    Q_PROPERTY(bool tinted READ tinted NOTIFY inputsChanged)
    Q_PROPERTY(double dimTop READ dimTop NOTIFY inputsChanged)
    Q_PROPERTY(double dimBottom READ dimBottom NOTIFY inputsChanged)
    // The band's clock runs (never while motion is not live or the picture
    // is not fluted).
    Q_PROPERTY(bool sweeping READ sweeping NOTIFY inputsChanged)
    // The picture's offset and the tint's opacity now (read by tests).
    Q_PROPERTY(QPointF parallax READ parallax NOTIFY pointerChanged)
    Q_PROPERTY(double tint READ tint NOTIFY inputsChanged)

public:
    explicit LivingWallpaperItem(QQuickItem *parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    QSizeF notch() const { return m_notch; }
    void setNotch(QSizeF notch);
    bool home() const;
    bool live() const { return m_live; }
    void setLive(bool live);
    bool light() const { return m_light; }
    void setLight(bool light);
    QPointF pointer() const { return m_pointer; }
    void setPointer(QPointF pointer);

    bool fluted() const;
    bool moving() const;
    bool tinted() const;
    double dimTop() const;
    double dimBottom() const;
    bool sweeping() const { return m_sweepTimer.isActive(); }
    QPointF parallax() const { return m_parallax; }
    double tint() const { return m_tint; }

    // Tests: the clock of the sweep and the hour of the tint, fixed.
    Q_INVOKABLE void freezeAt(double sweepSeconds, int hour, int minute);
    // Whether the scene graph holds its drawing (an image and a texture of
    // the item's size) after the last frame (read by tests).
    Q_INVOKABLE bool holdsDrawing() const { return m_holdsDrawing; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void hasPictureChanged();
    void inputsChanged();
    void pointerChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void refreshPicture();
    void refreshInputs();
    void restartSweep();
    void tick();
    void applyTint(bool animated);
    double sweepSeconds() const;
    QTime now() const;
    QRectF bandRect() const;
    void paintBand(QPainter *painter, const QRectF &clip);

    StoreParts m_store;
    QImage m_picture;
    QImage m_scaled; // the picture at its drawn size
    QSizeF m_notch{0, 0};
    bool m_live = true;
    bool m_light = false;
    QPointF m_pointer{-1, -1};

    // Applied last, to tell a change.
    bool m_wasMoving = false;
    bool m_wasFluted = false;
    bool m_wasTinted = false;
    QString m_dimKey;

    double m_shadeTop = 0;
    double m_shadeBottom = 0;
    double m_tint = 0;
    QPointF m_parallax;
    QVariantAnimation m_shadeAnimation;
    QVariantAnimation m_tintAnimation;
    QVariantAnimation m_parallaxAnimation;
    QTimer m_tintTimer;
    QTimer m_sweepTimer;
    QElapsedTimer m_sweepClock;
    QRectF m_lastBand;
    std::atomic<bool> m_holdsDrawing = false; // written while the scene graph syncs
    std::optional<double> m_frozenSweep;
    std::optional<QTime> m_frozenTime;
};
