/*
 * Keeps a register of named items with the last frames they were drawn at, and builds the two
 * flight maps from it. ChoreoAnchor places its target under its name in the shared Choreo, and
 * takes it off when either changes or the anchor is destroyed. Each watched window copies its
 * anchors' frames before it renders, so fly() and send() read a live position first and a stored
 * one otherwise. A flight stays set until it is cleared, replaced or reset.
 */
#include "Design/Choreo.h"

#include "Design/Motion.h"
#include "Foundation/IdText.h"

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

QString freshId() { return IdText::of(QUuid::createUuid()); }

} // namespace

Choreo::Choreo(QObject *parent) : QObject(parent) {}

Choreo *Choreo::shared()
{
    static Choreo *self = new Choreo(QCoreApplication::instance());
    return self;
}

QString Choreo::canonicalId(const QString &id)
{
    // Spellings that parse as the same UUID, with or without braces, give one key. Other ids are
    // only upper-cased, so "ab-1" becomes "AB-1" and an empty id stays empty.
    const QUuid uuid(id);
    if (!uuid.isNull())
        return IdText::of(uuid);
    return id.toUpper();
}

void Choreo::setFrame(const QString &name, const QRectF &frame) { m_frames.insert(name, frame); }

void Choreo::placeAnchor(const QString &name, QQuickItem *item)
{
    if (name.isEmpty() || !item)
        return;
    // A later item under the same name takes the name over.
    m_anchors.insert(name, item);
    watch(item->window());
    // Covers an item that has no window yet or moves to another. The unique connection keeps an
    // item placed again, or under a second name, from being connected twice.
    connect(item, &QQuickItem::windowChanged, this, &Choreo::watch, Qt::UniqueConnection);
}

void Choreo::watch(QQuickWindow *window)
{
    if (!window || m_windows.contains(window))
        return;
    // Entries of destroyed windows have turned null and are dropped here, so the list does not
    // grow with them.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    // On the window's thread, before each frame is handed to the renderer.
    connect(window, &QQuickWindow::afterAnimating, this, [this, w = QPointer<QQuickWindow>(window)] {
        if (w)
            keepFrames(w);
    });
}

void Choreo::keepFrames(QQuickWindow *window)
{
    for (auto it = m_anchors.begin(); it != m_anchors.end();) {
        const QQuickItem *item = it.value();
        if (!item) {
            it = m_anchors.erase(it); // gone; its last copy stays in m_frames
            continue;
        }
        // Anchors in other windows are copied when their own window draws.
        if (item->window() == window)
            m_frames.insert(it.key(), item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        ++it;
    }
}

void Choreo::removeAnchor(const QString &name, QQuickItem *item)
{
    const auto it = m_anchors.find(name);
    // Another item may have taken the name since; its anchor must survive the old one's removal.
    if (it == m_anchors.end() || it.value() != item)
        return;
    // The item may have moved since the last drawn frame, so its position is copied once more.
    // Outside a window there is no live frame, and the older copy stays.
    if (const std::optional<QRectF> last = liveFrame(name))
        m_frames.insert(name, *last);
    m_anchors.erase(it);
}

std::optional<QRectF> Choreo::liveFrame(const QString &name) const
{
    const QQuickItem *item = m_anchors.value(name);
    if (!item || !item->window())
        return std::nullopt;
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool Choreo::hasFrame(const QString &name) const { return liveFrame(name) || m_frames.contains(name); }

QRectF Choreo::frame(const QString &name) const
{
    if (const std::optional<QRectF> live = liveFrame(name))
        return *live;
    return m_frames.value(name);
}

void Choreo::fly(const QVariantMap &task)
{
    if (Motion::instance()->reduceMotion())
        return;
    const QString id = canonicalId(task.value(QStringLiteral("id")).toString());
    const QString avatarKey = QStringLiteral("row-avatar-") + id;
    const QString titleKey = QStringLiteral("row-title-") + id;
    if (id.isEmpty() || !hasFrame(avatarKey) || !hasFrame(titleKey))
        return;
    // The new id tells this flight from an earlier one of the same task, which it replaces if
    // still in the air.
    m_taskFlight = {{QStringLiteral("id"), freshId()},
                    {QStringLiteral("task"), task},
                    {QStringLiteral("taskId"), id},
                    {QStringLiteral("avatar"), rectMap(frame(avatarKey))},
                    {QStringLiteral("title"), rectMap(frame(titleKey))}};
    Q_EMIT taskFlightChanged();
}

void Choreo::send(const QString &text)
{
    if (Motion::instance()->reduceMotion())
        return;
    const QString composer = QStringLiteral("composer");
    if (!hasFrame(composer))
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    m_sendFlight = {{QStringLiteral("id"), freshId()},
                    {QStringLiteral("text"), trimmed},
                    {QStringLiteral("from"), rectMap(frame(composer))}};
    Q_EMIT sendFlightChanged();
}

bool Choreo::hides(const QString &taskId) const
{
    // Without this test an empty task id would match the missing taskId of an empty map.
    if (m_taskFlight.isEmpty())
        return false;
    return m_taskFlight.value(QStringLiteral("taskId")).toString() == canonicalId(taskId);
}

void Choreo::clearTaskFlight(const QString &flightId)
{
    // If flight B replaced A, the late end of A's movement arrives with A's id and leaves B in the
    // air.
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
    // Only the items' connections are cut. m_windows keeps its entries along with the windows'
    // connections, so an anchor placed later does not hook the same window twice.
    for (const QPointer<QQuickItem> &item : std::as_const(m_anchors))
        if (item)
            disconnect(item, nullptr, this, nullptr);
    m_anchors.clear();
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

ChoreoAnchor::~ChoreoAnchor() { leave(); }

void ChoreoAnchor::setTarget(QQuickItem *item)
{
    if (item == m_target)
        return;
    // Must run before the assignment, since it removes the anchor by the old target and name;
    // setName() keeps the same order.
    leave();
    m_target = item;
    place();
    Q_EMIT targetChanged();
}

void ChoreoAnchor::setName(const QString &name)
{
    if (name == m_name)
        return;
    leave();
    m_name = name;
    place();
    Q_EMIT nameChanged();
}

// placeAnchor() ignores an empty name or a null item, so target and name can be set in either
// order.
void ChoreoAnchor::place() { Choreo::shared()->placeAnchor(m_name, m_target); }

void ChoreoAnchor::leave()
{
    // A target already destroyed reads as null here, and keepFrames() erases its entry.
    if (m_target)
        Choreo::shared()->removeAnchor(m_name, m_target);
}
