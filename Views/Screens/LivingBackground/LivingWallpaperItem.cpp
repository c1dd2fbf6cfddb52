/*
 * Paints the store's wallpaper into an item and decides when another frame is needed. Store
 * signals and the QML setters for live and light meet in refreshInputs, which compares the result
 * with what it applied last and starts the shade, tint or sweep accordingly; the picture comes in
 * through refreshPicture. The animations write plain members and call update, and paint reads
 * those members. The band runs on a single-shot timer that tick starts again, while restartSweep
 * is the one place that resets its clock. Timer and drawing both take the band's place from
 * sweepSeconds, so fixing that value fixes the band.
 */
#include "LivingWallpaperItem.h"

#include "NotchShapes.h"
#include "Store/AppSettings.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Wallpaper/BackdropRules.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int frameMs = 33; // the band's pace: 30 frames a second is smooth for a soft band
// Five minutes. The tint follows the time of day, so it has to be worked out again even when no
// input changes.
constexpr int retintMs = 300 * 1000;

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment ends at (1, 1), as an easing curve must; the second control point at (0.58, 1)
    // makes it leave quickly and settle slowly.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

LivingWallpaperItem::LivingWallpaperItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_store(StoreParts::shared())
{
    // With no buttons accepted, presses go on to whatever lies under the wallpaper.
    setAcceptedMouseButtons(Qt::NoButton);
    m_shadeAnimation.setDuration(300);
    m_shadeAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // The two opacities travel as the x and y of one point, so a single animation keeps them in
    // step.
    connect(&m_shadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPointF pair = value.toPointF();
        m_shadeTop = pair.x();
        m_shadeBottom = pair.y();
        update();
    });
    m_tintAnimation.setDuration(1500);
    m_tintAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_tintAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_tint = value.toDouble();
        update();
        // The tint property is notified by inputsChanged, so each step of the fade has to announce
        // it.
        Q_EMIT inputsChanged();
    });
    m_parallaxAnimation.setDuration(900);
    m_parallaxAnimation.setEasingCurve(easeOut());
    connect(&m_parallaxAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_parallax = value.toPointF();
        update();
        Q_EMIT pointerChanged();
    });
    m_tintTimer.setInterval(retintMs);
    connect(&m_tintTimer, &QTimer::timeout, this, [this] { applyTint(true); });
    m_tintTimer.start();
    // Single-shot because the wait differs from tick to tick: one frame while the band crosses,
    // longer while it is away.
    m_sweepTimer.setSingleShot(true);
    connect(&m_sweepTimer, &QTimer::timeout, this, &LivingWallpaperItem::tick);

    if (m_store) {
        connect(m_store.live, &LiveState::wallpaperImageChanged, this, &LivingWallpaperItem::refreshPicture);
        const AppSettings *settings = m_store.settings;
        for (auto changed : {&AppSettings::wallpaperFilterChanged, &AppSettings::livingBackgroundChanged,
                             &AppSettings::wallpaperDimChanged})
            connect(settings, changed, this, &LivingWallpaperItem::refreshInputs);
    }
    if (m_store) {
        const Navigation *at = m_store.navigation;
        for (auto changed : {&Navigation::selectedTaskIDChanged, &Navigation::showingAgentsChanged,
                             &Navigation::showingBrowserChanged})
            connect(at, changed, this, &LivingWallpaperItem::refreshInputs);
    }
    connect(this, &QQuickItem::visibleChanged, this, &LivingWallpaperItem::restartSweep);
    // Hidden, the drawing is let go on the next frame; shown, made again.
    connect(this, &QQuickItem::visibleChanged, this, [this] { update(); });
    // Called last, when the connections and animations are ready. The item has no width yet, so
    // the sweep can't start here; geometryChange starts it once a size arrives.
    refreshPicture();
    refreshInputs();
}

bool LivingWallpaperItem::fluted() const
{
    return m_store && m_store.settings->wallpaperFilter() == WallpaperFilter::fluted;
}

bool LivingWallpaperItem::tinted() const { return m_store && m_store.settings->livingBackground(); }
bool LivingWallpaperItem::moving() const { return tinted() && m_live; }

double LivingWallpaperItem::dimTop() const
{
    // Without a store, 0.35 takes the setting's place and home() answers true, so there is still a
    // shade to draw.
    return BackdropRules::dim(m_store ? m_store.settings->wallpaperDim() : 0.35, home()).top;
}

double LivingWallpaperItem::dimBottom() const
{
    return BackdropRules::dim(m_store ? m_store.settings->wallpaperDim() : 0.35, home()).bottom;
}

void LivingWallpaperItem::setNotch(QSizeF notch)
{
    if (notch == m_notch)
        return;
    m_notch = notch;
    update();
    Q_EMIT inputsChanged();
}

bool LivingWallpaperItem::home() const
{
    if (!m_store)
        return true;
    const Navigation &at = *m_store.navigation;
    return !at.selectedTaskID() && !at.showingAgents() && !at.showingBrowser();
}

void LivingWallpaperItem::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    refreshInputs();
}

void LivingWallpaperItem::setLight(bool light)
{
    if (light == m_light)
        return;
    m_light = light;
    refreshInputs();
}

void LivingWallpaperItem::setPointer(QPointF pointer)
{
    if (pointer == m_pointer)
        return;
    m_pointer = pointer;
    Q_EMIT pointerChanged();
    // A negative x means the pointer is outside. The picture then keeps its drift instead of
    // springing back to the centre.
    if (!moving() || width() <= 0 || pointer.x() < 0)
        return;
    m_parallaxAnimation.stop();
    // Starting from the offset shown now lets a new pointer position take over in mid-drift
    // without a jump.
    m_parallaxAnimation.setStartValue(m_parallax);
    m_parallaxAnimation.setEndValue(BackdropRules::parallaxOffset(pointer, size()));
    m_parallaxAnimation.start();
}

void LivingWallpaperItem::freezeAt(double sweepSeconds, int hour, int minute)
{
    // From here on restartSweep refuses to start the timer, and the five-minute retint keeps
    // finding the same hour.
    m_frozenSweep = sweepSeconds;
    m_frozenTime = QTime(hour, minute);
    m_sweepTimer.stop();
    applyTint(false);
    update();
}

QTime LivingWallpaperItem::now() const { return m_frozenTime.value_or(QTime::currentTime()); }

double LivingWallpaperItem::sweepSeconds() const
{
    if (m_frozenSweep)
        return *m_frozenSweep;
    // The clock is invalid until the first restartSweep that gets past its checks; until then the
    // sweep stands at 0.
    return m_sweepClock.isValid() ? m_sweepClock.elapsed() / 1000.0 : 0;
}

void LivingWallpaperItem::refreshPicture()
{
    const QImage picture = m_store ? m_store.live->wallpaperImage().image : QImage();
    // Cache keys tell whether it is the same image without comparing pixels. Two null images both
    // have key 0, so a missing picture that stays missing ends here.
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    const bool had = hasPicture();
    m_picture = picture;
    // paint() checks only the size of the scaled copy, so a new picture of the same size would go
    // unnoticed if the old copy stayed.
    m_scaled = QImage();
    update();
    // Swapping one picture for another leaves a running sweep alone; only gaining or losing the
    // picture starts or stops it.
    if (had != hasPicture()) {
        Q_EMIT hasPictureChanged();
        restartSweep();
    }
}

void LivingWallpaperItem::refreshInputs()
{
    const bool isMoving = moving();
    const bool isFluted = fluted();
    const bool isTinted = tinted();
    // The getters compute their answers from the store each time, so the earlier answers have to
    // be kept here to notice a change.
    const bool changed = isMoving != m_wasMoving || isFluted != m_wasFluted;
    m_wasMoving = isMoving;
    m_wasFluted = isFluted;
    if (isTinted != m_wasTinted) {
        m_wasTinted = isTinted;
        applyTint(true);
    }
    if (changed) {
        if (!isMoving) {
            m_parallaxAnimation.stop();
            // Once motion is off no animation would bring the picture back, so the drift is
            // dropped at once.
            m_parallax = QPointF();
            Q_EMIT pointerChanged();
        }
        restartSweep();
        update();
    }

    // The shade: at once the first time, over 0.3 seconds after.
    const double top = dimTop();
    const double bottom = dimBottom();
    // The key joins all that decides the shade, for example "0.35-0.5-false". An unchanged key
    // leaves a running fade undisturbed, however often the inputs are refreshed.
    const QString key = QStringLiteral("%1-%2-%3").arg(top).arg(bottom).arg(m_light ? "true" : "false");
    if (key != m_dimKey) {
        const bool first = m_dimKey.isEmpty();
        m_dimKey = key;
        m_shadeAnimation.stop();
        if (first) {
            m_shadeTop = top;
            m_shadeBottom = bottom;
            update();
        } else {
            // The fade begins at the opacities shown now, which may lie halfway through the fade
            // just stopped.
            m_shadeAnimation.setStartValue(QPointF(m_shadeTop, m_shadeBottom));
            m_shadeAnimation.setEndValue(QPointF(top, bottom));
            m_shadeAnimation.start();
        }
    }
    Q_EMIT inputsChanged();
}

void LivingWallpaperItem::applyTint(bool animated)
{
    const double target = tinted() ? BackdropRules::nightWarmth(now()) * BackdropRules::tintOpacity : 0;
    // A difference of up to 0.001 isn't worth a fade. While a fade runs the shortcut doesn't hold,
    // because the tint may be passing near the new target on its way to an old one.
    if (std::abs(m_tint - target) <= 0.001 && !m_tintAnimation.state())
        return;
    m_tintAnimation.stop();
    if (!animated) {
        m_tint = target;
        update();
        Q_EMIT inputsChanged();
        return;
    }
    m_tintAnimation.setStartValue(m_tint);
    m_tintAnimation.setEndValue(target);
    m_tintAnimation.start();
}

void LivingWallpaperItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move changes neither the scaled picture nor the band.
    if (newGeometry.size() == oldGeometry.size())
        return;
    m_scaled = QImage();
    applyTint(false);
    // The width decides the band's size and path, and a sweep refused at width 0 gets its chance
    // here.
    restartSweep();
}

QSGNode *LivingWallpaperItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // A painted item keeps its image and texture, each of the panel's size,
    // while it is hidden too; without a picture there is nothing to draw.
    if (!isVisible() || m_picture.isNull()) {
        // Returning nullptr hands the scene graph no node, so the old one has to be deleted here.
        // The scaled copy goes too; paint() makes it again when needed.
        delete oldNode;
        m_scaled = QImage();
        m_holdsDrawing = false;
        return nullptr;
    }
    QSGNode *node = QQuickPaintedItem::updatePaintNode(oldNode, data);
    m_holdsDrawing = node != nullptr;
    return node;
}

void LivingWallpaperItem::restartSweep()
{
    m_sweepTimer.stop();
    // The strip drawn last is repainted first, or a stopped band would stay on the picture.
    if (!m_lastBand.isEmpty()) {
        update(m_lastBand.toAlignedRect());
        m_lastBand = QRectF();
    }
    if (m_frozenSweep || !moving() || !fluted() || !hasPicture() || !isVisible() || width() <= 0)
        return;
    // The clock starts at 0 together with the wait, so the first tick comes when the first cycle
    // is due.
    m_sweepClock.start();
    m_sweepTimer.start(int(BackdropRules::sweepDelay * 1000));
}

QRectF LivingWallpaperItem::bandRect() const
{
    const double w = width();
    const double h = height();
    const double band = BackdropRules::bandWidth(w);
    const double centre = BackdropRules::bandCentre(sweepSeconds(), w, band);
    QTransform turn;
    turn.translate(centre, h / 2);
    turn.rotateRadians(BackdropRules::sweepBandAngle);
    // The band is 1.5 times the item's height, so its tilted ends reach past the top and bottom:
    // at height 400 it runs 600, 100 beyond each edge before turning. The result is the upright
    // box around it, cut to the item, and empty when the band is outside.
    return turn.mapRect(QRectF(-band / 2, -h * 0.75, band, h * 1.5)).intersected(boundingRect());
}

void LivingWallpaperItem::tick()
{
    const double seconds = sweepSeconds();
    const QRectF band = BackdropRules::bandCrossing(seconds) ? bandRect() : QRectF();
    // The old place has to be erased and the new one drawn, so both go into one update; the extra
    // pixel on each side takes in softened edges.
    const QRectF dirty = band.united(m_lastBand);
    if (!dirty.isEmpty())
        update(dirty.toAlignedRect().adjusted(-1, -1, 1, 1));
    m_lastBand = band;
    // Looking one frame ahead keeps the timer quick when the band is just about to enter.
    if (!band.isEmpty() || BackdropRules::bandCrossing(seconds + frameMs / 1000.0)) {
        m_sweepTimer.start(frameMs);
        return;
    }
    // Off the edge: sleep until the next crossing.
    const double intoCycle = std::fmod(seconds - BackdropRules::sweepDelay, BackdropRules::sweepPeriod);
    // Cycles count from the end of the first delay. The wait is what is left of this one, and at
    // least a frame, so a remainder near 0 can't make the timer spin.
    m_sweepTimer.start(std::max(frameMs, int((BackdropRules::sweepPeriod - intoCycle) * 1000)));
}

void LivingWallpaperItem::paintBand(QPainter *painter, const QRectF &clip)
{
    const QRect box = clip.toAlignedRect();
    if (box.isEmpty())
        return;
    const double w = width();
    const double h = height();
    const double band = BackdropRules::bandWidth(w);
    // The band is built in an image of its own because the mask below erases what it doesn't
    // cover; done on the item's painter, that would erase the wallpaper.
    QImage light(box.size(), QImage::Format_ARGB32_Premultiplied);
    light.fill(Qt::transparent);
    {
        QPainter p(&light);
        // Shifts the image so that the item's coordinates can be used in it.
        p.translate(-box.topLeft());
        p.translate(BackdropRules::bandCentre(sweepSeconds(), w, band), h / 2);
        p.rotate(BackdropRules::sweepBandAngle * 180 / M_PI);
        QLinearGradient across(-band / 2, 0, band / 2, 0);
        across.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0));
        across.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.32f));
        across.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        p.fillRect(QRectF(-band / 2, -h * 0.75, band, h * 1.5), across);
        // Drops the band's tilt, since the flutes stand upright.
        p.resetTransform();
        p.translate(-box.topLeft());
        // Only each flute's highlight lets the band through.
        const QSizeF area(w + 2 * BackdropRules::pictureMargin, h + 2 * BackdropRules::pictureMargin);
        // The area has to match the one in paint(), or the mask's flutes would drift away from
        // those in the picture.
        const double drawn = BackdropRules::drawnWidth(m_picture.size(), area);
        const double pitch = BackdropRules::flutePitch(drawn);
        const double x0 = BackdropRules::fluteOrigin(w, drawn, pitch);
        QLinearGradient flute(x0, 0, x0 + pitch, 0);
        flute.setSpread(QGradient::RepeatSpread);
        flute.setColorAt(0, QColor(0, 0, 0, 255));
        flute.setColorAt(0.35, QColor(0, 0, 0, 102));
        flute.setColorAt(0.8, QColor(0, 0, 0, 0));
        flute.setColorAt(1, QColor(0, 0, 0, 0));
        // Keeps the band in proportion to the mask's alpha; the mask's black never shows. At 0.35
        // of a flute the alpha is 102 of 255, or 0.4, so the band's peak of 0.32 becomes 0.128,
        // and from 0.8 on nothing is left.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(box, flute);
    }
    painter->drawImage(box.topLeft(), light);
}

void LivingWallpaperItem::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (m_picture.isNull() || w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = NotchShapes::panel(boundingRect(), m_notch);
    // Intersecting keeps a clip the painter already has, so a partial update stays within its
    // strip.
    painter->setClipPath(outline, Qt::IntersectClip);

    // The picture fills the view and its margin, proportions kept.
    const QSizeF area(w + 2 * BackdropRules::pictureMargin, h + 2 * BackdropRules::pictureMargin);
    // For an item of 1000 by 600 and a margin of 10 the area is 1020 by 620; a picture of 1600 by
    // 1000 becomes 1020 by 637, covering both sides.
    const QSize drawn = m_picture.size().scaled(area.toSize(), Qt::KeepAspectRatioByExpanding);
    // Smooth scaling is costly, so the copy is kept between frames and made again only for another
    // size.
    if (m_scaled.size() != drawn)
        m_scaled = m_picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Centred, then moved by the drift. In the example above x is 500 - 510 = -10, and a drift of
    // 4 makes it -6, still covering the left edge.
    const QPointF topLeft(w / 2 + m_parallax.x() - drawn.width() / 2.0, h / 2 + m_parallax.y() - drawn.height() / 2.0);
    painter->drawImage(topLeft, m_scaled);

    if (m_tint > 0.0005)
        painter->fillRect(boundingRect(), QColor::fromRgbF(1, 0.55f, 0.25f, float(m_tint)));

    // The shade is near white in the light look and black otherwise; only its opacity runs from
    // top to bottom.
    const float g = m_light ? 0.96f : 0;
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor::fromRgbF(g, g, g, float(m_shadeTop)));
    shade.setColorAt(1, QColor::fromRgbF(g, g, g, float(m_shadeBottom)));
    painter->fillRect(boundingRect(), shade);

    if (moving() && fluted() && BackdropRules::bandCrossing(sweepSeconds()))
        paintBand(painter, bandRect());
}
