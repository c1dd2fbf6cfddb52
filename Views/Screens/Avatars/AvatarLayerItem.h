#pragma once

#include "AvatarGroupItem.h"
#include "Avatars/AvatarMotion.h"
#include "Avatars/GazeMath.h"
#include "Avatars/Keyframes.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTransform>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <random>

// The animated avatar: the agent's picture with a glow, its mood's loop
// (breathing while idle, hopping while working, fidgeting while waiting),
// one-off moments (a celebration jump with sparks, a droop), eyelids that
// blink over the eyes found in the picture, and a lean toward the pointer.
//
// It finds its own picture (`profileId`, `agent`, `maestro`, or a `file`)
// through the shared picture cache and says whether it stands free (a
// picture with transparency) or is to be drawn circled; for a circled one it
// paints only the picture, cropped to the circle, and leaves the rings to
// the view around it. It moves only while `live` and shown. The free variant
// paints on a square of side `canvas`, snug around its glow and rings, and
// roomier while a moment plays, so jumps and sparks have room.
class MotionPane;

// With `ownWindow`, a moving avatar draws its frames in a small window of its
// own over the main one (MotionPane) wherever that can look the same: its
// frames then cost its few pixels instead of a redraw of the whole window.
// Only for a host with nothing of its own drawn over the avatar.
class AvatarLayerItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AvatarLayer)

    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY pictureSourceChanged)
    Q_PROPERTY(QString agent READ agent WRITE setAgent NOTIFY pictureSourceChanged)
    Q_PROPERTY(bool maestro READ maestro WRITE setMaestro NOTIFY pictureSourceChanged)
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY pictureSourceChanged)
    Q_PROPERTY(int version READ version WRITE setVersion NOTIFY pictureSourceChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QString mood READ moodText WRITE setMoodText NOTIFY moodChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY liveChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor amber READ amber WRITE setAmber NOTIFY colorsChanged)
    Q_PROPERTY(QString momentId READ momentId WRITE setMomentId NOTIFY momentChanged)
    Q_PROPERTY(QString momentKind READ momentKind WRITE setMomentKind NOTIFY momentChanged)
    Q_PROPERTY(QDateTime momentDate READ momentDate WRITE setMomentDate NOTIFY momentChanged)
    Q_PROPERTY(bool ownWindow READ ownWindow WRITE setOwnWindow NOTIFY ownWindowChanged)
    // "loading" until the picture is known, then "ready" or "none".
    Q_PROPERTY(QString pictureStatus READ pictureStatus NOTIFY pictureChanged)
    Q_PROPERTY(bool free READ isFree NOTIFY pictureChanged)
    Q_PROPERTY(int lidCount READ lidCount NOTIFY eyesChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    // The side of the square the free avatar paints on: snug around the glow
    // and the rings, and roomy while a moment plays (jumps, sparks).
    Q_PROPERTY(qreal canvas READ canvas NOTIFY canvasChanged)

public:
    static constexpr qreal canvasScale = 2.4;
    static constexpr qreal snugScale = 1.3;

    explicit AvatarLayerItem(QQuickItem *parent = nullptr);
    ~AvatarLayerItem() override;

    QString profileId() const { return m_profileId; }
    void setProfileId(const QString &id);
    QString agent() const { return m_agent; }
    void setAgent(const QString &agent);
    bool maestro() const { return m_maestro; }
    void setMaestro(bool maestro);
    QString file() const { return m_file; }
    void setFile(const QString &file);
    int version() const { return m_version; }
    void setVersion(int version);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QString moodText() const;
    void setMoodText(const QString &mood);
    bool live() const { return m_live; }
    void setLive(bool live);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    QColor amber() const { return m_amber; }
    void setAmber(const QColor &amber);
    QString momentId() const { return m_momentId; }
    void setMomentId(const QString &id);
    QString momentKind() const { return m_momentKind; }
    void setMomentKind(const QString &kind);
    QDateTime momentDate() const { return m_momentDate; }
    void setMomentDate(const QDateTime &date);
    bool ownWindow() const { return m_ownWindow; }
    void setOwnWindow(bool own);
    // The window of its own while the avatar shows there, else none.
    MotionPane *pane() const;
    // Drawn by `group` in the group's window of its own (none: in the scene).
    void showInGroup(AvatarGroupItem *group);
    AvatarGroupItem *shownByGroup() const { return m_inGroup ? m_group.data() : nullptr; }
    // Its picture now, in its own coordinates, for the group's window.
    void drawForGroup(QPainter *painter);

    QString pictureStatus() const;
    bool isFree() const { return !m_picture.isNull() && m_picture.hasAlphaChannel(); }
    int lidCount() const { return int(m_lids.size()); }
    bool moving() const { return m_registered; }
    qreal canvas() const;
    // How many moments were played, and whether the lids run their blink
    // loop (tests read them).
    Q_INVOKABLE int momentsPlayed() const { return m_momentsPlayed; }
    Q_INVOKABLE bool blinking() const
    {
        return std::any_of(m_lidClips.cbegin(), m_lidClips.cend(), [](const auto &c) { return !c.isEmpty(); });
    }
    QString picturePath() const { return m_path; }

    // The lean toward the pointer; from the gaze tracker.
    void look(const GazePose &pose, bool animated);
    GazePose gaze() const { return m_gazeTo; }
    // One frame of the clock.
    void tick(double now);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pictureSourceChanged();
    void sizeChanged();
    void moodChanged();
    void liveChanged();
    void colorsChanged();
    void momentChanged();
    void pictureChanged();
    void eyesChanged();
    void movingChanged();
    void canvasChanged();
    void ownWindowChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Running
    {
        Keyframes::Clip clip;
        double start = 0;
    };
    struct SparkDot
    {
        QPointF at;
        double side = 0;
        double opacity = 0;
    };
    // What one frame shows, worked out from the clips at a moment.
    struct Frame
    {
        double glow = 0;
        bool orbit = false;
        double orbitAlong = 0;
        double orbitShare = 0;
        QTransform transform;
        double opacity = 1;
        QList<double> lidDown;
        QList<SparkDot> sparks;
        QList<double> dots;
    };
    // Works the frame out; drops the clips that have ended.
    Frame frameAt(double now);
    // The frame as it shows at the window's pixels: equal keys look the same.
    QList<qint32> keyOf(const Frame &frame) const;

    void askPicture();
    void takePicture(const QString &path, const QImage &picture);
    void takeFace(const std::optional<AvatarFace> &face);
    void rebuildLids();
    void applyMood();
    void applyEyes();
    void considerMoment();
    void play(AvatarMotion::Moment kind);
    void follow();
    void prepareImages();
    void setRoomy(bool roomy);
    bool onScreen() const;
    void placePane();
    void dropPane();
    // Asks for the next frame where the avatar is drawn now.
    void repaint();
    // The moment a frame at `now` shows, where the avatar is drawn now.
    double shownTime(double now) const;
    void drawFrame(QPainter *painter, const Frame &frame);

    QString m_profileId;
    QString m_agent = QStringLiteral("claude");
    bool m_maestro = false;
    QString m_file;
    int m_version = 0;
    qreal m_size = 0;
    AvatarMood m_mood = AvatarMood::idle;
    bool m_live = false;
    bool m_reduceMotion = false;
    QColor m_tint = QColor(0xE8, 0x7A, 0x5D);
    QColor m_amber = QColor(0xF5, 0xB5, 0x44);
    QString m_momentId;
    QString m_momentKind;
    QDateTime m_momentDate;

    bool m_complete = false;
    bool m_asking = false;
    bool m_known = false;
    QString m_path;
    QImage m_picture;
    std::optional<AvatarFace> m_face;
    QList<AvatarMotion::Lid> m_lids;
    QList<QList<Running>> m_lidClips;

    QString m_moodKey;
    AvatarMotion::MoodClips m_moodClips;
    double m_moodStart = 0;
    std::optional<Running> m_moment;
    QList<AvatarMotion::Spark> m_sparks;
    double m_sparksStart = 0;
    QString m_lastMoment;
    int m_momentsPlayed = 0;

    GazePose m_gazeFrom;
    GazePose m_gazeTo;
    double m_gazeStart = 0;
    double m_gazeSeconds = 0;

    bool m_ownWindow = false;
    QPointer<MotionPane> m_pane;
    // The avatar shows in its pane: the scene leaves its place clear.
    bool m_inPane = false;
    // Its group draws it in the group's pane: the scene leaves it out too.
    QPointer<AvatarGroupItem> m_group;
    bool m_inGroup = false;

    bool m_roomy = false;
    bool m_registered = false;
    bool m_watching = false;
    std::mt19937 m_random;

    // Drawn once per picture and size, then reused every frame.
    QImage m_scaled;
    QImage m_shadow;
    // The picture over its shadow, in one image, and where it goes in the
    // avatar's square; the glow of the colour last drawn.
    QImage m_sprite;
    QRectF m_spritePlace;
    QImage m_glow;
    // The key of the frame last painted.
    QList<qint32> m_shownKey;
    QColor m_glowColour;
    qreal m_preparedFor = 0;
    QString m_preparedPath;
};
