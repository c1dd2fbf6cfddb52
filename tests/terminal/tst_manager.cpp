#include "support/BuildPaths.h"
#include "support/ControlGroups.h"
#include "support/FakeSessionServer.h"
#include "support/FakeTerminalOwner.h"
#include "support/ProcessGone.h"
#include "Terminal/ProcessTable.h"
#include "Terminal/ProcessTree.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/LoginShell.h"
#include "Foundation/ShellQuote.h"
#include "Terminal/TerminalEnvironment.h"
#include "Terminal/TerminalHost.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalSession.h"
#include "Terminal/TerminalViews.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QFile>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString screen(TerminalSession *session)
{
    return session->engine()->screenText().join(QLatin1Char('\n'));
}

// The last line of the screen that shows anything.
QString lastLine(TerminalSession *session)
{
    const QStringList rows = session->engine()->screenText();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    }
    return {};
}

QStringList commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray &part : file.readAll().split('\0'))
        out << QString::fromLocal8Bit(part);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A desktop whose colour scheme the test sets.
struct FixedScheme final : DesktopScheme {
    explicit FixedScheme(bool dark) : dark(dark) {}
    bool isDark() const override { return dark; }
    bool dark;
};

// A manager over a private home, tool folder and environment.
struct Fixture {
    QTemporaryDir dir;
    TerminalManager manager;
    FakeTerminalOwner owner{manager};
    QString tools;
    QString worktree;
    int launches = 0;
    std::optional<QString> lastPrompt;
    std::optional<QString> commandLine;
    QList<QUuid> launched;
    QList<QUuid> terminated;

    Fixture()
    {
        tools = dir.filePath(QStringLiteral("bin"));
        worktree = dir.filePath(QStringLiteral("copia"));
        QDir().mkpath(tools);
        QDir().mkpath(worktree);
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("VARNEL_DEMO"), QStringLiteral("1"));
        manager.setApplicationEnvironment(env);
        manager.setToolFolder(tools);
        manager.setDataRoot(dir.filePath(QStringLiteral("home")));
        owner.onLaunch = [this](const TerminalTask &task, const std::optional<QString> &prompt) {
            ++launches;
            lastPrompt = prompt;
            TerminalManager::Launch launch;
            launch.commandLine = commandLine;
            launch.environment.insert(QStringLiteral("VARNEL_TASK"), task.id.toString(QUuid::WithoutBraces).toUpper());
            return launch;
        };
        owner.onLaunched = [this](const QUuid &id) { launched << id; };
        owner.onTerminated = [this](const QUuid &id) {
            terminated << id;
            manager.markDead(id);
        };
    }
    TerminalTask task(const QUuid &id = QUuid::createUuid()) const { return {id, worktree}; }
};

} // namespace

class TestManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void environment();
    void directStartRunsTheAgentInALoginShell();
    void agentFoundWhereTheLoginShellDoesNotLook_data();
    void agentFoundWhereTheLoginShellDoesNotLook();
    void plainShellTask();
    void sessionsAttachOrStart();
    void typeSubmitPressAndTail();
    void enterWaitsForABusyProgram();
    void aMessageIsNeverTypedIntoTheShell();
    void aMessageIsNotSentOnceTheProgramGivesTheTerminalBack();
    void aMessageWaitsOutAStartUpQuestion();
    void endOfTheProgramIsReportedOnce();
    void closeEndsTheWholeTree();
    void closeEndsWhatLeftTheTreeButNotTheNextTerminal();
    void closeEndsWhatDroppedTheMarkInTheTasksGroup();
    void stopAllEndsSessionsWithoutView();
    void startFailureIsShown();
    void colourScheme_data();
    void colourScheme();
    void hostMovesTheOneTerminal();
    void hostFromQml();
};

void TestManager::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("varnel-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_terminal_manager"));
    QSettings().clear();
}

void TestManager::environment()
{
    QProcessEnvironment app;
    app.insert(QStringLiteral("CLAUDECODE"), QStringLiteral("1"));
    app.insert(QStringLiteral("CLAUDE_CODE_ENTRYPOINT"), QStringLiteral("cli"));
    app.insert(QStringLiteral("VARNEL_DEMO"), QStringLiteral("1"));
    app.insert(QStringLiteral("CODEX_SANDBOX"), QStringLiteral("seatbelt"));
    app.insert(QStringLiteral("CODEX_HOME"), QStringLiteral("/c"));
    app.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    app.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    app.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
    app.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    TerminalEnvironment env = TerminalEnvironment::build(app, {}, QStringLiteral("/d/bin"));
    QStringList expected{"CODEX_HOME=/c", "COLORTERM=truecolor", "LANG=en_US.UTF-8", "PATH=/d/bin:/usr/bin",
                         "SHELL=/bin/bash", "TERM=xterm-256color"};
    QCOMPARE(env.entries, expected);
    QCOMPARE(env.shell, QStringLiteral("/bin/bash"));

    // Launch variables win, and the tool folder still comes first.
    env = TerminalEnvironment::build(app,
                                     {{"TERM", "screen"}, {"PATH", "/opt/x"}, {"VARNEL_TASK", "ABC"}, {"CODEX_HOME", "/own"}},
                                     QStringLiteral("/d/bin"));
    QVERIFY(env.entries.contains("TERM=screen"));
    QVERIFY(env.entries.contains("PATH=/d/bin:/opt/x"));
    QVERIFY(env.entries.contains("VARNEL_TASK=ABC"));
    QVERIFY(env.entries.contains("CODEX_HOME=/own"));

    // Without a tool folder the search path is left alone: an empty entry
    // would make the shell run programs from the current folder.
    env = TerminalEnvironment::build(app, {}, QString());
    QVERIFY(env.entries.contains("PATH=/usr/bin"));

    // Nothing inherited: defaults.
    env = TerminalEnvironment::build(QProcessEnvironment(), {}, QStringLiteral("/d/bin"));
    QVERIFY(env.entries.contains("PATH=/d/bin:/usr/bin:/bin"));
    QVERIFY(env.entries.contains("LANG=pt_BR.UTF-8"));
    QCOMPARE(env.shell, loginShell(QMap<QString, QString>()));

    QCOMPARE(shellQuote(QStringLiteral("don't")), QStringLiteral("'don'\\''t'"));
    QCOMPARE(shellQuote(QString()), QStringLiteral("''"));
}

void TestManager::directStartRunsTheAgentInALoginShell()
{
    Fixture f;
    // The agent waits for a line, so the wrapper is still the one running
    // (not yet replaced by the login shell) when its command line is read.
    f.commandLine = QStringLiteral(
        "printf 'agente:%s\\n' \"$VARNEL_TASK\"; echo \"[$PATH]\"; echo \"[$VARNEL_DEMO]\"; read -r _");
    const TerminalTask task = f.task();
    const QString id = task.id.toString(QUuid::WithoutBraces).toUpper();
    TerminalSession *session = f.manager.view(task, QStringLiteral("faça isso"));
    QVERIFY(session);
    QCOMPARE(f.launches, 1);
    QCOMPARE(f.lastPrompt, std::optional<QString>(QStringLiteral("faça isso")));
    QCOMPARE(f.launched, QList<QUuid>{task.id});
    QVERIFY(!f.manager.isReattached(task.id));
    QVERIFY(f.manager.isRunning(task.id));
    QVERIFY(f.manager.openedAt().contains(task.id));

    const QString wrapper =
        QStringLiteral("export PATH='%1':\"$PATH\":'/usr/bin:/bin'; %2; exec '/bin/sh' -il").arg(f.tools, *f.commandLine);
    QTRY_COMPARE(commandLineOf(session->pid()), (QStringList{"/bin/sh", "-il", "-c", wrapper}));
    QTRY_VERIFY(screen(session).contains(QStringLiteral("agente:") + id));
    // The tool folder is first even after the login files set their own PATH.
    QTRY_VERIFY(screen(session).contains(QStringLiteral("[") + f.tools + QLatin1Char(':')));
    QVERIFY(screen(session).contains(QStringLiteral("[]"))); // inherited VARNEL_ variables are gone
    QTRY_VERIFY(f.manager.lastOutput().contains(task.id));

    // A second request answers the same terminal and starts nothing.
    QCOMPARE(f.manager.view(task, QStringLiteral("outra coisa")), session);
    QCOMPARE(f.launches, 1);
    QCOMPARE(f.launched.size(), 1);
}

// A program on the search path the application was started with (a
// launcher's) starts even when the login shell's start-up files set a search
// path without its folder; the login shell's own programs come first.
void TestManager::agentFoundWhereTheLoginShellDoesNotLook_data()
{
    QTest::addColumn<bool>("onAppPath");
    QTest::addColumn<bool>("onLoginPath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("app's PATH only") << true << false << QStringLiteral("claude do app");
    QTest::newRow("login shell's PATH only") << false << true << QStringLiteral("claude do login");
    QTest::newRow("both: the login shell's first") << true << true << QStringLiteral("claude do login");
}

void TestManager::agentFoundWhereTheLoginShellDoesNotLook()
{
    QFETCH(bool, onAppPath);
    QFETCH(bool, onLoginPath);
    QFETCH(QString, expected);
    Fixture f;
    auto writeProgram = [&](const QString &folder, const QByteArray &body) {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/claude"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    };
    const QString appBin = f.dir.filePath(QStringLiteral("app bin"));
    const QString loginBin = f.dir.filePath(QStringLiteral("login-bin"));
    if (onAppPath)
        writeProgram(appBin, "#!/bin/sh\necho 'claude do app'\nread -r _\n");
    if (onLoginPath)
        writeProgram(loginBin, "#!/bin/sh\necho 'claude do login'\nread -r _\n");
    // The start-up file sets its own search path, as a login profile does.
    QFile profile(f.dir.filePath(QStringLiteral(".profile")));
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write("PATH=" + shellQuote(loginBin).toUtf8() + ":/usr/bin:/bin\nexport PATH\n");
    profile.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), appBin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), f.dir.path());
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    f.manager.setApplicationEnvironment(env);
    f.commandLine = QStringLiteral("claude");
    TerminalSession *session = f.manager.view(f.task());
    QVERIFY(session);
    QTRY_VERIFY2(screen(session).contains(expected), qPrintable(screen(session)));
    QVERIFY(!screen(session).contains(QStringLiteral("not found")));
}

void TestManager::plainShellTask()
{
    Fixture f;
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    QTRY_COMPARE(commandLineOf(session->pid()), (QStringList{"/bin/sh", "-il"}));
    QCOMPARE(f.launched.size(), 1);
}

void TestManager::sessionsAttachOrStart()
{
    Fixture f;
    f.commandLine = QStringLiteral("claude -- 'oi'");
    // A stand-in for varnel-pty that shows how it was called.
    const QString fake = f.dir.filePath(QStringLiteral("fake-pty"));
    {
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\nexec sleep 60\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    auto sessions = std::make_shared<FakeSessionServer>();
    sessions->on = true;
    sessions->program = fake;
    sessions->socketPrefix = f.dir.path() + QLatin1Char('/');
    sessions->answering = true;
    const QStringList &ended = sessions->ended;
    f.manager.setSessions(sessions);

    const TerminalTask task = f.task();
    const QString socket = sessions->socket(task.id);
    TerminalSession *session = f.manager.view(task, QStringLiteral("oi"));
    QCOMPARE(f.launches, 0);
    QVERIFY(f.launched.isEmpty());
    QVERIFY(f.manager.isReattached(task.id));
    const QString expected = QStringList{"<open>", "<" + socket + ">", "<--home>", "<" + f.dir.filePath("home") + ">",
                                         "<-->", "</bin/sh>", "<-il>"}
                                 .join('\n');
    QTRY_COMPARE(screen(session).trimmed(), expected);

    // Reopening a task whose session is gone closes it and starts anew.
    sessions->answering = false;
    session = f.manager.reopen(task);
    QCOMPARE(ended, QStringList{socket});
    QCOMPARE(f.launches, 1);
    QCOMPARE(f.launched, QList<QUuid>{task.id});
    QVERIFY(!f.manager.isReattached(task.id));
    QTRY_VERIFY(screen(session).contains(QStringLiteral("<-c>")));

    // Reopening while the session answers only re-attaches.
    sessions->answering = true;
    TerminalSession *again = f.manager.reopen(task);
    QVERIFY(again != session);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(f.launches, 1);
    QVERIFY(f.manager.isReattached(task.id));
}

void TestManager::typeSubmitPressAndTail()
{
    Fixture f;
    f.commandLine = QStringLiteral("stty raw -echo; printf '\\033[?1hpronto\\r\\n'; cat -v");
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    QCOMPARE(f.manager.tail(task.id, 0), std::nullopt);
    QCOMPARE(f.manager.tail(QUuid::createUuid(), 5), std::nullopt);
    QTRY_VERIFY(screen(session).contains(QStringLiteral("pronto")));
    QTRY_VERIFY(session->engine()->applicationCursorKeys());

    QVERIFY(f.manager.type(QStringLiteral("abc"), task.id));
    QVERIFY(QCoro::waitFor(f.manager.submit(QStringLiteral("oi"), task.id)));
    f.manager.press(TerminalManager::Key::Up, task.id);
    f.manager.press(TerminalManager::Key::Escape, task.id);
    QTRY_COMPARE(f.manager.tail(task.id, 1).value_or("-"), QStringLiteral("abcoi^M^[OA^["));
    QCOMPARE(f.manager.tail(task.id, 2), std::optional<QString>(QStringLiteral("pronto\nabcoi^M^[OA^[")));

    // A terminal whose program ended takes no more typing.
    f.manager.markDead(task.id);
    QVERIFY(!f.manager.isRunning(task.id));
    QVERIFY(!f.manager.type(QStringLiteral("x"), task.id));
    QVERIFY(!QCoro::waitFor(f.manager.submit(QStringLiteral("x"), task.id)));
    QVERIFY(!f.manager.type(QStringLiteral("x"), QUuid::createUuid()));

    QCOMPARE(TerminalManager::keyName(TerminalManager::Key::Escape), QStringLiteral("escape"));
    QCOMPARE(TerminalManager::keyFromName(QStringLiteral("down")), std::optional(TerminalManager::Key::Down));
    QCOMPARE(TerminalManager::keyFromName(QStringLiteral("Down")), std::nullopt);
}

// An agent busy when the message arrives reads the text and the Enter
// together, as one paste, and the message then sits unsent. The Enter must
// come after the program has taken the text in.
void TestManager::enterWaitsForABusyProgram()
{
    Fixture f;
    f.commandLine = QStringLiteral(
        "stty raw -echo; printf 'pronto\\r\\n'; exec python3 -c '"
        "import os, sys, time\n"
        "time.sleep(1.0)\n"
        "while True:\n"
        "    data = os.read(0, 4096)\n"
        "    if b\"\\r\" in data:\n"
        "        sys.stdout.write(\"\\r\\nJUNTO\\r\\n\" if len(data) > 1 else \"\\r\\nSEPARADO\\r\\n\")\n"
        "        sys.stdout.flush()\n"
        "        time.sleep(60)\n"
        "    sys.stdout.write(data.decode())\n"
        "    sys.stdout.flush()\n"
        "'");
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    QTRY_VERIFY(screen(session).contains(QStringLiteral("pronto")));
    QVERIFY(QCoro::waitFor(f.manager.submit(QStringLiteral("faz a segunda parte"), task.id)));
    QTRY_VERIFY(screen(session).contains(QStringLiteral("JUNTO")) || screen(session).contains(QStringLiteral("SEPARADO")));
    QVERIFY2(screen(session).contains(QStringLiteral("SEPARADO")), qPrintable(screen(session)));
}

// Once the agent exits, its terminal is a login shell: a message typed
// there would run as a command line (a CI log line holding `$(...)`). It is
// not typed; once a program holds the terminal again, messages are.
void TestManager::aMessageIsNeverTypedIntoTheShell()
{
    Fixture f;
    const QString marker = f.dir.filePath(QStringLiteral("marcador"));
    const QString sentinel = f.dir.filePath(QStringLiteral("depois"));
    f.commandLine = QStringLiteral("printf 'o agente saiu\\r\\n'");
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    // The shell's own prompt: the launch line has ended in it.
    QTRY_VERIFY2_WITH_TIMEOUT(screen(session).contains(QStringLiteral("o agente saiu"))
                                  && (lastLine(session).endsWith(QLatin1Char('$')) || lastLine(session).endsWith(QLatin1Char('#'))),
                              qPrintable(screen(session)), 20000);

    const QString message = QStringLiteral("echo $(touch %1)").arg(shellQuote(marker));
    QVERIFY(!QCoro::waitFor(f.manager.submit(message, task.id)));
    // Whatever was typed before this line has run once the shell made the
    // sentinel.
    QVERIFY(f.manager.type(QStringLiteral("touch %1\r").arg(shellQuote(sentinel)), task.id));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(sentinel), 30000);
    QVERIFY2(!QFile::exists(marker), qPrintable(screen(session)));

    // The person starts a program from the shell: it holds the terminal
    // now, and a message reaches it. On the way stty holds the terminal a
    // moment and then gives it back to the shell, which only then becomes
    // cat: the front is looked at once cat is there, and from then on no
    // moment gives the terminal back to the shell.
    QVERIFY(f.manager.type(QStringLiteral("stty raw -echo; exec cat -v\r"), task.id));
    QTRY_VERIFY2_WITH_TIMEOUT(commandLineOf(session->pid()) == (QStringList{"cat", "-v"}), qPrintable(screen(session)),
                              20000);
    QVERIFY(QCoro::waitFor(f.manager.front(task.id)) == TerminalFront::Holder::program);
    QVERIFY(QCoro::waitFor(f.manager.submit(QStringLiteral("oi de novo"), task.id)));
    QTRY_VERIFY_WITH_TIMEOUT(screen(session).contains(QStringLiteral("oi de novo^M")), 20000);
}

// A program the person ran from the shell holds the terminal when a message
// comes, and ends as the message arrives (here on its first byte): the rest
// of the text lands on the shell's line. The Enter is not sent then, or the
// shell would run the message as a command line, and the line is cleared.
void TestManager::aMessageIsNotSentOnceTheProgramGivesTheTerminalBack()
{
    if (!QFile::exists(QStringLiteral("/bin/bash")) || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("needs bash and python3");
    Fixture f;
    // A shell with a line editor, as a person's usually is.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), f.dir.path());
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("VARNEL_DEMO"), QStringLiteral("1"));
    f.manager.setApplicationEnvironment(env);
    const QString marker = f.dir.filePath(QStringLiteral("marcador"));
    const QString sentinel = f.dir.filePath(QStringLiteral("depois"));
    const QString program = f.dir.filePath(QStringLiteral("breve.py"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Its input line on, it reads one key and ends, the terminal's modes as
    // it found them.
    file.write(R"(import os, sys, termios
old = termios.tcgetattr(0)
raw = termios.tcgetattr(0)
raw[3] &= ~termios.ICANON
raw[6][termios.VMIN] = 1
raw[6][termios.VTIME] = 0
termios.tcsetattr(0, termios.TCSANOW, raw)
sys.stdout.write("\x1b[?2004hpronto\r\n")
sys.stdout.flush()
os.read(0, 1)
sys.stdout.write("\x1b[?2004l")
sys.stdout.flush()
termios.tcsetattr(0, termios.TCSANOW, old)
)");
    file.close();
    f.commandLine = QStringLiteral("printf 'o agente saiu\r\n'");
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    QTRY_VERIFY2_WITH_TIMEOUT(screen(session).contains(QStringLiteral("o agente saiu"))
                                  && (lastLine(session).endsWith(QLatin1Char('$')) || lastLine(session).endsWith(QLatin1Char('#'))),
                              qPrintable(screen(session)), 20000);
    QVERIFY(f.manager.type(QStringLiteral("python3 %1\r").arg(shellQuote(program)), task.id));
    QTRY_VERIFY2_WITH_TIMEOUT(screen(session).contains(QStringLiteral("pronto")), qPrintable(screen(session)), 20000);
    QVERIFY(QCoro::waitFor(f.manager.front(task.id)) == TerminalFront::Holder::program);

    const QString message = QStringLiteral("echo $(touch %1)").arg(shellQuote(marker));
    QVERIFY2(!QCoro::waitFor(f.manager.submit(message, task.id)), qPrintable(screen(session)));
    QVERIFY(QCoro::waitFor(f.manager.front(task.id)) == TerminalFront::Holder::shell);
    // Whatever was typed before this line has run once the shell made the
    // sentinel.
    QVERIFY(f.manager.type(QStringLiteral("touch %1\r").arg(shellQuote(sentinel)), task.id));
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(sentinel), qPrintable(screen(session)), 30000);
    QVERIFY2(!QFile::exists(marker), qPrintable(screen(session)));
}

// An agent can turn on its input line and only then ask whether its folder
// is trusted. A message typed in between lands in the question, which drops
// it; its Enter would pick the highlighted answer, here the one that quits.
// The message waits for the person's answer and is typed again.
void TestManager::aMessageWaitsOutAStartUpQuestion()
{
    Fixture f;
    const QString program = f.dir.filePath(QStringLiteral("agente.py"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(import os, sys, time
def out(s):
    sys.stdout.write(s)
    sys.stdout.flush()
out("\x1b[?2004h")
time.sleep(0.4)
out("\x1b[2J\x1b[HDo you trust the files in this folder?\r\n> No, exit\r\n  Yes, proceed\r\n")
asking = True
typed = b""
while True:
    data = os.read(0, 4096)
    if asking:
        if data.startswith(b"\r"):
            out("\r\nSAIU\r\n")
            time.sleep(60)
        if data == b"y":
            asking = False
            out("\x1b[2J\x1b[H> ")
        continue
    for byte in data.replace(b"\x1b[200~", b"").replace(b"\x1b[201~", b""):
        if byte == 13:
            out("\r\nRECEBIDO:" + typed.decode() + "\r\n")
            typed = b""
        else:
            typed += bytes([byte])
            out(chr(byte))
)");
    file.close();
    f.commandLine = QStringLiteral("stty raw -echo; exec python3 %1").arg(shellQuote(program));
    f.owner.onAsksFirst = [](const QString &screen) { return screen.contains(QStringLiteral("Do you trust")); };
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    QCoro::Task<bool> sending = f.manager.submit(QStringLiteral("oi depois da pergunta"), task.id);
    QTRY_VERIFY(screen(session).contains(QStringLiteral("Do you trust")));
    // The person takes a while to answer.
    QTest::qWait(1500);
    QVERIFY(f.manager.type(QStringLiteral("y"), task.id));
    QVERIFY(QCoro::waitFor(std::move(sending)));
    QTRY_VERIFY2(screen(session).contains(QStringLiteral("RECEBIDO:oi depois da pergunta")), qPrintable(screen(session)));
    QVERIFY2(!screen(session).contains(QStringLiteral("SAIU")), qPrintable(screen(session)));
}

void TestManager::endOfTheProgramIsReportedOnce()
{
    Fixture f;
    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    QTRY_VERIFY(!screen(session).trimmed().isEmpty());
    QVERIFY(f.manager.type(QStringLiteral("exit 7\r"), task.id));
    QTRY_COMPARE(f.terminated, QList<QUuid>{task.id});
    QVERIFY(!f.manager.isRunning(task.id));
    QCOMPARE(f.manager.existingView(task.id), session); // the screen stays readable
    QVERIFY(f.manager.tail(task.id, 3).has_value());
    QTest::qWait(100);
    QCOMPARE(f.terminated.size(), 1);
}

void TestManager::closeEndsTheWholeTree()
{
    Fixture f;
    f.commandLine = QStringLiteral("sleep 300 & sh -c 'trap \"\" HUP; sleep 301 & wait' & wait");
    auto sessions = std::make_shared<FakeSessionServer>();
    sessions->socketPrefix = QStringLiteral("/tmp/x-");
    f.manager.setSessions(sessions);
    QSignalSpy removed(&f.manager, &TerminalManager::viewRemoved);

    const TerminalTask task = f.task();
    TerminalSession *session = f.manager.view(task);
    const qint64 root = session->pid();
    QList<qint64> tree;
    QTRY_VERIFY((tree = ProcessTree::visitOrder(root, ProcessTree::children())).size() >= 4);
    ProcessGone watch(tree);
    f.manager.close(task.id);
    QCOMPARE(sessions->ended, QStringList{sessions->socket(task.id)});
    QCOMPARE(removed.count(), 1);
    QVERIFY(!f.manager.existingView(task.id));
    QVERIFY(!f.manager.isRunning(task.id));
    QVERIFY(!f.manager.lastOutput().contains(task.id));
    // Also the inner shell and its child, which ignore SIGHUP.
    for (qint64 pid : tree)
        QTRY_VERIFY2(watch.gone(pid), qPrintable(QStringLiteral("process %1 survived").arg(pid)));
    QTest::qWait(100);
    QVERIFY(f.terminated.isEmpty()); // a closed terminal reports nothing more
}

// A process that started a session of its own and lost its parent, stopped
// and deaf to the hang-up, still ends with its task's terminal; the task's
// next terminal, started at once, is not the closed one's and lives on.
void TestManager::closeEndsWhatLeftTheTreeButNotTheNextTerminal()
{
    Fixture f;
    const QString left = f.dir.filePath(QStringLiteral("left"));
    f.commandLine = QStringLiteral("(setsid sh -c 'trap \"\" HUP; echo $$ > %1; kill -STOP $$; exec sleep 600' &); "
                                   "exec sleep 601")
                        .arg(shellQuote(left));
    const TerminalTask task = f.task();
    f.manager.view(task);
    qint64 pid = 0;
    QTRY_VERIFY((pid = readFile(left).trimmed().toLongLong()) > 0);
    QTRY_VERIFY(readFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") T "));
    ProcessGone watch({pid});

    f.manager.close(task.id);
    const QString next = f.dir.filePath(QStringLiteral("next"));
    f.commandLine = QStringLiteral("echo $$ > %1; exec sleep 602").arg(shellQuote(next));
    TerminalSession *session = f.manager.view(task);
    QTRY_VERIFY2(watch.gone(pid), "the stopped process the agent left survived the close");
    QVERIFY(f.manager.waitForEndings());
    QTRY_VERIFY(readFile(next).trimmed().toLongLong() > 0);
    ProcessGone nextGone({readFile(next).trimmed().toLongLong()});
    QVERIFY(!nextGone.gone(readFile(next).trimmed().toLongLong()));
    QVERIFY(session->isRunning());
    QVERIFY(f.manager.isRunning(task.id));
}

// In a real session of varnel-pty where it gives the program a control
// group of its own, a process that left the program's session and tree and
// dropped the task's mark still ends when the app closes the task's
// terminal, found by the group, which outlives the session's server.
void TestManager::closeEndsWhatDroppedTheMarkInTheTasksGroup()
{
    const QString why = ControlGroups::unavailable();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    Fixture f;
    QVERIFY(QDir().mkpath(f.dir.filePath(QStringLiteral("home"))));
    const QString left = f.dir.filePath(QStringLiteral("left"));
    f.commandLine = QStringLiteral("(setsid env -u VARNEL_TASK sh -c 'trap \"\" HUP; echo $$ > %1; exec sleep 1000' "
                                   "</dev/null >/dev/null 2>&1 &); exec sleep 601")
                        .arg(shellQuote(left));
    auto sessions = std::make_shared<FakeSessionServer>();
    sessions->on = true;
    sessions->program = BuildPaths::ptyProgram();
    sessions->socketPrefix = f.dir.path() + QLatin1Char('/');
    f.manager.setSessions(sessions);
    const TerminalTask task = f.task();
    f.manager.view(task);
    qint64 pid = 0;
    QTRY_VERIFY((pid = readFile(left).trimmed().toLongLong()) > 0);
    QTRY_VERIFY(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath().endsWith(QStringLiteral("sleep")));
    QVERIFY(!ProcessTable::environmentHolds(pid, "VARNEL_TASK=" + task.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
    const QByteArray group = ProcessTable::controlGroup(pid);
    QVERIFY2(group.contains("/varnel-task-"), group.constData());
    ProcessGone watch({pid});

    f.manager.close(task.id);
    QVERIFY(f.manager.waitForEndings());
    QTRY_VERIFY2(watch.gone(pid), "the process that dropped the mark survived the close");
    QTRY_VERIFY(!QFileInfo::exists(ProcessTable::controlGroupFolder(group)));
}

void TestManager::stopAllEndsSessionsWithoutView()
{
    Fixture f;
    const QUuid orphan = QUuid::createUuid();
    auto sessions = std::make_shared<FakeSessionServer>();
    sessions->liveTasks = {orphan};
    const QStringList &ended = sessions->ended;
    f.manager.setSessions(sessions);
    const TerminalTask a = f.task();
    const TerminalTask b = f.task();
    f.manager.view(a);
    f.manager.view(b);
    f.manager.stopAll();
    QVERIFY(f.manager.taskIds().isEmpty());
    QCOMPARE(ended.size(), 3);
    QVERIFY(ended.contains(sessions->socket(a.id)));
    QVERIFY(ended.contains(sessions->socket(b.id)));
    QCOMPARE(ended.last(), sessions->socket(orphan));
}

void TestManager::startFailureIsShown()
{
    Fixture f;
    TerminalTask task = f.task();
    task.worktree = f.dir.filePath(QStringLiteral("apagada"));
    TerminalSession *session = f.manager.view(task);
    QVERIFY(session);
    QVERIFY(screen(session).contains(QStringLiteral("não existe mais")));
    QTRY_COMPARE(f.terminated, QList<QUuid>{task.id});
    QVERIFY(!f.manager.type(QStringLiteral("ls\r"), task.id));
}

void TestManager::colourScheme_data()
{
    QTest::addColumn<QVariant>("theme");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");
    QTest::newRow("absent") << QVariant() << false << true;
    QTest::newRow("dark") << QVariant("dark") << false << true;
    QTest::newRow("light") << QVariant("light") << true << false;
    QTest::newRow("unknown text, as the store reads it") << QVariant("sepia") << false << true;
    QTest::newRow("system, light desktop") << QVariant("system") << false << false;
    QTest::newRow("system, dark desktop") << QVariant("system") << true << true;
}

void TestManager::colourScheme()
{
    QFETCH(QVariant, theme);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    QSettings settings;
    if (theme.isValid())
        settings.setValue(QStringLiteral("varnel.theme"), theme);
    else
        settings.remove(QStringLiteral("varnel.theme"));
    FixedScheme desktop(systemDark);
    Fixture f;
    f.manager.setDesktopScheme(&desktop);
    QCOMPARE(f.manager.darkScheme(), dark);

    // The terminal items follow the scheme and the font size.
    TerminalViews views(&f.manager);
    const TerminalTask task = f.task();
    f.manager.view(task);
    TerminalItem *item = views.item(task.id);
    QVERIFY(item);
    QCOMPARE(item->darkPalette(), dark);
    QCOMPARE(item->backgroundColor().alpha(), 0);
    f.manager.setFontSize(15);
    QCOMPARE(item->fontPointSize(), 15.0);
    settings.remove(QStringLiteral("varnel.theme"));
    f.manager.applyAppearance();
    QVERIFY(item->darkPalette());
}

void TestManager::hostMovesTheOneTerminal()
{
    Fixture f;
    TerminalViews views(&f.manager);
    QQuickWindow window;
    window.resize(800, 600);
    auto makeHost = [&](QPointF at) {
        auto *host = new TerminalHost;
        host->setViews(&views);
        host->setWorktree(f.worktree);
        host->setPosition(at);
        host->setSize(QSizeF(400, 300));
        host->setParentItem(window.contentItem());
        return host;
    };
    TerminalHost *first = makeHost(QPointF(0, 0));
    TerminalHost *second = makeHost(QPointF(400, 0));
    auto *leftover = new QQuickItem(second);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const TerminalTask task = f.task();
    QVERIFY(!f.manager.existingView(task.id));
    first->setTaskId(task.id.toString());
    QVERIFY(f.manager.existingView(task.id)); // the host started the terminal
    QCOMPARE(f.launches, 1);
    QCOMPARE(f.lastPrompt, std::nullopt);
    TerminalItem *item = views.item(task.id);
    QCOMPARE(item->parentItem(), first);
    QCOMPARE(item->position(), QPointF(8, 6));
    QCOMPARE(item->size(), QSizeF(388, 290));
    QTRY_VERIFY(item->hasActiveFocus());

    second->setTaskId(task.id.toString());
    QCOMPARE(views.item(task.id), item); // the same item, moved
    QCOMPARE(item->parentItem(), second);
    QVERIFY(first->childItems().isEmpty());
    QCOMPARE(second->childItems(), QList<QQuickItem *>{item}); // leftovers removed
    QVERIFY(!leftover->parentItem());
    delete leftover;

    // Attaching again where it already is changes nothing.
    second->attach();
    QCOMPARE(item->parentItem(), second);
    first->attach();
    QCOMPARE(item->parentItem(), first);
    QCOMPARE(f.launches, 1);

    // Closing the terminal takes the item away.
    QPointer<TerminalItem> watch(item);
    f.manager.close(task.id);
    QTRY_VERIFY(!watch);
    QVERIFY(first->childItems().isEmpty());
}

void TestManager::hostFromQml()
{
    // The screens place a host in QML; it attaches once it is complete.
    Fixture f;
    TerminalManager &shared = TerminalManager::shared();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), f.dir.path());
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    shared.setApplicationEnvironment(env);
    shared.setToolFolder(f.tools);
    TerminalViews::shared(); // the shared views follow the shared manager
    const QUuid id = QUuid::createUuid();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(import QtQuick
        import Varnel.Terminal
        TerminalHost { width: 300; height: 200; taskId: "%1"; worktree: "%2" })")
                          .arg(id.toString(QUuid::WithoutBraces), f.worktree)
                          .toUtf8(),
                      QUrl());
    QScopedPointer<QObject> host(component.create());
    QVERIFY2(host, qPrintable(component.errorString()));
    QVERIFY(shared.existingView(id));
    TerminalItem *item = TerminalViews::shared().item(id);
    QCOMPARE(item->parentItem(), qobject_cast<QQuickItem *>(host.get()));
    QCOMPARE(item->size(), QSizeF(288, 190));
    host.reset();
    QVERIFY(item); // the terminal outlives the screen that showed it
    QCOMPARE(item->parentItem(), nullptr);
    shared.close(id);
}

QTEST_MAIN(TestManager)
#include "tst_manager.moc"
