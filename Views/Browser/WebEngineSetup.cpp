#include "Browser/WebEngineSetup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

namespace WebEngineSetup {

namespace {

constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

void addEngineSwitches(const QStringList &resolverRules)
{
    // Qt takes the variable's words in place of the program's own
    // --webEngineArgs; a word in double quotes may hold spaces.
    // The first rule that matches a lookup decides it.
    QStringList rules{QStringLiteral("MAP *:0 ~NOTFOUND")};
    rules.append(resolverRules);
    QString flags = qEnvironmentVariable(kFlags).trimmed();
    if (!flags.isEmpty())
        flags += QLatin1Char(' ');
    flags += QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"
                            " --disable-blink-features=WebTransport --host-resolver-rules=\"")
        + rules.join(QStringLiteral(", ")) + QLatin1Char('"');
    qputenv(kFlags, flags.toLocal8Bit());
}

} // namespace

void prepare(const QStringList &resolverRules)
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        else
            qWarning("A Wayland session without XWayland: hidden browser pages may show on screen");
    }
    addEngineSwitches(resolverRules);
    QtWebEngineQuick::initialize();
}

} // namespace WebEngineSetup
