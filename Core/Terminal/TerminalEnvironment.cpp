#include "Terminal/TerminalEnvironment.h"

#include <pwd.h>
#include <unistd.h>

QString terminalShellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString TerminalEnvironment::accountShell()
{
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return QString::fromLocal8Bit(entry->pw_shell);
    return QStringLiteral("/bin/sh");
}

TerminalEnvironment TerminalEnvironment::build(const QProcessEnvironment &application,
                                               const QMap<QString, QString> &launch, const QString &toolFolder)
{
    QMap<QString, QString> env;
    for (const QString &name : application.keys()) {
        if (name == QLatin1String("CLAUDECODE") || name.startsWith(QLatin1String("CLAUDE_CODE_"))
            || name.startsWith(QLatin1String("VARNEL_"))
            || (name.startsWith(QLatin1String("CODEX_")) && name != QLatin1String("CODEX_HOME")))
            continue;
        env.insert(name, application.value(name));
    }
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    env.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    if (!env.contains(QStringLiteral("LANG")))
        env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    for (auto it = launch.cbegin(); it != launch.cend(); ++it)
        env.insert(it.key(), it.value());
    const QString path = env.contains(QStringLiteral("PATH")) ? env.value(QStringLiteral("PATH")) : QStringLiteral("/usr/bin:/bin");
    // An empty tool folder would put an empty entry, the current folder,
    // first on the search path.
    env.insert(QStringLiteral("PATH"), toolFolder.isEmpty() ? path : toolFolder + QLatin1Char(':') + path);

    TerminalEnvironment out;
    const QString shell = env.value(QStringLiteral("SHELL"));
    out.shell = shell.isEmpty() ? accountShell() : shell;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out.entries << it.key() + QLatin1Char('=') + it.value();
    return out;
}
