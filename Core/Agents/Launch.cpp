/*
 * Builds, as plain text, the shell line that starts an agent and the map of variables it gets;
 * nothing is launched here. command() picks the program, adds the options of its kind and holds
 * the request back so that extra arguments can go before it. environment() starts from the app's
 * own variables and layers the profile's folder and extra lines on top, so a later insert replaces
 * an earlier one.
 */
#include "Agents/Launch.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Foundation/ShellQuote.h"
#include "Terminal/PlainMessage.h"

#include <QDir>

namespace Launch {

std::optional<QString> command(const TaskItem &task, const std::optional<AgentProfile> &profile,
                               const std::optional<QString> &prompt, bool resume,
                               const QStringList &extraArgs, bool alone)
{
    if (task.agent == AgentKind::shell || task.isDemo())
        return std::nullopt;

    QString program;
    // The profile's command goes into the line unquoted, so "claude --verbose" brings its own
    // option along. A blank command falls back to the default program.
    if (profile && !profile->command.trimmed().isEmpty())
        program = profile->command.trimmed();
    else
        program = defaultProgram(task.agent);
    if (program.isEmpty())
        return std::nullopt;

    // The first request is read like a line typed into the agent: one that
    // would start the agent's shell or command mode (a Maestro's delegated
    // request can begin with anything) is marked as the app's own text.
    std::optional<QString> request;
    if (prompt && !prompt->trimmed().isEmpty())
        request = PlainMessage::forAgent(prompt->trimmed(), task.agent);

    // A task running alone gets automatic edits even without a profile.
    const bool autoEdit = alone || (profile && profile->autonomy == Autonomy::edits);

    QStringList words{program};
    // Holds "--" and the request for claude and codex. Everything after "--" is read as plain
    // text, not options, so extraArgs must come before it: program, options, extraArgs, "--",
    // quoted request.
    QStringList tail;
    switch (task.agent) {
    case AgentKind::claude:
        // Planning first outranks automatic edits: with both set, claude starts in plan mode.
        if (task.planFirst.value_or(false))
            words << QStringLiteral("--permission-mode") << QStringLiteral("plan");
        else if (autoEdit)
            words << QStringLiteral("--permission-mode") << QStringLiteral("acceptEdits");
        else // Claude Code's own start-up mode may let edits and commands through unasked.
            words << QStringLiteral("--permission-mode") << QStringLiteral("default");
        // A resumed conversation already has its request, so the prompt is dropped; codex and
        // gemini do the same below.
        if (resume)
            words << QStringLiteral("--continue");
        else if (request)
            tail << QStringLiteral("--") << shellQuote(*request);
        break;
    case AgentKind::codex:
        words << QStringLiteral("-c") << QStringLiteral("check_for_update_on_startup=false");
        if (resume)
            words << QStringLiteral("resume") << QStringLiteral("--last");
        if (autoEdit)
            words << QStringLiteral("--approve-for-me");
        if (!resume && request)
            tail << QStringLiteral("--") << shellQuote(*request);
        break;
    case AgentKind::gemini:
        if (autoEdit)
            words << QStringLiteral("--approval-mode") << QStringLiteral("auto_edit");
        if (!resume && request) {
            // A request that looks like an option must not be read as one.
            const QString text = request->startsWith(QLatin1Char('-')) ? QStringLiteral("Pedido: ") + *request : *request;
            // Quoting alone does not hide a leading dash, since the shell strips the quotes before
            // the program sees the argument. The request is the value of -i here, so it goes ahead
            // of extraArgs instead of into the tail.
            words << QStringLiteral("-i") << shellQuote(text);
        }
        break;
    // These kinds get just the program and extraArgs; a shell task has already returned above.
    case AgentKind::opencode:
    case AgentKind::custom:
    case AgentKind::shell:
        break;
    }
    words << extraArgs << tail;
    return words.join(QLatin1Char(' '));
}

// Only "~" alone and "~/..." are expanded, so "~bob/x" comes back as typed. Blank input gives an
// empty string, which callers take as no folder set.
QString expandFolder(const QString &typed)
{
    QString folder = typed.trimmed();
    if (folder == QLatin1String("~"))
        return QDir::homePath();
    if (folder.startsWith(QLatin1String("~/")))
        return QDir::homePath() + folder.mid(1);
    return folder;
}

Environment parseEnvironmentLines(const QString &lines)
{
    Environment env;
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Equals signs at the start are passed over, so "=A=b" sets A to "b". Only the next one
        // splits the line: "K=a=b" sets K to "a=b".
        qsizetype start = 0;
        while (start < line.size() && line.at(start) == QLatin1Char('='))
            ++start;
        const qsizetype eq = line.indexOf(QLatin1Char('='), start);
        if (eq < 0)
            continue;
        const QString name = line.mid(start, eq - start).trimmed();
        const QString rawValue = line.mid(eq + 1);
        // The value is tested before it is trimmed: "K=" is skipped, while "K= " sets K to an
        // empty string.
        if (name.isEmpty() || rawValue.isEmpty())
            continue;
        const QString value = rawValue.trimmed();
        env.insert(name, value);
    }
    return env;
}

Environment environment(const TaskItem &task, const std::optional<AgentProfile> &profile, const QString &rpcDir)
{
    Environment env{
        {QStringLiteral("VARNEL_TASK"), IdText::of(task.id)},
        {QStringLiteral("VARNEL_RPC"), rpcDir},
        {QStringLiteral("VARNEL_HOME"), Paths::root()},
    };
    if (!profile)
        return env;

    const QString folder = expandFolder(profile->configDir);
    if (!folder.isEmpty()) {
        switch (profile->kind) {
        case AgentKind::claude: env.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), folder); break;
        case AgentKind::codex: env.insert(QStringLiteral("CODEX_HOME"), folder); break;
        case AgentKind::gemini: env.insert(QStringLiteral("GEMINI_CLI_HOME"), folder); break;
        default: break;
        }
    }
    // Goes last because inserting a map replaces the values of keys already there: the profile's
    // lines win over everything set above.
    env.insert(parseEnvironmentLines(profile->extraEnv));
    return env;
}

} // namespace Launch
