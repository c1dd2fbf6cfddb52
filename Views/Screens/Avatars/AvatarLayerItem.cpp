/*
 * Draws one avatar, either as a still round picture or as a free figure that breathes, blinks,
 * leans and plays short moments. Property setters lead to a queued picture request; its answer
 * brings the image, then the face, from which the eyelids and the cached images are built.
 * Animations are stored as clips with a start time on the shared clock. For each picture frameAt
 * samples them all at one time into a Frame, which drawFrame paints and keyOf reduces to a
 * comparable key. The method follow decides whether the avatar is ticked, and placePane whether a
 * pane or the scene paints it.
 */
#include "AvatarLayerItem.h"

#include "AvatarClock.h"
#include "AvatarGroupItem.h"
#include "AvatarGazeTracker.h"
#include "Design/MotionClock.h"
#include "Design/MotionPane.h"

#include "Avatars/AvatarFaces.h"
#include "Avatars/AvatarImages.h"
#include "Foundation/IdText.h"
#include "Model/AgentKind.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

using Keyframes::Property;
using Keyframes::State;

namespace {

QColor towardWhite(const QColor &c, double share)
{
    // Each channel moves the given share of its way to 1: a red of 0.2 with share 0.45 becomes 0.2
    // + 0.8 * 0.45 = 0.56. Alpha stays as it was.
    return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * share), float(c.greenF() + (1 - c.greenF()) * share),
                            float(c.blueF() + (1 - c.blueF()) * share), float(c.alphaF()));
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QColor lidColour(const FaceColor &c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

// A layer's own transform as the animations set it: translation, then the
// turn, then the scale, about its anchor.
void applyLayer(QTransform &t, const Keyframes::Values &v)
{
    // Properties that no animation wrote fall back to 0 or 1, so empty values leave the transform
    // as it is. QTransform puts each new step before the earlier ones: a point is scaled first,
    // then turned, then moved. The common scale multiplies the one of each axis, so 1.1 with a
    // scaleY of 0.9 gives 0.99.
    t.translate(v.get(Property::translateX, 0), v.get(Property::translateY, 0));
    t.rotateRadians(v.get(Property::rotation, 0));
    const double scale = v.get(Property::scale, 1);
    t.scale(v.get(Property::scaleX, 1) * scale, v.get(Property::scaleY, 1) * scale);
}

// The picture's place inside the avatar's square: fitted, centred.
QRectF fitted(QSizeF picture, double side, QPointF origin = {})
{
    if (picture.isEmpty())
        return QRectF(origin, QSizeF(side, side));
    // A 200 by 100 picture in a square of 40 becomes 40 by 20, placed 10 below the top.
    const QSizeF size = picture.scaled(side, side, Qt::KeepAspectRatio);
    return QRectF(origin + QPointF((side - size.width()) / 2, (side - size.height()) / 2), size);
}

} // namespace

AvatarLayerItem::AvatarLayerItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_random(std::random_device{}())
{
    setAntialiasing(true);
    // The signal reports changes of any picture, so the path from the last answer picks out those
    // that concern this avatar.
    connect(&AvatarImages::shared(), &AvatarImages::changed, this, [this](const QString &path) {
        if (path == m_path)
            askPicture();
    });
}

AvatarLayerItem::~AvatarLayerItem()
{
    // The clock keeps plain pointers, so the avatar must leave its list before it is gone.
    AvatarClock::shared().remove(this);
    AvatarGazeTracker::shared().remove(this);
    dropPane();
    if (m_group)
        m_group->placeSoon();
}

// The setters for the picture's source share this pattern: an equal value is ignored, a new one is
// announced and a request queued. Setting several of them in a row leads to one request.
void AvatarLayerItem::setProfileId(const QString &id)
{
    if (id == m_profileId)
        return;
    m_profileId = id;
    Q_EMIT pictureSourceChanged();
    askPicture();
}

void AvatarLayerItem::setAgent(const QString &agent)
{
    if (agent == m_agent)
        return;
    m_agent = agent;
    Q_EMIT pictureSourceChanged();
    askPicture();
}

void AvatarLayerItem::setMaestro(bool maestro)
{
    if (maestro == m_maestro)
        return;
    m_maestro = maestro;
    Q_EMIT pictureSourceChanged();
    askPicture();
}

void AvatarLayerItem::setFile(const QString &file)
{
    if (file == m_file)
        return;
    m_file = file;
    Q_EMIT pictureSourceChanged();
    askPicture();
}

// The number is not part of the request; a new value only makes the avatar ask for its picture
// again.
void AvatarLayerItem::setVersion(int version)
{
    if (version == m_version)
        return;
    m_version = version;
    Q_EMIT pictureSourceChanged();
    askPicture();
}

void AvatarLayerItem::setSize(qreal size)
{
    // NaN differs even from itself and would pass the equality check below on each call, so it
    // becomes 0 along with infinite and negative sizes. At size 0 no images are made and the
    // avatar does not move.
    if (!std::isfinite(size) || size < 0)
        size = 0;
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT canvasChanged();
    m_moodKey.clear(); // the mood's distances follow the size
    // Lids, images and mood clips all hold distances measured at the old size, so they are remade
    // before follow looks at the avatar again.
    rebuildLids();
    prepareImages();
    applyMood();
    follow();
    Q_EMIT sizeChanged();
}

QString AvatarLayerItem::moodText() const
{
    return AvatarMotion::moodName(m_mood);
}

void AvatarLayerItem::setMoodText(const QString &mood)
{
    // Any text other than the two named moods counts as idle.
    const AvatarMood next = mood == u"working" ? AvatarMood::working
        : mood == u"waiting"                   ? AvatarMood::waiting
                                               : AvatarMood::idle;
    if (next == m_mood)
        return;
    m_mood = next;
    applyMood();
    Q_EMIT moodChanged();
}

void AvatarLayerItem::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    // The lean ends at once, without easing, since an avatar that is not live gets no more ticks
    // to finish the movement.
    if (!m_live)
        look(GazePose(), false);
    follow();
    // The mood key contains the live state, so the clips are chosen again here even though the
    // mood is the same.
    applyMood();
    Q_EMIT liveChanged();
}

void AvatarLayerItem::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    // Reduced motion only enters the decision about following the pointer; the registration with
    // the clock does not depend on it.
    follow();
    Q_EMIT liveChanged();
}

void AvatarLayerItem::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    // The cached glow needs no clearing here: drawFrame compares its colour with the wanted one
    // and redraws it when they differ.
    repaint();
    Q_EMIT colorsChanged();
}

void AvatarLayerItem::setAmber(const QColor &amber)
{
    if (amber == m_amber)
        return;
    m_amber = amber;
    repaint();
    Q_EMIT colorsChanged();
}

void AvatarLayerItem::setMomentId(const QString &id)
{
    if (id == m_momentId)
        return;
    m_momentId = id;
    Q_EMIT momentChanged();
    // Its kind and date arrive beside it, in any order: look once all are set.
    QMetaObject::invokeMethod(this, &AvatarLayerItem::considerMoment, Qt::QueuedConnection);
}

void AvatarLayerItem::setOwnWindow(bool own)
{
    if (own == m_ownWindow)
        return;
    m_ownWindow = own;
    placePane();
    Q_EMIT ownWindowChanged();
}

MotionPane *AvatarLayerItem::pane() const
{
    return m_inPane && m_pane && m_pane->showing() ? m_pane.data() : nullptr;
}

void AvatarLayerItem::showInGroup(AvatarGroupItem *group)
{
    const bool in = group != nullptr;
    // The group stays remembered after a null call, so the destructor can still ask it to place
    // its avatars again. Who paints is told by m_inGroup alone.
    if (group)
        m_group = group;
    if (in == m_inGroup)
        return;
    m_inGroup = in;
    update(); // the scene leaves its place to the group's pane, or draws it again
}

void AvatarLayerItem::drawForGroup(QPainter *painter)
{
    if (isFree())
        drawFrame(painter, frameAt(AvatarClock::shared().now()));
}

void AvatarLayerItem::setMomentKind(const QString &kind)
{
    if (kind == m_momentKind)
        return;
    m_momentKind = kind;
    Q_EMIT momentChanged();
}

void AvatarLayerItem::setMomentDate(const QDateTime &date)
{
    if (date == m_momentDate)
        return;
    m_momentDate = date;
    Q_EMIT momentChanged();
}

QString AvatarLayerItem::pictureStatus() const
{
    // Until the first answer the state is loading; an answer with a null image means there is no
    // picture.
    if (!m_known)
        return QStringLiteral("loading");
    return m_picture.isNull() ? QStringLiteral("none") : QStringLiteral("ready");
}

void AvatarLayerItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // Before this point the picture request, the mood, the moment and the registration with the
    // clock are all held back, so setters may run in any order during creation. The calls below
    // catch up on them with the final values.
    m_complete = true;
    askPicture();
    applyMood();
    // A moment given at creation counts as seen now (played when fresh).
    considerMoment();
    follow();
}

void AvatarLayerItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        // The window is known once the change is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The images are made again because another window may have another device pixel
                // ratio.
                prepareImages();
                follow();
            },
            Qt::QueuedConnection);
    }
}

void AvatarLayerItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    repaint();
}

void AvatarLayerItem::askPicture()
{
    if (!m_complete || m_asking)
        return;
    m_asking = true;
    // Property changes come in bursts: one request for all of them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the request goes out, so a source change made from here on queues a
            // new one.
            m_asking = false;
            const auto answer = [this](const QString &path, const QImage &picture) { takePicture(path, picture); };
            // A file takes precedence over the agent. Without one, an id that does not parse
            // leaves the profile unset, and an unknown kind falls back to custom.
            if (!m_file.isEmpty()) {
                AvatarImages::shared().requestFile(m_file, this, answer);
                return;
            }
            AvatarImages::Agent agent;
            const QUuid id = IdText::from(m_profileId);
            if (!id.isNull())
                agent.profile = id;
            agent.kind = agentKindFromRaw(m_agent).value_or(AgentKind::custom);
            agent.maestro = m_maestro;
            AvatarImages::shared().request(agent, this, answer);
        },
        Qt::QueuedConnection);
}

void AvatarLayerItem::takePicture(const QString &path, const QImage &picture)
{
    const bool wasKnown = m_known;
    m_known = true;
    m_path = path;
    // Equal cache keys mean both images share the same data, so lids and images are still right.
    // Only the first answer is announced in that case, because the status leaves loading.
    const bool same = !m_picture.isNull() && !picture.isNull() && picture.cacheKey() == m_picture.cacheKey();
    if (same || (m_picture.isNull() && picture.isNull())) {
        if (!wasKnown)
            Q_EMIT pictureChanged();
        return;
    }
    m_picture = picture;
    // The old face does not fit the new picture, so the eyes have no lids until the new face is
    // found.
    m_face.reset();
    rebuildLids();
    prepareImages();
    Q_EMIT pictureChanged();
    follow();
    update();
    if (!m_picture.isNull()) {
        const qint64 key = m_picture.cacheKey();
        // The picture may have been replaced by the time the face arrives; the key taken now lets
        // a late result for an older picture be ignored.
        AvatarFaces::face(m_picture, this, [this, key](const std::optional<AvatarFace> &face) {
            if (m_picture.cacheKey() == key)
                takeFace(face);
        });
    }
}

void AvatarLayerItem::takeFace(const std::optional<AvatarFace> &face)
{
    m_face = face;
    rebuildLids();
    update();
}

void AvatarLayerItem::rebuildLids()
{
    const QList<AvatarMotion::Lid> lids =
        isFree() ? AvatarMotion::lids(m_face, QSizeF(m_size, m_size), QSizeF(m_picture.size())) : QList<AvatarMotion::Lid>();
    const bool changed = lids.size() != m_lids.size();
    m_lids = lids;
    // Clips and lids are parallel lists. Both are replaced together, because play, applyEyes and
    // frameAt index one by the other.
    m_lidClips = QList<QList<Running>>(m_lids.size());
    applyEyes();
    if (changed)
        Q_EMIT eyesChanged();
}

void AvatarLayerItem::applyEyes()
{
    // This also ends a single blink or squint that is still running. With no clips a lid's shift
    // reads as 0 and it is not drawn, so an avatar that is not live has open eyes.
    for (QList<Running> &clips : m_lidClips)
        clips.clear();
    if (!m_live || m_lids.isEmpty())
        return;
    // Both eyes share one plan and one phase: they blink together.
    const AvatarMotion::BlinkPlan plan = AvatarMotion::BlinkPlan::random(m_random, 5);
    // The lower bound keeps the range from being empty should the period be 0.
    std::uniform_real_distribution<double> phase(0, std::max(plan.period, 0.001));
    const double offset = phase(m_random);
    const double now = AvatarClock::shared().now();
    for (qsizetype i = 0; i < m_lids.size(); ++i)
        m_lidClips[i] = {Running{plan.animation(m_lids[i].blink, offset), now}};
}

void AvatarLayerItem::applyMood()
{
    if (!m_complete)
        return;
    const QString key = moodText() + (m_live ? QStringLiteral("-true") : QStringLiteral("-false"));
    // An unchanged mood returns here, so its running clips are not restarted with a visible jump.
    // A change of size clears the key first to get past this check.
    if (key == m_moodKey)
        return;
    m_moodKey = key;
    // A random start within the breath keeps avatars shown together from moving in step.
    std::uniform_real_distribution<double> breath(0, 2.8);
    // Only the lengths of dash and gap are needed, so the ring may lie around the origin; frameAt
    // computes it again at the real centre.
    const AvatarMotion::Orbit ring = AvatarMotion::orbit({}, m_size);
    m_moodClips = AvatarMotion::mood(m_mood, m_live, m_size, breath(m_random), ring.dash + ring.gap);
    m_moodStart = AvatarClock::shared().now();
    applyEyes();
    update();
}

void AvatarLayerItem::considerMoment()
{
    if (!m_complete || m_momentId.isEmpty() || m_momentId == m_lastMoment)
        return;
    // Remembered before the checks below, so a moment that was stale, or that came while the
    // avatar was not live, is not played later.
    m_lastMoment = m_momentId;
    if (!m_live || !m_momentDate.isValid()
        || !AvatarMotion::momentFresh(m_momentDate.toMSecsSinceEpoch(), QDateTime::currentMSecsSinceEpoch()))
        return;
    // Any kind other than droop is played as a celebration.
    play(m_momentKind == u"droop" ? AvatarMotion::Moment::droop : AvatarMotion::Moment::celebrate);
}

qreal AvatarLayerItem::canvas() const
{
    return m_size * (m_roomy ? canvasScale : snugScale);
}

void AvatarLayerItem::setRoomy(bool roomy)
{
    if (roomy == m_roomy)
        return;
    m_roomy = roomy;
    Q_EMIT canvasChanged();
}

void AvatarLayerItem::play(AvatarMotion::Moment kind)
{
    const double now = AvatarClock::shared().now();
    // The canvas grows first to give the movement and the sparks room; frameAt takes the extra
    // room back once both are over.
    setRoomy(true);
    ++m_momentsPlayed;
    m_moment = Running{AvatarMotion::moment(kind, m_size), now};
    if (kind == AvatarMotion::Moment::celebrate) {
        m_sparks = AvatarMotion::burst({}, m_size, 0.3);
        m_sparksStart = now;
        // Appended after the regular blink plan, so while this clip runs its value covers the
        // plan's, and the plan goes on once it has ended.
        for (qsizetype i = 0; i < m_lids.size(); ++i)
            m_lidClips[i].append(Running{AvatarMotion::blinkOnce(m_lids[i].blink, 0.9), now});
    } else {
        for (qsizetype i = 0; i < m_lids.size(); ++i)
            m_lidClips[i].append(Running{AvatarMotion::squint(m_lids[i].squint), now});
    }
    repaint();
}

void AvatarLayerItem::follow()
{
    // All six conditions must hold for the avatar to be ticked. The clock is told only when the
    // result changes, so follow can be called after any change that might matter.
    const bool move = m_complete && m_live && isFree() && isVisible() && window() && m_size > 0;
    if (move != m_registered) {
        m_registered = move;
        if (move)
            AvatarClock::shared().add(this);
        else
            AvatarClock::shared().remove(this);
        Q_EMIT movingChanged();
    }
    // Watching the pointer needs everything that moving needs, so an avatar that is hidden or
    // leaves its window is also taken from the gaze tracker and put back to rest.
    const bool watch = move && !m_reduceMotion;
    if (watch != m_watching) {
        m_watching = watch;
        if (watch) {
            AvatarGazeTracker::shared().add(this);
        } else {
            AvatarGazeTracker::shared().remove(this);
            look(GazePose(), false);
        }
    }
    // Runs even when nothing changed above, and after the registration is settled, because the
    // pane is wanted only for a registered avatar.
    placePane();
}

void AvatarLayerItem::look(const GazePose &pose, bool animated)
{
    // Repeated equal poses must not restart the easing, or the lean would never settle under a
    // stream of pointer events.
    if (pose == m_gazeTo)
        return;
    const double now = AvatarClock::shared().now();
    // Start from wherever the lean is now.
    const double u = m_gazeSeconds > 0 ? std::clamp((now - m_gazeStart) / m_gazeSeconds, 0.0, 1.0) : 1.0;
    const double e = Keyframes::eased(Keyframes::Easing::easeOut, u);
    // The start moves to the point reached so far: halfway, in eased terms, from 0 to 4 it becomes
    // 2, and the new movement runs from there. A duration of 0 counts as finished, which also
    // avoids dividing by it.
    m_gazeFrom.offset = m_gazeFrom.offset + (m_gazeTo.offset - m_gazeFrom.offset) * e;
    m_gazeFrom.rotation = m_gazeFrom.rotation + (m_gazeTo.rotation - m_gazeFrom.rotation) * e;
    if (!animated)
        m_gazeFrom = pose;
    m_gazeTo = pose;
    m_gazeStart = now;
    m_gazeSeconds = animated ? Gaze::settleSeconds(pose) : 0;
    repaint();
}

bool AvatarLayerItem::onScreen() const
{
    return MotionPane::onScreen(this);
}

void AvatarLayerItem::tick(double now)
{
    // A frame only when the picture would look different from the one on
    // screen: between blinks, and while a slow breath has not yet moved an
    // edge by a visible step, the window is left alone (every frame redraws
    // all of it, unless the avatar shows in a window of its own).
    if (!onScreen() || m_scaled.isNull() || !isFree())
        return;
    // The key is stored before the new picture is drawn, so following ticks do not ask for the
    // same one again; drawFrame stores it once more for what it really paints. Working out the
    // frame also removes animations that have ended.
    const QList<qint32> key = keyOf(frameAt(shownTime(now)));
    if (key != m_shownKey) {
        m_shownKey = key;
        repaint();
    }
}

double AvatarLayerItem::shownTime(double now) const
{
    // Drawn in the scene, each new picture is a frame of the whole window:
    // there the avatar moves in the steps of the shared motion clock, a few
    // a second; in a window of its own (or its group's), at its clock's full rate.
    if (m_inPane || m_inGroup)
        return now;
    const double step = MotionClock::intervalMs / 1000.0;
    // Rounds down to the start of the current step. With an interval of 200 ms, for example, 1.37
    // s becomes 1.2 s, so ticks within one step sample the clips at the same time.
    return std::floor(now / step) * step;
}

void AvatarLayerItem::repaint()
{
    // While a pane shows the avatar, paint returns without drawing, so the new picture has to be
    // asked of whoever paints it.
    if (m_inPane && m_pane)
        m_pane->redraw();
    else if (m_inGroup && m_group)
        m_group->redraw();
    else
        update();
}

void AvatarLayerItem::placePane()
{
    // Placed again before and after each frame of the main window (its
    // items may move, fade or be covered only in a frame), not at each tick.
    const bool wanted = m_ownWindow && m_registered && window();
    // After a move to another window the old pane is of no use, since it belongs to the window it
    // was created in.
    if (wanted && m_pane && m_pane->parent() != window())
        dropPane();
    if (wanted && !m_pane) {
        m_pane = new MotionPane(window(), [this](QPainter *p) { drawFrame(p, frameAt(AvatarClock::shared().now())); });
        connect(m_pane, &MotionPane::mainFrameDone, this, &AvatarLayerItem::placePane);
        // The pane is the context object, so the connection ends with it and a later pane does not
        // cause double calls.
        connect(window(), &QQuickWindow::afterAnimating, m_pane, [this] { placePane(); });
    }
    QRect shown;
    QPointF origin;
    if (!wanted || !MotionPane::fits(this, shown, origin)) {
        if (m_pane)
            m_pane->place(QRect(), QPointF());
        // The scene is redrawn only when the painter changes. This method runs around each frame
        // of the main window, so an update on every call would ask for one frame after another
        // without end.
        if (m_inPane) {
            m_inPane = false;
            update();
        }
        return;
    }
    m_pane->place(shown, origin);
    if (!m_inPane) {
        m_inPane = true;
        update(); // the scene leaves the avatar's place to the pane
    }
}

void AvatarLayerItem::dropPane()
{
    // The delete sets the QPointer to null, which lets placePane make a new pane.
    delete m_pane.data();
    if (m_inPane) {
        m_inPane = false;
        update();
    }
}

void AvatarLayerItem::prepareImages()
{
    if (m_picture.isNull() || m_size <= 0) {
        m_scaled = QImage();
        m_shadow = QImage();
        m_sprite = QImage();
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The side is counted in device pixels and rounded up: 28 points at a ratio of 1.5 give 42. At
    // least one pixel is kept for very small sizes.
    const int side = std::max(1, int(std::ceil(m_size * ratio)));
    if (isFree()) {
        m_scaled = m_picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A soft silhouette: the picture in black, laid down at offsets over
        // a disc of the shadow's radius, which blurs it.
        QImage black = m_scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&black);
            // SourceIn keeps the alpha of the picture and replaces its colours, so the fill leaves
            // a black shape with the same soft edges.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(black.rect(), Qt::black);
        }
        const int blur = std::max(1, int(std::ceil(0.06 * m_size * ratio)));
        QImage shadow(black.width() + 2 * blur, black.height() + 2 * blur, QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter p(&shadow);
            // Of the 25 grid points, 13 lie within two steps of the middle. Each copy is laid down
            // at 1 / sqrt(13), about 0.28: one copy alone gives a faint rim, and where all 13
            // overlap the shadow is about 98 % opaque.
            QList<QPoint> offsets;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (dx * dx + dy * dy <= 4)
                        offsets.append(QPoint(dx * blur / 2, dy * blur / 2));
            p.setOpacity(1.0 / std::sqrt(double(offsets.size())));
            for (const QPoint &o : offsets)
                p.drawImage(blur + o.x(), blur + o.y(), black);
        }
        m_shadow = shadow;
        // Shadow and picture in one image: one transformed draw a frame.
        const QRectF place = fitted(QSizeF(m_picture.size()), m_size);
        // The blur was counted in device pixels, while the places here are in the item's points.
        const double margin = double(blur) / ratio;
        const double drop = 0.04 * m_size;
        // The sprite reaches past the picture by the blur on each side, and further down by the
        // shadow's drop: at size 50 that drop is 2 points. Without it the lower edge of the shadow
        // would be cut off.
        m_spritePlace = place.adjusted(-margin, -margin, margin, margin + drop);
        QImage sprite(int(std::ceil(m_spritePlace.width() * ratio)), int(std::ceil(m_spritePlace.height() * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        {
            QPainter p(&sprite);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(ratio, ratio);
            // With this scale and shift, the calls below use the same coordinates as the avatar's
            // square, whose top left is (0, 0), even though the sprite starts outside it.
            p.translate(-m_spritePlace.topLeft());
            p.setOpacity(0.35);
            p.drawImage(place.translated(0, drop).adjusted(-margin, -margin, margin, margin), m_shadow);
            p.setOpacity(1);
            p.drawImage(place, m_scaled);
        }
        m_sprite = sprite;
        // The glow was drawn for the old size or pixel ratio; drawFrame makes it again when it is
        // next needed.
        m_glow = QImage();
    } else {
        // A still avatar fills its square: a 200 by 100 picture for a side of 40 is scaled to 80
        // by 40, and the middle 40 columns, from x = 20, are kept. The round edge is cut in
        // drawFrame.
        const QImage filled = m_picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaled = filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side);
        m_shadow = QImage();
        m_sprite = QImage();
    }
}

// Samples every running animation at one time. It also changes state, as moments, lid clips and
// sparks that have ended are dropped here, so the avatar returns to rest without a separate timer.
AvatarLayerItem::Frame AvatarLayerItem::frameAt(double now)
{
    Frame f;
    const double s = m_size;
    const QPointF mid(width() / 2, height() / 2);

    f.glow = m_moodClips.glowStill;
    if (m_moodClips.glow) {
        Keyframes::Values v;
        Keyframes::apply(*m_moodClips.glow, now - m_moodStart, v);
        f.glow = v.get(Property::opacity, f.glow);
    }

    if (m_moodClips.orbitOpacity > 0 && m_moodClips.orbit) {
        const AvatarMotion::Orbit ring = AvatarMotion::orbit(mid, s);
        Keyframes::Values v;
        Keyframes::apply(*m_moodClips.orbit, now - m_moodStart, v);
        const double period = ring.dash + ring.gap;
        f.orbit = true;
        // The share of the ring already run, from a phase that counts downwards: -12.5 with a
        // period of 50 gives 0.25. The remainder keeps later rounds below 1.
        f.orbitAlong = std::fmod(-v.get(Property::dashPhase, 0) / period, 1.0);
        f.orbitShare = ring.dash / period;
    }

    // The jumper carries the moment, the gazer the lean, the picture the mood;
    // each turns and scales about its feet.
    Keyframes::Values jump;
    if (m_moment && Keyframes::apply(m_moment->clip, now - m_moment->start, jump) == State::ended) {
        m_moment.reset();
        jump = {};
    }
    QTransform t;
    // The origin goes to the middle of the square's lower edge, the layer is applied there, and
    // the shift below goes back to the top left. Gaze and mood repeat this inside the result, so
    // each one works about the feet as the outer ones have already moved them, and the final
    // coordinates are those of the sprite and the lids.
    t.translate(mid.x(), mid.y() + 0.5 * s);
    applyLayer(t, jump);
    t.translate(-0.5 * s, -s);

    // The same easing as in look, which is why a new pose can take over in mid-movement without a
    // jump.
    const double u = m_gazeSeconds > 0 ? std::clamp((now - m_gazeStart) / m_gazeSeconds, 0.0, 1.0) : 1.0;
    const double e = Keyframes::eased(Keyframes::Easing::easeOut, u);
    const QPointF lean = m_gazeFrom.offset + (m_gazeTo.offset - m_gazeFrom.offset) * e;
    const double turn = m_gazeFrom.rotation + (m_gazeTo.rotation - m_gazeFrom.rotation) * e;
    t.translate(0.5 * s + lean.x(), s + lean.y());
    t.rotateRadians(turn);
    t.translate(-0.5 * s, -s);

    Keyframes::Values mood;
    if (m_moodClips.picture)
        Keyframes::apply(*m_moodClips.picture, now - m_moodStart, mood);
    t.translate(0.5 * s, s);
    applyLayer(t, mood);
    t.translate(-0.5 * s, -s);
    f.transform = t;
    f.opacity = jump.get(Property::opacity, 1);

    // Later animations cover earlier ones; ended ones write nothing and go.
    f.lidDown.reserve(m_lids.size());
    for (qsizetype i = 0; i < m_lids.size(); ++i) {
        Keyframes::Values ordered;
        QList<Running> &clips = m_lidClips[i];
        // All clips of a lid write into the same values in order, so the last one wins where they
        // overlap. The index stays put after a removal, because the next clip has moved into its
        // place.
        for (qsizetype k = 0; k < clips.size();) {
            if (Keyframes::apply(clips[k].clip, now - clips[k].start, ordered) == State::ended)
                clips.removeAt(k);
            else
                ++k;
        }
        f.lidDown.append(ordered.get(Property::translateY, 0));
    }

    if (!m_sparks.isEmpty()) {
        const double q = std::max(0.08 * s, 2.0);
        for (const AvatarMotion::Spark &spark : std::as_const(m_sparks)) {
            Keyframes::Values v;
            if (Keyframes::apply(spark.clip, now - m_sparksStart, v) == State::ended)
                continue;
            const double along = v.get(Property::translateX, 0);
            f.sparks.append({mid + spark.from + (spark.to - spark.from) * along, q * v.get(Property::scale, 1),
                             v.get(Property::opacity, 0)});
        }
        // Emptied once no spark is left; until then the roomy canvas is kept.
        if (f.sparks.isEmpty())
            m_sparks.clear();
    }
    // Queued: a frame is also worked out while the scene graph paints.
    if (m_roomy && !m_moment && m_sparks.isEmpty())
        QMetaObject::invokeMethod(this, [this] { setRoomy(false); }, Qt::QueuedConnection);

    for (qsizetype i = 0; i < m_moodClips.dots.size(); ++i) {
        Keyframes::Values v;
        Keyframes::apply(m_moodClips.dots[i], now - m_moodStart, v);
        f.dots.append(v.get(Property::opacity, 0));
    }
    return f;
}

QList<qint32> AvatarLayerItem::keyOf(const Frame &f) const
{
    // Places in halves of a device pixel, opacities in 64ths: finer
    // differences do not show at an avatar's size (a breath moves the top of
    // a 28-point avatar by less than a pixel), and with many avatars shown
    // each step of each one is a frame.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double px = 2 * ratio;
    const double s = std::max(m_size, 1.0);
    // At a ratio of 2 a point has four steps: 10.1 gives 40 and 10.2 gives 41, so a move between
    // them counts as visible.
    const auto place = [px](double v) { return qint32(std::lround(v * px)); };
    const auto shade = [](double v) { return qint32(std::lround(v * 64)); };
    QList<qint32> key;
    key.reserve(12 + f.lidDown.size() + 4 * f.sparks.size() + f.dots.size());
    const QTransform &t = f.transform;
    // The matrix factors are multiplied by the size to become distances at the far edge. At size
    // 28 and a ratio of 1, a scale of 1.01 gives 57 where 1 gives 56, so this growth is seen as a
    // change.
    key << place(t.m11() * s) << place(t.m12() * s) << place(t.m21() * s) << place(t.m22() * s) << place(t.dx())
        << place(t.dy()) << shade(f.opacity) << shade(f.glow) << qint32(f.orbit);
    if (f.orbit)
        key << place(f.orbitAlong * M_PI * s);
    // An open lid gets the fixed value -1, with the same limit of 0.01 that drawFrame uses to skip
    // it, so tiny shifts that are not drawn cause no new picture.
    for (const double down : f.lidDown)
        key << (down <= 0.01 ? -1 : place(down));
    for (const SparkDot &spark : f.sparks)
        key << place(spark.at.x()) << place(spark.at.y()) << place(spark.side) << shade(spark.opacity);
    for (const double dot : f.dots)
        key << shade(dot);
    return key;
}

void AvatarLayerItem::paint(QPainter *p)
{
    // The scene leaves the place empty while a pane draws the avatar; painting here as well would
    // show a second figure beneath it.
    if (m_inPane || m_inGroup)
        return;
    drawFrame(p, isFree() ? frameAt(shownTime(AvatarClock::shared().now())) : Frame());
}

void AvatarLayerItem::drawFrame(QPainter *p, const Frame &f)
{
    const double s = m_size;
    if (m_scaled.isNull() || s <= 0 || (isFree() && m_sprite.isNull()))
        return;
    const QPointF mid(width() / 2, height() / 2);
    p->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    if (!isFree()) {
        const QRectF box(mid.x() - s / 2, mid.y() - s / 2, s, s);
        QPainterPath circle;
        circle.addEllipse(box);
        p->setClipPath(circle);
        p->drawImage(box, m_scaled);
        return;
    }

    // Stored for whichever painter asked, so the next tick compares with the picture that was
    // drawn last.
    m_shownKey = keyOf(f);

    // The glow behind it.
    if (f.glow > 0.001) {
        const QColor c = m_mood == AvatarMood::waiting ? m_amber : m_tint;
        if (m_glow.isNull() || c != m_glowColour) {
            // Drawn once per colour and size, then only laid down.
            const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
            // The image covers 1.2 times the avatar's size in device pixels, matching the
            // rectangle it is laid into below.
            const int side = std::max(1, int(std::ceil(1.2 * s * ratio)));
            m_glow = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            m_glow.fill(Qt::transparent);
            QPainter g(&m_glow);
            g.setRenderHint(QPainter::Antialiasing);
            QRadialGradient gradient(QPointF(side / 2.0, side / 2.0), side / 2.0);
            gradient.setColorAt(0, withAlpha(c, 0.55));
            gradient.setColorAt(1, withAlpha(c, 0));
            g.setPen(Qt::NoPen);
            g.setBrush(gradient);
            g.drawEllipse(QRectF(0, 0, side, side));
            m_glowColour = c;
        }
        p->setOpacity(f.glow);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->drawImage(QRectF(mid.x() - 0.6 * s, mid.y() - 0.6 * s, 1.2 * s, 1.2 * s), m_glow);
        p->setRenderHint(QPainter::Antialiasing, true);
    }

    // The dashed ring running round it while working.
    if (f.orbit) {
        // The minus signs below turn Qt's direction into clockwise: a share of 0.25 is -90
        // degrees, or -1440 sixteenths, and the dash then starts at six o'clock.
        const AvatarMotion::Orbit ring = AvatarMotion::orbit(mid, s);
        QPen pen(towardWhite(m_tint, 0.45), ring.lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        p->setOpacity(m_moodClips.orbitOpacity);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // The one dash, 22 % of the ring, drawn as an arc of the ellipse
        // (stroking a dash pattern costs many times more); its phase runs it
        // once round the ring a period. Qt's angles run anticlockwise from
        // three o'clock, in sixteenths of a degree.
        p->drawArc(ring.ellipse, int(std::lround(-f.orbitAlong * 360 * 16)), int(std::lround(-f.orbitShare * 360 * 16)));
    }
    p->setOpacity(1);

    p->save();
    // Combined with the painter's current transform, not set in its place, because a group has
    // already moved the painter to this avatar's spot.
    p->setTransform(f.transform, true);
    p->setOpacity(f.opacity);
    // The sprite's border is clear, so its edge needs no antialiasing; with
    // it every row breaks into many spans, which the raster engine then
    // hands to its thread pool, costing more than the drawing.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->drawImage(m_spritePlace, m_sprite);
    p->setRenderHint(QPainter::Antialiasing, true);

    // The eyelids, drawn only while they cover part of an eye.
    for (qsizetype i = 0; i < m_lids.size() && i < f.lidDown.size(); ++i) {
        const double down = f.lidDown[i];
        if (down <= 0.01)
            continue;
        const AvatarMotion::Lid &lid = m_lids[i];
        p->save();
        QPainterPath window;
        window.addRoundedRect(lid.clip, lid.radius, lid.radius);
        // Intersected with the clip in force, so a lid shows only inside its own eye and adds
        // nothing outside an area the caller has limited.
        p->setClipPath(window, Qt::IntersectClip);
        // The lid's rectangle is relative to the top left of its clip, and the animated shift
        // slides it down from there.
        const QRectF at = lid.lid.translated(lid.clip.topLeft() + QPointF(0, down));
        const double gw = at.width();
        const double gh = at.height();
        QPainterPath edge;
        // The shape reaches a full height above the lid and one point past each side, so no gap
        // opens there. Its lower edge bows: for a height of 10 it lies at 7 on the sides and 8.5
        // in the middle.
        edge.moveTo(-1, -gh);
        edge.lineTo(gw + 1, -gh);
        edge.lineTo(gw + 1, 0.7 * gh);
        edge.quadTo(0.5 * gw, gh, -1, 0.7 * gh);
        edge.closeSubpath();
        edge.translate(at.topLeft());
        QLinearGradient shade(at.topLeft(), at.bottomLeft());
        shade.setColorAt(0, lidColour(lid.top));
        shade.setColorAt(0.45, lidColour(lid.top));
        shade.setColorAt(1, lidColour(lid.bottom));
        p->fillPath(edge, shade);
        p->restore();
    }
    p->restore();

    // The sparks of a celebration.
    if (!f.sparks.isEmpty()) {
        // Half the side of a spark at scale 1, so at that scale a spark is a round dot.
        const double radius = std::max(0.04 * s, 1.0);
        p->setPen(Qt::NoPen);
        p->setBrush(towardWhite(m_tint, 0.35));
        for (const SparkDot &spark : f.sparks) {
            p->setOpacity(spark.opacity);
            p->drawRoundedRect(QRectF(spark.at.x() - spark.side / 2, spark.at.y() - spark.side / 2, spark.side,
                                      spark.side),
                               radius, radius);
        }
    }

    // Three dots lighting up in turn while waiting.
    const double d = std::max(0.1 * s, 2.5);
    p->setPen(Qt::NoPen);
    p->setBrush(m_amber);
    // At size 50 a dot is 5 wide, the first one sits 11 to the right of the middle and 28 above
    // it, and the next follow 7.25 apart. Moods without dots leave the list empty and draw
    // nothing.
    for (qsizetype i = 0; i < f.dots.size(); ++i) {
        p->setOpacity(f.dots[i]);
        p->drawEllipse(QPointF(mid.x() + 0.22 * s + 1.45 * d * double(i), mid.y() - 0.56 * s), d / 2, d / 2);
    }
    p->setOpacity(1);
}
