#include "support/Prerequisites.h"

#include <QHash>
#include <QStandardPaths>

namespace Prerequisites {

bool required()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

QString missingProgram(const QString &program)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return {};
    // The package of each program a test starts that may be missing.
    static const QHash<QString, QString> packages = {
        {QStringLiteral("Xvfb"), QStringLiteral("xvfb")},
        {QStringLiteral("dbus-daemon"), QStringLiteral("dbus-daemon")},
        {QStringLiteral("dbus-run-session"), QStringLiteral("dbus-daemon")},
        {QStringLiteral("gnome-keyring-daemon"), QStringLiteral("gnome-keyring")},
        {QStringLiteral("chromium"), QStringLiteral("chromium")},
        {QStringLiteral("cmake"), QStringLiteral("cmake")},
        {QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils")},
        {QStringLiteral("python3"), QStringLiteral("python3")},
        {QStringLiteral("ip"), QStringLiteral("iproute2")},
        {QStringLiteral("socat"), QStringLiteral("socat")},
    };
    return QStringLiteral("Falta o programa %1 (pacote %2): rode scripts/install-deps.sh.")
        .arg(program, packages.value(program, QStringLiteral("?")));
}

} // namespace Prerequisites
