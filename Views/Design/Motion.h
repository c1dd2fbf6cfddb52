#pragma once

#include <QObject>
#include <QVariantMap>

#include <optional>

// The shared animation curves and the process-wide motion switches.
//
// A curve is handed to QML as { duration: ms, easing: easing curve }, for a
// NumberAnimation's `duration` and `easing`. Springs follow their closed form
// (response and damping fraction, unit mass) until they settle, so overshoot
// and settle look like the spring they name.
class Motion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap snappy READ snappy CONSTANT)
    Q_PROPERTY(QVariantMap bouncy READ bouncy CONSTANT)
    Q_PROPERTY(QVariantMap island READ island CONSTANT)
    Q_PROPERTY(QVariantMap notch READ notch CONSTANT)
    Q_PROPERTY(QVariantMap gentle READ gentle CONSTANT)
    Q_PROPERTY(QVariantMap reduced READ reduced CONSTANT)
    Q_PROPERTY(bool background READ background CONSTANT)
    Q_PROPERTY(double slow READ slow CONSTANT)
    // The desktop's reduce-motion setting (animations turned off).
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Whether looping and layer effects may run; the window root sets it.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(double islandWidth READ islandWidth WRITE setIslandWidth NOTIFY islandWidthChanged)

public:
    explicit Motion(QObject *parent = nullptr);
    static Motion *instance();

    // Pure forms of the two switches, for a given environment value.
    static bool parseBackground(const QByteArray &value, bool present);
    static double parseSlow(const QByteArray &value);

    // Position of a spring released from 0 towards 1 after t seconds.
    static double springValue(double response, double dampingFraction, double t);
    // Time after which the spring stays within 0.1 % of its target.
    static double springSettle(double response, double dampingFraction);

    QVariantMap snappy() const;
    QVariantMap bouncy() const;
    QVariantMap island() const;
    QVariantMap notch() const;
    QVariantMap gentle() const;
    QVariantMap reduced() const;
    static bool background();
    static double slow();

    bool reduceMotion() const;
    void setReduceMotion(bool on);
    bool live() const { return m_live; }
    void setLive(bool on);
    double islandWidth() const { return m_islandWidth; }
    void setIslandWidth(double w);

    Q_INVOKABLE QVariantMap spring(double response, double dampingFraction) const;
    Q_INVOKABLE QVariantMap easeInOut(double seconds) const;
    Q_INVOKABLE QVariantMap easeOut(double seconds) const;
    // The curve to use now: `reduced` in place of anything while reduce
    // motion is on.
    Q_INVOKABLE QVariantMap pick(const QVariantMap &curve) const;
    // A choreographed spring (flights): its response stretched by `slow`.
    Q_INVOKABLE QVariantMap flight(double response, double dampingFraction) const;
    // A choreographed wait in milliseconds, stretched by `slow`.
    Q_INVOKABLE int wait(double milliseconds) const;

Q_SIGNALS:
    void reduceMotionChanged();
    void liveChanged();
    void islandWidthChanged();

private:
    std::optional<bool> m_reduceOverride;
    bool m_live = true;
    double m_islandWidth = 300;
};
