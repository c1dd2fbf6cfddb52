#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A short fan of coloured dots thrown up from `origin` (unit coordinates of
// the item) and falling under gravity. A new `key` starts a new burst with
// new particles; the same key always gives the same particles. Nothing runs
// while `active` is false (reduce motion on, or motion not live).
class ConfettiBurst : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfettiCanvas)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QPointF origin READ origin WRITE setOrigin NOTIFY originChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    Q_PROPERTY(QVariantList palette READ palette WRITE setPalette NOTIFY paletteChanged)
public:
    struct Particle
    {
        double vx;
        double vy;
        double radius;
        int color;
        double delay;
    };

    static constexpr int kParticles = 40;
    static constexpr double kLife = 1.2;
    static constexpr int kBurstMs = 1350;

    explicit ConfettiBurst(QQuickItem *parent = nullptr);

    static QList<Particle> particles(const QString &key);
    static quint64 seedFor(const QString &key);
    // Opacity of a particle t seconds after its delay; 0 outside (0, 1.2).
    static double opacityAt(double t);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QPointF origin() const { return m_origin; }
    void setOrigin(const QPointF &origin);
    bool active() const { return m_active; }
    void setActive(bool on);
    bool done() const { return m_done; }
    QVariantList palette() const { return m_paletteValues; }
    void setPalette(const QVariantList &p);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void keyChanged();
    void originChanged();
    void activeChanged();
    void doneChanged();
    void paletteChanged();

protected:
    void componentComplete() override;

private:
    void restart();
    void setDone(bool done);

    QString m_key;
    QPointF m_origin{0.5, 1.0};
    bool m_active = true;
    bool m_done = true;
    QVariantList m_paletteValues;
    QList<QColor> m_palette;
    QList<Particle> m_particles;
    QElapsedTimer m_clock;
    QTimer m_frame;
    QTimer m_finish;
};
