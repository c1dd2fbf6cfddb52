/*
 * Keeps two optional desktop values, the colour scheme and the animations switch, filled from
 * D-Bus replies, change signals and, for animations alone, a gsettings child process. The
 * constructor subscribes to changes and then sends one read per value; each answer arrives later
 * on the event loop. Portal replies and change signals go through unwrap and applyValue, while
 * gsettings output goes straight to setAnimations. The two setters are the one place where the
 * values change and the notify signals are emitted. A source that fails leaves its value as it
 * was, so an empty value means that nothing usable has arrived yet.
 */
#include "Design/DesktopSettings.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");
constexpr int kBusTimeoutMs = 2000;
constexpr int kProcessTimeoutMs = 3000;

// The portal's Read wraps the value in one more variant than ReadOne does;
// unwrap every layer.
QVariant unwrap(QVariant v)
{
    // Each pass peels one layer, and the limit of four keeps oddly nested input from looping on. A
    // plain value leaves at the first pass unchanged.
    for (int i = 0; i < 4; ++i) {
        if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) {
            v = v.value<QDBusVariant>().variant();
            continue;
        }
        // A nested variant can also arrive still marshalled as a QDBusArgument. Only one that
        // holds a variant is extracted here; arrays and structures are returned as they are.
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto arg = v.value<QDBusArgument>();
            if (arg.currentType() == QDBusArgument::VariantType) {
                QDBusVariant inner;
                arg >> inner;
                v = inner.variant();
                continue;
            }
        }
        break;
    }
    return v;
}

} // namespace

DesktopSettings *DesktopSettings::instance()
{
    // The application object becomes the parent, so it must exist before the first call, and it
    // deletes this instance when it goes. The pointer must not be used after that.
    static DesktopSettings *self = new DesktopSettings(QCoreApplication::instance());
    return self;
}

DesktopSettings::DesktopSettings(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus only the animations value can still be found. The zero timer runs
        // the read from the event loop, once the constructor has returned.
        QTimer::singleShot(0, this, &DesktopSettings::readAnimationsFromGsettings);
        return;
    }
    // Subscribing comes before the reads, so a change made while they are under way is still
    // reported.
    const bool watching = bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                                      SLOT(onSettingChanged(QDBusMessage)));
    if (!watching)
        qWarning("Could not watch the desktop portal's settings: %s", qPrintable(bus.lastError().message()));
    readPortal(kAppearance, kColorScheme, false);
    readPortal(kGnomeInterface, kAnimations, false);
}

DesktopSettings::~DesktopSettings()
{
    // A gsettings run still going at exit is ended, not left behind.
    const auto running = findChildren<QProcess *>();
    for (QProcess *p : running) {
        // Disconnecting first keeps the finished handler from running on an object that is being
        // destroyed. The wait is bounded at 200 ms for each process.
        p->disconnect(this);
        p->kill();
        p->waitForFinished(200);
    }
}

void DesktopSettings::readPortal(const QString &ns, const QString &key, bool oldInterface)
{
    QDBusMessage msg = QDBusMessage::createMethodCall(
        kService, kPath, kInterface, oldInterface ? QStringLiteral("Read") : QStringLiteral("ReadOne"));
    msg << ns << key;
    // The watcher is a child of this object, so a call still pending at destruction goes with it;
    // otherwise the handler frees it.
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(msg, kBusTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ns, key, oldInterface](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    applyValue(ns, key, unwrap(reply.arguments().constFirst()));
                    return;
                }
                // Portals older than version 2 only have Read.
                if (!oldInterface
                    && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                    // The retry passes true for oldInterface, so a second UnknownMethod error
                    // cannot start another round.
                    readPortal(ns, key, true);
                    return;
                }
                // Reached on other errors, a timeout included, and on an empty reply. The colour
                // scheme has no second source and keeps its value.
                if (ns == kGnomeInterface)
                    readAnimationsFromGsettings();
            });
}

void DesktopSettings::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // The signal carries namespace, key and value, in that order; a shorter message is ignored.
    if (args.size() < 3)
        return;
    applyValue(args.at(0).toString(), args.at(1).toString(), unwrap(args.at(2)));
}

void DesktopSettings::applyValue(const QString &ns, const QString &key, const QVariant &value)
{
    if (ns == kAppearance && key == kColorScheme) {
        bool ok = false;
        const uint v = value.toUInt(&ok);
        // 0, 1 and 2 are kept; a 3 or something that is not a number clears the value to empty
        // instead of keeping the last one.
        setColorScheme(ok && v <= 2 ? std::optional<int>(int(v)) : std::nullopt);
    } else if (ns == kGnomeInterface && key == kAnimations) {
        // The type is checked because toBool() would also turn strings and numbers into an answer.
        // Another type leaves the value unchanged.
        if (value.userType() == QMetaType::Bool)
            setAnimations(value.toBool());
    }
}

void DesktopSettings::readAnimationsFromGsettings()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return;
    // Started asynchronously: the GUI thread only gets the finished signal.
    auto *process = new QProcess(this);
    process->setProgram(gsettings);
    process->setArguments({QStringLiteral("get"), kGnomeInterface, kAnimations});
    process->setStandardInputFile(QProcess::nullDevice());
    // As a child of the process, the timer is deleted with it and cannot fire on a freed pointer.
    // A kill ends in finished with CrashExit, which the handler below discards.
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, process, [process] { process->kill(); });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            return;
        const QByteArray out = process->readAllStandardOutput().trimmed();
        if (out == "true")
            setAnimations(true);
        else if (out == "false")
            setAnimations(false);
    });
    // A process that fails to start never emits finished, so it has to be freed here. After a
    // crash or a kill, finished still comes and does it.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            process->deleteLater();
    });
    timer->start(kProcessTimeoutMs);
    process->start();
}

void DesktopSettings::setColorScheme(std::optional<int> v)
{
    // Empty and 0 compare as different, so a first reply of "no preference" does emit the signal.
    if (v == m_colorScheme)
        return;
    m_colorScheme = v;
    Q_EMIT colorSchemeChanged();
}

void DesktopSettings::setAnimations(std::optional<bool> v)
{
    if (v == m_animations)
        return;
    m_animations = v;
    Q_EMIT animationsEnabledChanged();
}
