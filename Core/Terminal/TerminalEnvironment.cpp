/*
 * Builds a child's environment in layers, where a later insert replaces an earlier one of the same
 * name: the filtered application variables, then the terminal defaults, then the launch variables.
 * The search path is put together only after that, and the shell is asked for with the finished
 * map.
 */
#include "Terminal/TerminalEnvironment.h"

#include "Terminal/LoginShell.h"

TerminalEnvironment TerminalEnvironment::build(const QProcessEnvironment &application,
                                               const QMap<QString, QString> &launch, const QString &toolFolder)
{
    QMap<QString, QString> env;
    for (const QString &name : application.keys()) {
        // The filter covers only what the application itself carries; a launch variable with one
        // of these prefixes still gets through below.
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
    // Read after the launch variables, so a PATH among them wins: "/opt/t" and "/usr/bin" give
    // "/opt/t:/usr/bin".
    const QString path = env.contains(QStringLiteral("PATH")) ? env.value(QStringLiteral("PATH")) : QStringLiteral("/usr/bin:/bin");
    // An empty tool folder would put an empty entry, the current folder,
    // first on the search path.
    env.insert(QStringLiteral("PATH"), toolFolder.isEmpty() ? path : toolFolder + QLatin1Char(':') + path);

    TerminalEnvironment out;
    const QString shell = env.value(QStringLiteral("SHELL"));
    out.shell = loginShell(env);
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out.entries << it.key() + QLatin1Char('=') + it.value();
    return out;
}
