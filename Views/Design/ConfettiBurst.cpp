/*
 * Turns a key into a fixed list of particles and paints them from the elapsed time alone, so no
 * particle is changed between frames. restart() starts the clock, a repaint timer and a one-shot
 * finish timer, and setDone(true) stops the repaints. A key or active flag set while the component
 * is being built takes effect in componentComplete().
 */
#include "Design/ConfettiBurst.h"

#include <QHash>
#include <QPainter>
#include <QUuid>

#include <cmath>
#include <numbers>

namespace {

// SplitMix64, the published generator.
struct SplitMix64
{
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 fill a double exactly, giving values from 0 up to but not
    // including 1.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
};

} // namespace

ConfettiBurst::ConfettiBurst(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, [this] { update(); });
    m_finish.setSingleShot(true);
    connect(&m_finish, &QTimer::timeout, this, [this] { setDone(true); });
}

quint64 ConfettiBurst::seedFor(const QString &key)
{
    // The key's 16 bytes when it is a UUID, else its text.
    const QUuid uuid(key);
    const QByteArray bytes = uuid.isNull() ? key.toUtf8() : uuid.toRfc4122();
    // The explicit seed keeps Qt's per-process random hash seed out of the result.
    return quint64(qHash(bytes, 0x5EED));
}

QList<ConfettiBurst::Particle> ConfettiBurst::particles(const QString &key)
{
    SplitMix64 rng{seedFor(key)};
    QList<Particle> out;
    out.reserve(kParticles);
    for (int i = 0; i < kParticles; ++i) {
        // Angles run from 1.15 to 1.85 pi. With y pointing down, 1.5 pi is straight up, so every
        // particle starts upwards. The order of the draws in this loop is part of the result:
        // moving or adding one changes the particles of every key.
        const double angle = (rng.unit() * 0.7 + 1.15) * std::numbers::pi;
        const double speed = rng.unit() * 220 + 140;
        const double radius = rng.unit() * 1.6 + 1.2;
        const int color = int(rng.next() % 6);
        const double delay = rng.unit() * 0.08;
        out.append({std::cos(angle) * speed, std::sin(angle) * speed, radius, color, delay});
    }
    return out;
}

double ConfettiBurst::opacityAt(double t)
{
    if (!(t > 0 && t < kLife))
        return 0;
    const double p = t / kLife;
    // Fades slowly at first and faster towards the end: at t = 0.6, p is 0.5 and the opacity 0.75.
    return 1 - p * p;
}

void ConfettiBurst::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    if (isComponentComplete())
        restart();
}

void ConfettiBurst::setOrigin(const QPointF &origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    Q_EMIT originChanged();
    update();
}

void ConfettiBurst::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    Q_EMIT activeChanged();
    if (!isComponentComplete())
        return;
    if (on) {
        restart();
    } else {
        m_frame.stop();
        m_finish.stop();
        setDone(true);
        update();
    }
}

void ConfettiBurst::setPalette(const QVariantList &p)
{
    if (p == m_paletteValues)
        return;
    m_paletteValues = p;
    m_palette.clear();
    for (const QVariant &v : p)
        m_palette << v.value<QColor>();
    Q_EMIT paletteChanged();
    update();
}

void ConfettiBurst::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    restart();
}

void ConfettiBurst::restart()
{
    m_frame.stop();
    // A finish timer left from the previous burst would cut the new one short.
    m_finish.stop();
    if (!m_active) {
        setDone(true);
        return;
    }
    m_particles = particles(m_key);
    m_clock.start();
    setDone(false);
    m_frame.start();
    // The longest delay is under 0.08 s and a particle lives 1.2 s, so all have faded by 1.28 s,
    // before the 1.35 s set here.
    m_finish.start(kBurstMs);
    update();
}

void ConfettiBurst::setDone(bool done)
{
    // Stopped ahead of the equality test, so the repaints end even when the burst already counts
    // as done.
    if (done)
        m_frame.stop();
    if (done == m_done)
        return;
    m_done = done;
    Q_EMIT doneChanged();
    update();
}

void ConfettiBurst::paint(QPainter *painter)
{
    if (!m_active || m_done || m_palette.isEmpty())
        return;
    const double elapsed = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0.0;
    const QPointF start(width() * m_origin.x(), height() * m_origin.y());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    for (const Particle &p : std::as_const(m_particles)) {
        const double t = elapsed - p.delay;
        const double alpha = opacityAt(t);
        if (alpha <= 0)
            continue;
        // Start velocity plus a fall that grows with the square of time: after 0.5 s a particle is
        // 77.5 units below its straight path.
        const QPointF at(start.x() + p.vx * t, start.y() + p.vy * t + 310 * t * t);
        // Colour numbers run from 0 to 5 and wrap in a shorter palette: with four colours, 5 picks
        // entry 1. The empty palette was turned away above, which keeps the modulo valid.
        QColor c = m_palette.at(p.color % m_palette.size());
        c.setAlphaF(float(c.alphaF() * alpha));
        painter->setBrush(c);
        painter->drawEllipse(at, p.radius, p.radius);
    }
}
