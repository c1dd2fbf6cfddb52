#include "Design/Choreo.h"

#include "Design/Motion.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QUuid>

namespace {

QVariantMap rectMap(const QRectF &r)
{
    return {{QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

QString freshId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

Choreo::Choreo(QObject *parent) : QObject(parent) {}

Choreo *Choreo::shared()
{
    static Choreo *self = new Choreo(QCoreApplication::instance());
    return self;
}

QString Choreo::canonicalId(const QString &id)
{
    const QUuid uuid(id);
    if (!uuid.isNull())
        return uuid.toString(QUuid::WithoutBraces).toUpper();
    return id.toUpper();
}

void Choreo::setFrame(const QString &name, const QRectF &frame) { m_frames.insert(name, frame); }

bool Choreo::hasFrame(const QString &name) const { return m_frames.contains(name); }

QRectF Choreo::frame(const QString &name) const { return m_frames.value(name); }

void Choreo::fly(const QVariantMap &task)
{
    if (Motion::instance()->reduceMotion())
        return;
    const QString id = canonicalId(task.value(QStringLiteral("id")).toString());
    const QString avatarKey = QStringLiteral("row-avatar-") + id;
    const QString titleKey = QStringLiteral("row-title-") + id;
    if (id.isEmpty() || !m_frames.contains(avatarKey) || !m_frames.contains(titleKey))
        return;
    m_taskFlight = {{QStringLiteral("id"), freshId()},
                    {QStringLiteral("task"), task},
                    {QStringLiteral("taskId"), id},
                    {QStringLiteral("avatar"), rectMap(m_frames.value(avatarKey))},
                    {QStringLiteral("title"), rectMap(m_frames.value(titleKey))}};
    Q_EMIT taskFlightChanged();
}

void Choreo::send(const QString &text)
{
    if (Motion::instance()->reduceMotion())
        return;
    const auto composer = m_frames.constFind(QStringLiteral("composer"));
    if (composer == m_frames.cend())
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    m_sendFlight = {{QStringLiteral("id"), freshId()},
                    {QStringLiteral("text"), trimmed},
                    {QStringLiteral("from"), rectMap(composer.value())}};
    Q_EMIT sendFlightChanged();
}

bool Choreo::hides(const QString &taskId) const
{
    if (m_taskFlight.isEmpty())
        return false;
    return m_taskFlight.value(QStringLiteral("taskId")).toString() == canonicalId(taskId);
}

void Choreo::clearTaskFlight(const QString &flightId)
{
    if (m_taskFlight.isEmpty() || m_taskFlight.value(QStringLiteral("id")).toString() != flightId)
        return;
    m_taskFlight.clear();
    Q_EMIT taskFlightChanged();
}

void Choreo::clearSendFlight(const QString &flightId)
{
    if (m_sendFlight.isEmpty() || m_sendFlight.value(QStringLiteral("id")).toString() != flightId)
        return;
    m_sendFlight.clear();
    Q_EMIT sendFlightChanged();
}

void Choreo::reset()
{
    m_frames.clear();
    if (!m_taskFlight.isEmpty()) {
        m_taskFlight.clear();
        Q_EMIT taskFlightChanged();
    }
    if (!m_sendFlight.isEmpty()) {
        m_sendFlight.clear();
        Q_EMIT sendFlightChanged();
    }
}

ChoreoAnchor::ChoreoAnchor(QObject *parent) : QObject(parent) {}

void ChoreoAnchor::setTarget(QQuickItem *item)
{
    if (item == m_target)
        return;
    m_target = item;
    rewire();
    Q_EMIT targetChanged();
}

void ChoreoAnchor::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    record();
    Q_EMIT nameChanged();
}

void ChoreoAnchor::rewire()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_target)
        return;
    auto on = [this](auto signal) {
        m_connections << connect(m_target.data(), signal, this, &ChoreoAnchor::record);
    };
    on(&QQuickItem::xChanged);
    on(&QQuickItem::yChanged);
    on(&QQuickItem::widthChanged);
    on(&QQuickItem::heightChanged);
    m_connections << connect(m_target.data(), &QQuickItem::windowChanged, this, [this] {
        rewire();
    });
    // An ancestor that moves emits nothing on the target: re-read the frame
    // once per animation step of the window (cheap, and never redraws).
    m_window = m_target->window();
    if (m_window)
        m_connections << connect(m_window.data(), &QQuickWindow::afterAnimating, this,
                                 &ChoreoAnchor::record);
    record();
}

void ChoreoAnchor::record()
{
    if (!m_target || m_name.isEmpty() || !m_target->window())
        return;
    const QRectF r = m_target->mapRectToScene(QRectF(0, 0, m_target->width(), m_target->height()));
    Choreo::shared()->setFrame(m_name, r);
}
