/*
 * Keeps a frame timer in step with the item's state and paints one picture per update. The setters
 * ignore an unchanged value, signal a new one and ask for a repaint; those for listening and
 * processing also recheck the timer, as itemChange() does for visibility and scene. paint()
 * gathers the clock, the level and the flags and leaves the drawing to VoiceGlowRenderer.
 */
#include "VoiceGlowItem.h"

#include "Dictation/VoiceLevel.h"
#include "VoiceGlowRenderer.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

namespace {

// 1 January 2001 00:00 UTC in Unix seconds.
constexpr double kReferenceDate = 978307200.0;

} // namespace

VoiceGlowItem::VoiceGlowItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    m_frames.setInterval(1000 / 30);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
}

double VoiceGlowItem::frameTime()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDate;
}

void VoiceGlowItem::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    Q_EMIT listeningChanged();
    updateTimeline();
    update();
}

void VoiceGlowItem::setProcessing(bool on)
{
    if (m_processing == on)
        return;
    m_processing = on;
    Q_EMIT processingChanged();
    updateTimeline();
    update();
}

void VoiceGlowItem::setCornerRadius(double r)
{
    if (qFuzzyCompare(m_cornerRadius, r))
        return;
    m_cornerRadius = r;
    Q_EMIT cornerRadiusChanged();
    update();
}

void VoiceGlowItem::setStill(bool on)
{
    if (m_still == on)
        return;
    m_still = on;
    Q_EMIT stillChanged();
    update();
}

void VoiceGlowItem::setLight(bool on)
{
    if (m_light == on)
        return;
    m_light = on;
    Q_EMIT lightChanged();
    update();
}

void VoiceGlowItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateTimeline();
    // Coming out of a full fade: the blank picture is drawn for real now.
    if (change == ItemOpacityHasChanged && m_paintedBlank && opacity() > 0) {
        // Cleared at the first visible step, so one fade asks for one repaint here, not one per
        // opacity change.
        m_paintedBlank = false;
        update();
    }
}

void VoiceGlowItem::updateTimeline()
{
    // Paused while hidden: the last frame stays as it fades out.
    const bool run = (m_listening || m_processing) && isVisible() && window();
    // Starting an active timer would restart its interval and put off the next frame;
    // runningChanged() also goes out only on a real change.
    if (run == m_frames.isActive())
        return;
    if (run)
        m_frames.start();
    else
        m_frames.stop();
    Q_EMIT runningChanged();
}

void VoiceGlowItem::paint(QPainter *painter)
{
    // Fully faded, nothing of it shows: the glow is not worked out (the
    // composer's first frame would wait for it).
    if (opacity() <= 0) {
        m_paintedBlank = true;
        return;
    }
    const QSizeF size(width(), height());
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), m_cornerRadius, m_cornerRadius);
    painter->setClipPath(clip);
    // The microphone level counts only while listening; otherwise the renderer gets 0.
    const double level = m_listening ? double(VoiceLevel::shared().current()) : 0.0;
    // Listening wins when both flags are set.
    VoiceGlowRenderer::draw(*painter, size, frameTime(), level, m_processing && !m_listening, m_still, m_light);
}
