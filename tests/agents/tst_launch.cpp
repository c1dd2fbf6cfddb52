/*
 * Checks the shell line that starts an agent for a task, and the environment handed to it.
 * Launch::command is driven by a table whose rows are compared as whole lines, so the order and
 * the quoting of the words are fixed as well as their presence. The environment cases compare the
 * variables by name and count. Two helpers build the task and the profile, so a case states just
 * what differs from the defaults of its kind. No agent is started.
 */
#include <QtTest>

#include "Agents/Launch.h"
#include "Foundation/Paths.h"

namespace {

TaskItem taskOf(AgentKind kind)
{
    TaskItem t;
    // A fixed id, so the environment test can expect its exact text. It is written here in lower
    // case with braces, while VARNEL_TASK carries it in capitals without them.
    t.id = QUuid(QStringLiteral("{0f8e2a8c-5d0b-4e57-9a1e-3b4c5d6e7f80}"));
    t.agent = kind;
    t.worktree = QStringLiteral("/tmp/copia");
    return t;
}

AgentProfile profileOf(AgentKind kind, Autonomy autonomy = Autonomy::ask, const QString &command = QString())
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.autonomy = autonomy;
    // A null string keeps the command that ofKind gave. One that is blank but not null replaces
    // it, which the blank custom command row relies on.
    if (!command.isNull())
        p.command = command;
    return p;
}

} // namespace

// Lets QVariant, and so a test table's column, hold an optional profile. It stands at global scope
// and ahead of its first use because it specialises a Qt template.
Q_DECLARE_METATYPE(std::optional<AgentProfile>)

class LaunchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void command_data()
    {
        // The kind travels as an int and is cast back in command(), so the enum needs no metatype
        // of its own.
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::optional<AgentProfile>>("profile");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("planFirst");
        QTest::addColumn<QString>("expected"); // null: no command

        const std::optional<AgentProfile> none;
        const QStringList noExtra;
        // A shell task gets no command line, even when its profile names one.
        QTest::newRow("shell with a command") << int(AgentKind::shell) << std::optional(profileOf(AgentKind::shell, Autonomy::ask, QStringLiteral("bash"))) << QString() << false << noExtra << false << false << QString();
        QTest::newRow("custom without profile") << int(AgentKind::custom) << none << QStringLiteral("x") << false << noExtra << false << false << QString();
        QTest::newRow("custom blank command") << int(AgentKind::custom) << std::optional(profileOf(AgentKind::custom, Autonomy::ask, QStringLiteral("   "))) << QString() << false << noExtra << false << false << QString();
        // A custom agent's line is its profile's command, trimmed and otherwise untouched: the
        // prompt and the alone flag, both set here, add nothing. Without a profile, or with a
        // blank command, there is no line, as the two rows above show.
        QTest::newRow("custom trimmed command") << int(AgentKind::custom) << std::optional(profileOf(AgentKind::custom, Autonomy::ask, QStringLiteral("  /opt/tools/agent --fast  "))) << QStringLiteral("pedido") << false << noExtra << true << false << QStringLiteral("/opt/tools/agent --fast");
        QTest::newRow("claude plan first") << int(AgentKind::claude) << none << QString() << false << noExtra << false << true << QStringLiteral("claude --permission-mode plan");
        QTest::newRow("claude plain") << int(AgentKind::claude) << std::optional(profileOf(AgentKind::claude)) << QString() << false << noExtra << false << false << QStringLiteral("claude --permission-mode default");
        // A resumed conversation goes on from where it was, so the prompt is left out and
        // --continue follows the permission mode.
        QTest::newRow("claude resume drops prompt") << int(AgentKind::claude) << std::optional(profileOf(AgentKind::claude, Autonomy::edits)) << QStringLiteral("faça") << true << noExtra << false << false << QStringLiteral("claude --permission-mode acceptEdits --continue");
        QTest::newRow("claude ask without prompt") << int(AgentKind::claude) << none << QString() << false << noExtra << false << false << QStringLiteral("claude --permission-mode default");
        QTest::newRow("claude ask resume") << int(AgentKind::claude) << std::optional(profileOf(AgentKind::claude, Autonomy::ask)) << QStringLiteral("faça") << true << noExtra << false << false << QStringLiteral("claude --permission-mode default --continue");
        // Working alone lifts the ask setting to acceptEdits, since a mode that stops for each
        // edit would leave the agent waiting.
        QTest::newRow("claude ask but alone") << int(AgentKind::claude) << std::optional(profileOf(AgentKind::claude, Autonomy::ask)) << QString() << false << noExtra << true << false << QStringLiteral("claude --permission-mode acceptEdits");
        // For codex, resume is a subcommand: the -c setting comes before it, and --last and the
        // approval option after it. The prompt is dropped here too.
        QTest::newRow("codex resume auto-edit") << int(AgentKind::codex) << none << QStringLiteral("faça") << true << noExtra << true << false << QStringLiteral("codex -c check_for_update_on_startup=false resume --last --approve-for-me");
        // The prompt is the value of -i, where a leading dash could be read as another option, so
        // a word is put in front. The next row needs no such word, because "--" ends the options
        // before the prompt.
        QTest::newRow("gemini dash prompt") << int(AgentKind::gemini) << none << QStringLiteral("-v please") << false << noExtra << false << false << QStringLiteral("gemini -i 'Pedido: -v please'");
        QTest::newRow("claude dash prompt") << int(AgentKind::claude) << none << QStringLiteral("-v please") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default -- '-v please'");
        // Inside single quotes a shell has no escape, so each quote in the text closes the string,
        // adds an escaped quote and opens it again. The C++ literal doubles the backslash: the
        // real line holds 'don'\''t'.
        QTest::newRow("quote in prompt") << int(AgentKind::claude) << none << QStringLiteral("don't") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default -- 'don'\\''t'");
        // Both quotes in the text are written that way, so the semicolons, the $( ) and the
        // backticks stay inside single quotes, where the shell takes them as plain characters.
        QTest::newRow("hostile prompt stays one word") << int(AgentKind::claude) << none << QStringLiteral("x'; rm -rf ~; echo '$(id)`id`") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default -- 'x'\\''; rm -rf ~; echo '\\''$(id)`id`'");
        // A prompt of nothing but white space counts as none: neither "--" nor an empty quoted
        // word is added.
        QTest::newRow("blank prompt") << int(AgentKind::claude) << none << QStringLiteral("  \n\t ") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default");
        // A prompt that begins with "!" or "/" gets a prefix, so the agent reads it as a request
        // and not as one of its own commands. The rows below hold codex and gemini to the same
        // rule.
        QTest::newRow("claude bang prompt is a request") << int(AgentKind::claude) << none << QStringLiteral("!touch x") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default -- '[Varnel] !touch x'");
        // Trimming has to come before the look at the first character; otherwise the leading blank
        // would hide the slash.
        QTest::newRow("claude slash prompt is a request") << int(AgentKind::claude) << none << QStringLiteral(" /cmd") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default -- '[Varnel] /cmd'");
        QTest::newRow("codex bang prompt is a request") << int(AgentKind::codex) << none << QStringLiteral("!id") << false << noExtra << false << false << QStringLiteral("codex -c check_for_update_on_startup=false -- '[Varnel] !id'");
        QTest::newRow("gemini bang prompt is a request") << int(AgentKind::gemini) << none << QStringLiteral("!id") << false << noExtra << false << false << QStringLiteral("gemini -i '[Varnel] !id'");
        QTest::newRow("prompt trimmed") << int(AgentKind::claude) << none << QStringLiteral("\n\nolá\n\n") << false << noExtra << false << false << QStringLiteral("claude --permission-mode default -- 'olá'");
        // Extra words go between the agent's own options and the "--", because after it they would
        // count as prompt. They are inserted as given, so a caller must quote what needs quoting:
        // 'y' arrives with its quotes and keeps them.
        QTest::newRow("claude extra order") << int(AgentKind::claude) << none << QStringLiteral("p") << false << QStringList{QStringLiteral("--x"), QStringLiteral("'y'")} << true << false << QStringLiteral("claude --permission-mode acceptEdits --x 'y' -- 'p'");
        QTest::newRow("claude resume extra order") << int(AgentKind::claude) << none << QString() << true << QStringList{QStringLiteral("--x")} << false << false << QStringLiteral("claude --permission-mode default --continue --x");
        QTest::newRow("codex extra order") << int(AgentKind::codex) << none << QStringLiteral("p") << false << QStringList{QStringLiteral("--x")} << true << false << QStringLiteral("codex -c check_for_update_on_startup=false --approve-for-me --x -- 'p'");
        // Here the extra words follow the prompt, which belongs to -i and must stay right behind
        // it.
        QTest::newRow("gemini extra order") << int(AgentKind::gemini) << none << QStringLiteral("p") << false << QStringList{QStringLiteral("--x")} << true << false << QStringLiteral("gemini --approval-mode auto_edit -i 'p' --x");
        QTest::newRow("plan first ignored for codex") << int(AgentKind::codex) << none << QString() << false << noExtra << false << true << QStringLiteral("codex -c check_for_update_on_startup=false");
        // Prompt, resume and alone are all set, and none of them changes the line; the extra words
        // still do.
        QTest::newRow("opencode ignores prompt") << int(AgentKind::opencode) << none << QStringLiteral("p") << true << QStringList{QStringLiteral("--x")} << true << false << QStringLiteral("opencode --x");
    }

    void command()
    {
        QFETCH(int, kind);
        QFETCH(std::optional<AgentProfile>, profile);
        QFETCH(QString, prompt);
        QFETCH(bool, resume);
        QFETCH(QStringList, extra);
        QFETCH(bool, alone);
        QFETCH(bool, planFirst);
        QFETCH(QString, expected);
        TaskItem task = taskOf(AgentKind(kind));
        if (planFirst)
            task.planFirst = true;
        // A null prompt in the table becomes "no prompt given". The blank prompt row is not null,
        // so it reaches Launch::command and tests the trimming there.
        const auto line = Launch::command(task, profile, prompt.isNull() ? std::nullopt : std::optional(prompt),
                                          resume, extra, alone);
        if (expected.isNull())
            QVERIFY2(!line, qPrintable(line.value_or(QString())));
        else
            QCOMPARE(line.value_or(QStringLiteral("<none>")), expected);
    }

    void demoTaskHasNoCommand()
    {
        TaskItem task = taskOf(AgentKind::claude);
        task.demo = true;
        // The same call without the demo flag would give a line, so the flag alone is what stops
        // it.
        QVERIFY(!Launch::command(task, std::nullopt, QStringLiteral("p"), false, {}, false));
    }

    void baseEnvironment()
    {
        QTemporaryDir home;
        qputenv("VARNEL_HOME", home.path().toUtf8());
        const TaskItem task = taskOf(AgentKind::claude);
        const auto env = Launch::environment(task, std::nullopt, QStringLiteral("/tmp/rpc"));
        // The exact count also catches a variable added by mistake.
        QCOMPARE(env.size(), 3);
        QCOMPARE(env.value(QStringLiteral("VARNEL_TASK")), QStringLiteral("0F8E2A8C-5D0B-4E57-9A1E-3B4C5D6E7F80"));
        QCOMPARE(env.value(QStringLiteral("VARNEL_RPC")), QStringLiteral("/tmp/rpc"));
        QCOMPARE(env.value(QStringLiteral("VARNEL_HOME")), Paths::root());

        AgentProfile claude = profileOf(AgentKind::claude);
        claude.configDir = QStringLiteral("~/.claude-work");
        // The shell does not expand a tilde inside a variable's value, so it must already be the
        // full home path here.
        QCOMPARE(Launch::environment(task, claude, {}).value(QStringLiteral("CLAUDE_CONFIG_DIR")), QDir::homePath() + QStringLiteral("/.claude-work"));
        claude.configDir = QStringLiteral("   ");
        // A blank folder leaves the variable out altogether, which differs from setting it to an
        // empty value.
        QVERIFY(!Launch::environment(task, claude, {}).contains(QStringLiteral("CLAUDE_CONFIG_DIR")));
        AgentProfile opencode = profileOf(AgentKind::opencode);
        opencode.configDir = QStringLiteral("/x");
        // A folder set for opencode adds no variable, so the count stays at the base three.
        QCOMPARE(Launch::environment(task, opencode, {}).size(), 3);
        AgentProfile codex = profileOf(AgentKind::codex);
        codex.configDir = QStringLiteral(" /c ");
        QCOMPARE(Launch::environment(task, codex, {}).value(QStringLiteral("CODEX_HOME")), QStringLiteral("/c"));
    }

    void extraEnvironmentLines()
    {
        // Each line is split at its first equals sign and trimmed, the carriage return included:
        // "E=a=b" gives E the value "a=b". Lines that lack a name or a value ("C", "=x", "D=") are
        // dropped, while an equals sign in front of a full pair is skipped, so "=F=1" sets F to 1.
        const auto env = Launch::parseEnvironmentLines(QStringLiteral("A=1\n\nB = two words \r\nC\n=x\nD=\nE=a=b\n=F=1"));
        const Launch::Environment expected{{QStringLiteral("A"), QStringLiteral("1")},
                                           {QStringLiteral("B"), QStringLiteral("two words")},
                                           {QStringLiteral("E"), QStringLiteral("a=b")},
                                           {QStringLiteral("F"), QStringLiteral("1")}};
        QCOMPARE(env, expected);

        AgentProfile p = profileOf(AgentKind::claude);
        p.extraEnv = QStringLiteral("VARNEL_TASK=outra");
        // The profile's own lines are applied over the base variables, so they win even for a name
        // the app sets itself.
        QCOMPARE(Launch::environment(taskOf(AgentKind::claude), p, {}).value(QStringLiteral("VARNEL_TASK")), QStringLiteral("outra"));
    }
};

// Strings and maps are all that is tested, so a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(LaunchTest)
#include "tst_launch.moc"
