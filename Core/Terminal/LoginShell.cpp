/*
 * Settles on a shell path by trying sources in turn; the overload without arguments wraps this
 * process's own SHELL in a one-entry map and runs the same lookup.
 */
#include "Terminal/LoginShell.h"

#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

QString loginShell(const QMap<QString, QString> &environment)
{
    const QString fromEnv = environment.value(QStringLiteral("SHELL"));
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_shell && *pw->pw_shell)
        return QString::fromLocal8Bit(pw->pw_shell);
    return QStringLiteral("/bin/sh");
}

QString loginShell()
{
    return loginShell({{QStringLiteral("SHELL"), QProcessEnvironment::systemEnvironment().value(QStringLiteral("SHELL"))}});
}
