/*
 * Builds the duration-and-easing maps that QML animations use and holds the process-wide motion
 * state. A spring request goes through springCurve, which picks a precompiled easing function by
 * damping and takes the duration from springSettle. That easing evaluates springValue over the
 * same settle time, so the two formulas have to change together. Reduced motion comes from an
 * explicit override once one is set, and from DesktopSettings until then.
 */
#include "Design/Motion.h"

#include "Design/DesktopSettings.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QVariantList>

#include <cmath>
#include <numbers>

namespace {

// A spring released from 0 towards 1 over its settle time, as a function of
// progress 0..1; its shape depends only on the damping fraction.
template <int DampingPercent>
qreal springEase(qreal progress)
{
    // The closed form only nears 1 at the settle time, so the end is pinned to land exactly on the
    // target.
    if (progress >= 1)
        return 1;
    const double damping = DampingPercent / 100.0;
    // Response 1.0 serves for all responses: springValue depends on t / response and the settle
    // time grows in proportion to response, so it cancels out.
    return Motion::springValue(1.0, damping, progress * Motion::springSettle(1.0, damping));
}

struct SpringShape
{
    double damping;
    QEasingCurve::EasingFunction function;
};

// The damping fractions the application uses, each with its easing function
// (an easing curve takes a plain function, so each is compiled in).
const SpringShape kShapes[] = {
    {0.50, &springEase<50>}, {0.60, &springEase<60>}, {0.66, &springEase<66>},
    {0.70, &springEase<70>}, {0.72, &springEase<72>}, {0.75, &springEase<75>},
    {0.78, &springEase<78>}, {0.80, &springEase<80>}, {0.85, &springEase<85>},
    {0.90, &springEase<90>}, {0.94, &springEase<94>}, {1.00, &springEase<100>},
};

QVariantMap curve(double seconds, const QEasingCurve &easing)
{
    return {{QStringLiteral("duration"), int(std::lround(seconds * 1000.0))},
            {QStringLiteral("easing"), QVariant::fromValue(easing)}};
}

QVariantMap springCurve(double response, double damping)
{
    // The nearest table entry wins, and a tie keeps the earlier one. A damping of 0.88 takes 0.90,
    // and 0.3 takes 0.50.
    const SpringShape *best = &kShapes[0];
    for (const SpringShape &s : kShapes)
        if (std::abs(s.damping - damping) < std::abs(best->damping - damping))
            best = &s;
    QEasingCurve easing;
    easing.setCustomType(best->function);
    // The duration uses the chosen entry's damping, not the requested one, to match the time scale
    // inside the easing function.
    return curve(Motion::springSettle(response, best->damping), easing);
}

} // namespace

Motion::Motion(QObject *parent) : QObject(parent)
{
    // While an override is set, a desktop change does not alter the effective value, so nothing is
    // emitted.
    connect(DesktopSettings::instance(), &DesktopSettings::animationsEnabledChanged, this, [this] {
        if (!m_reduceOverride)
            Q_EMIT reduceMotionChanged();
    });
}

Motion *Motion::instance()
{
    static Motion *self = new Motion(QCoreApplication::instance());
    return self;
}

bool Motion::parseBackground(const QByteArray &value, bool present)
{
    // Only the exact text "1" turns this on; "true" or "1 " leaves it off.
    return present && value == "1";
}

double Motion::parseSlow(const QByteArray &value)
{
    // The whole text is the number: blanks around it make it no number, as
    // any other trailing character does.
    if (value.isEmpty() || QChar::isSpace(uchar(value.front())) || QChar::isSpace(uchar(value.back())))
        return 1.0;
    bool ok = false;
    const double v = QString::fromUtf8(value).toDouble(&ok);
    // Values below 1 become 1.0, so the factor can stretch time but not shorten it: "0.5" gives
    // 1.0, "4" gives 4.0.
    if (!ok || std::isnan(v) || v < 1)
        return 1.0;
    return std::isfinite(v) ? v : 1.0;
}

bool Motion::background()
{
    // Read once per process; later changes to the environment have no effect.
    static const bool value = parseBackground(qgetenv("VARNEL_BACKGROUND"), qEnvironmentVariableIsSet("VARNEL_BACKGROUND"));
    return value;
}

double Motion::slow()
{
    static const double value = parseSlow(qgetenv("VARNEL_SLOWMO"));
    return value;
}

double Motion::springValue(double response, double damping, double t)
{
    if (t <= 0)
        return 0;
    const double w0 = 2 * std::numbers::pi / std::max(response, 1e-3);
    // At damping 1 wd would be zero and a / wd undefined, so 1 and above use the critically damped
    // form.
    if (damping < 1) {
        const double wd = w0 * std::sqrt(1 - damping * damping);
        const double a = damping * w0;
        return 1 - std::exp(-a * t) * (std::cos(wd * t) + a / wd * std::sin(wd * t));
    }
    return 1 - std::exp(-w0 * t) * (1 + w0 * t);
}

double Motion::springSettle(double response, double damping)
{
    const double w0 = 2 * std::numbers::pi / std::max(response, 1e-3);
    // The decay envelope is exp(-rate * t), which falls to a thousandth at ln(1000) / rate.
    // Response 0.42 with damping 0.66 gives about 0.7 s.
    const double rate = std::min(damping, 1.0) * w0;
    return std::log(1000.0) / rate;
}

QVariantMap Motion::spring(double response, double dampingFraction) const
{
    return springCurve(response, dampingFraction);
}

QVariantMap Motion::easeInOut(double seconds) const
{
    return curve(seconds, QEasingCurve(QEasingCurve::InOutQuad));
}

QVariantMap Motion::easeOut(double seconds) const
{
    return curve(seconds, QEasingCurve(QEasingCurve::OutQuad));
}

QVariantMap Motion::snappy() const
{
    static const QVariantMap v = springCurve(0.22, 0.85);
    return v;
}

QVariantMap Motion::bouncy() const
{
    static const QVariantMap v = springCurve(0.42, 0.66);
    return v;
}

QVariantMap Motion::island() const
{
    static const QVariantMap v = springCurve(0.44, 0.78);
    return v;
}

QVariantMap Motion::notch() const
{
    static const QVariantMap v = springCurve(0.42, 0.80);
    return v;
}

QVariantMap Motion::gentle() const { return easeInOut(0.28); }
QVariantMap Motion::reduced() const { return easeInOut(0.18); }

QVariantMap Motion::pick(const QVariantMap &c) const
{
    return reduceMotion() ? reduced() : c;
}

QVariantMap Motion::flight(double response, double dampingFraction) const
{
    // Scaling the response scales only the duration; the easing's shape stays the same.
    return springCurve(response * slow(), dampingFraction);
}

int Motion::wait(double milliseconds) const
{
    return int(std::lround(milliseconds * slow()));
}

bool Motion::reduceMotion() const
{
    if (m_reduceOverride)
        return *m_reduceOverride;
    const auto enabled = DesktopSettings::instance()->animationsEnabled();
    // A desktop that reports no value counts as motion allowed.
    return enabled.has_value() && !*enabled;
}

void Motion::setReduceMotion(bool on)
{
    // Taken before the override is stored, so the signal fires only if the effective value
    // changes. Even a silent call detaches the value from the desktop setting.
    const bool before = reduceMotion();
    m_reduceOverride = on;
    if (before != on)
        Q_EMIT reduceMotionChanged();
}

void Motion::setLive(bool on)
{
    if (on == m_live)
        return;
    m_live = on;
    Q_EMIT liveChanged();
}

void Motion::setIslandWidth(double w)
{
    if (w == m_islandWidth)
        return;
    m_islandWidth = w;
    Q_EMIT islandWidthChanged();
}
