#include "Design/Motion.h"

#include "Design/DesktopSettings.h"

#include <QCoreApplication>
#include <QVariantList>

#include <cmath>
#include <numbers>

namespace {

constexpr int kSamples = 32;

QVariantMap curve(double seconds, const QVariantList &points)
{
    return {{QStringLiteral("duration"), int(std::lround(seconds * 1000.0))},
            {QStringLiteral("curve"), points}};
}

QVariantList cubicBezier(double x1, double y1, double x2, double y2)
{
    return {x1, y1, x2, y2, 1.0, 1.0};
}

// Samples the spring's closed form and joins the samples with cubic pieces
// whose tangents are the spring's own velocity (a Hermite spline).
QVariantMap springCurve(double response, double damping)
{
    const double settle = Motion::springSettle(response, damping);
    const double h = 1e-5;
    auto value = [&](double p) { return Motion::springValue(response, damping, p * settle); };
    auto slope = [&](double p) {
        const double a = std::max(0.0, p - h), b = std::min(1.0, p + h);
        return (value(b) - value(a)) / (b - a);
    };
    QVariantList points;
    for (int i = 0; i < kSamples; ++i) {
        const double p0 = double(i) / kSamples, p1 = double(i + 1) / kSamples;
        const double step = p1 - p0;
        const double y0 = value(p0);
        const double y1 = i + 1 == kSamples ? 1.0 : value(p1);
        const double d0 = slope(p0), d1 = i + 1 == kSamples ? 0.0 : slope(p1);
        points << p0 + step / 3 << y0 + d0 * step / 3 << p1 - step / 3 << y1 - d1 * step / 3 << p1
               << y1;
    }
    return curve(settle, points);
}

} // namespace

Motion::Motion(QObject *parent) : QObject(parent)
{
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
    return present && value == "1";
}

double Motion::parseSlow(const QByteArray &value)
{
    bool ok = false;
    const double v = QString::fromUtf8(value).toDouble(&ok);
    if (!ok || std::isnan(v) || v < 1)
        return 1.0;
    return std::isfinite(v) ? v : 1.0;
}

bool Motion::background()
{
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
    const double rate = std::min(damping, 1.0) * w0;
    return std::log(1000.0) / rate;
}

QVariantMap Motion::spring(double response, double dampingFraction) const
{
    return springCurve(response, dampingFraction);
}

QVariantMap Motion::easeInOut(double seconds) const
{
    return curve(seconds, cubicBezier(0.42, 0, 0.58, 1));
}

QVariantMap Motion::easeOut(double seconds) const
{
    return curve(seconds, cubicBezier(0, 0, 0.58, 1));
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
    return enabled.has_value() && !*enabled;
}

void Motion::setReduceMotion(bool on)
{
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
