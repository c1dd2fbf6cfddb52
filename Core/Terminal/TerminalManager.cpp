#include "Terminal/TerminalManager.h"

#include "Terminal/ProcessEnding.h"
#include "Terminal/ProcessTree.h"
#include "Terminal/TerminalEngine.h"
#include "Model/Appearance.h"
#include "Foundation/IdText.h"
#include "Foundation/ShellQuote.h"
#include "Terminal/TerminalEnvironment.h"
#include "Terminal/TerminalSession.h"
#include "Terminal/PtyProcess.h"

#include "Foundation/ProcessRunner.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

constexpr int terminalRows = 32;    // 520 points high at the start, refitted by the view
constexpr int terminalColumns = 110; // 900 points wide
constexpr int tailRows = 400;
// How long a program may take to show its input line after it started, and
// after its first question was answered. The second is long: a message is
// waiting then, and an agent that starts its session after the answer can
// take many seconds on a busy machine; giving up too soon loses the message.
constexpr qint64 kStartUpMs = 15000;
constexpr qint64 kBackAfterAnswerMs = 60000;
// How many times a message cut short by a start-up question is typed again.
constexpr int kTypingAttempts = 3;
// How long a message waits for a program to come to the front again. While
// the launch line's login files run, the front passes between their
// commands and the launch shell itself many times a second, and on a busy
// machine those files can outlast the start-up wait.
constexpr qint64 kFrontWaitMs = 3000;

} // namespace

QString TerminalManager::keyName(Key key)
{
    switch (key) {
    case Key::Up: return QStringLiteral("up");
    case Key::Down: return QStringLiteral("down");
    case Key::Enter: return QStringLiteral("enter");
    case Key::Escape: return QStringLiteral("escape");
    }
    return {};
}

std::optional<TerminalManager::Key> TerminalManager::keyFromName(const QString &name)
{
    for (Key key : {Key::Up, Key::Down, Key::Enter, Key::Escape}) {
        if (keyName(key) == name)
            return key;
    }
    return std::nullopt;
}

TerminalManager::TerminalManager(QObject *parent)
    : QObject(parent)
{
    bool ok = false;
    const double size = QSettings().value(QStringLiteral("varnel.terminal.font")).toDouble(&ok);
    if (ok && size > 0)
        m_fontSize = size;
    // Endings wait out their grace on these threads, never on the GUI's.
    m_endings.setMaxThreadCount(4);
}

TerminalManager::~TerminalManager()
{
    // Terminals end with the application; sessions of varnel-pty live on.
    endDirectTerminals();
    for (TerminalSession *session : std::as_const(m_views)) {
        disconnect(session, nullptr, this, nullptr);
        delete session;
    }
}

TerminalManager &TerminalManager::shared()
{
    static auto *instance = new TerminalManager;
    return *instance;
}

bool TerminalManager::sessionsUsable() const
{
    return m_sessions && m_sessions->usable() && !m_sessions->binary().isEmpty();
}

QString TerminalManager::socketFor(const QUuid &id) const
{
    return m_sessions ? m_sessions->socket(id) : QString();
}

bool TerminalManager::asksFirst(const QUuid &id) const
{
    return m_owner && m_owner->asksFirst(tail(id, 40).value_or(QString()));
}

TerminalSession *TerminalManager::view(const TerminalTask &task, std::optional<QString> prompt)
{
    if (TerminalSession *existing = m_views.value(task.id))
        return existing;

    auto *session = new TerminalSession(terminalRows, terminalColumns);
    const QUuid id = task.id;
    connect(session, &TerminalSession::outputArrived, this, [this, id] {
        m_lastOutput.insert(id, QDateTime::currentDateTimeUtc());
    });
    connect(session, &TerminalSession::finished, this, [this, id] {
        if (m_owner)
            m_owner->terminated(id);
    });

    // A live session is joined as it is: no command line, no launch variables.
    const bool withSessions = sessionsUsable();
    const QString socket = withSessions ? socketFor(id) : QString();
    const bool reattach = withSessions && m_sessions->answers(socket);
    Launch launch;
    if (!reattach && m_owner)
        launch = m_owner->launchFor(task, prompt);

    const TerminalEnvironment env = TerminalEnvironment::build(m_appEnvironment, launch.environment, m_toolFolder);
    QStringList shellArgs{QStringLiteral("-il")};
    if (launch.commandLine) {
        // The tool folder goes first again after the login files ran, and the
        // application's own search path comes last, so a program found there
        // (a launcher's PATH the start-up files never add) is found by the
        // launch too; when the agent exits the terminal keeps a usable shell.
        const QString appPath = m_appEnvironment.value(QStringLiteral("PATH"));
        QString wrapper;
        if (!m_toolFolder.isEmpty() || !appPath.isEmpty()) {
            wrapper = QStringLiteral("export PATH=");
            if (!m_toolFolder.isEmpty())
                wrapper += shellQuote(m_toolFolder) + QLatin1Char(':');
            wrapper += QStringLiteral("\"$PATH\"");
            if (!appPath.isEmpty())
                wrapper += QLatin1Char(':') + shellQuote(appPath);
            wrapper += QStringLiteral("; ");
        }
        wrapper += *launch.commandLine + QStringLiteral("; exec ") + shellQuote(env.shell) + QStringLiteral(" -il");
        shellArgs << QStringLiteral("-c") << wrapper;
    }

    m_views.insert(id, session);
    m_openedAt.insert(id, QDateTime::currentDateTimeUtc());
    m_shellOf.insert(id, env.shell);
    if (withSessions)
        m_socketOf.insert(id, socket);
    else
        m_socketOf.remove(id);

    QString program = env.shell;
    QStringList arguments = shellArgs;
    if (withSessions) {
        program = m_sessions->binary();
        arguments = QStringList{QStringLiteral("open"), socket, QStringLiteral("--home"), m_dataRoot, QStringLiteral("--"),
                                env.shell}
            + shellArgs;
    }
    waitPastEnding(id);
    QString error;
    if (!session->start(program, arguments, env.entries, task.worktree, &error)) {
        // Nothing runs: say so in the terminal and report it as ended.
        session->engine()->feed(QStringLiteral("\r\n%1\r\n").arg(error).toUtf8());
        QMetaObject::invokeMethod(
            this, [this, id, session] {
                if (m_views.value(id) == session && m_owner)
                    m_owner->terminated(id);
            },
            Qt::QueuedConnection);
    }

    if (reattach) {
        m_reattached.insert(id);
    } else {
        m_reattached.remove(id);
        if (m_owner)
            m_owner->launched(id);
    }
    Q_EMIT viewCreated(id);
    return session;
}

bool TerminalManager::isRunning(const QUuid &id) const
{
    return m_views.contains(id) && !m_dead.contains(id);
}

QCoro::Task<TerminalFront::Holder> TerminalManager::front(QUuid id)
{
    QCoro::Task<Front> looking = lookAtFront(id);
    const Front seen = co_await std::move(looking);
    co_return seen.holder;
}

QCoro::Task<TerminalManager::Front> TerminalManager::lookAtFront(QUuid id)
{
    TerminalSession *session = m_views.value(id);
    if (!session || m_dead.contains(id))
        co_return Front{};
    const QSet<QString> shells = TerminalFront::shellNames(m_shellOf.value(id));
    // A session's terminal is its server's: the server says which group is
    // in front. A terminal of our own is asked directly.
    const QString socket = m_socketOf.value(id);
    if (!socket.isEmpty()) {
        // The worker shares the server: it outlives the call even when
        // another is installed meanwhile.
        const std::shared_ptr<const SessionServer> sessions = m_sessions;
        if (!sessions)
            co_return Front{};
        auto look = [sessions, socket, shells] {
            const std::optional<qint64> group = sessions->foreground(socket);
            return group ? Front{TerminalFront::holder(*group, shells), *group} : Front{};
        };
        const Front seen = co_await QtConcurrent::run(ProcessRunner::pool(), std::move(look));
        co_return seen;
    }
    const qint64 group = session->process() ? session->process()->foregroundGroup() : 0;
    auto look = [group, shells] { return Front{TerminalFront::holder(group, shells), group}; };
    const Front seen = co_await QtConcurrent::run(ProcessRunner::pool(), std::move(look));
    co_return seen;
}

bool TerminalManager::type(const QString &text, const QUuid &id)
{
    TerminalSession *session = m_views.value(id);
    if (!session || m_dead.contains(id))
        return false;
    session->engine()->sendText(text);
    return true;
}

namespace {

// The end of a one-line message as a program echoes it on its prompt line
// (what the terminal types of it: no control characters); empty for a
// message of several lines, which agents show as a pasted block instead.
QString echoOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1Char('\n')) || trimmed.contains(QLatin1Char('\r')))
        return {};
    QString plain;
    for (const QChar c : trimmed) {
        if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            plain += c;
    }
    return plain.right(12).trimmed();
}

// Whether the screen shows the text, also across a wrapped line.
bool showsText(const TerminalEngine &engine, const QString &text)
{
    QString joined;
    for (const QString &row : engine.screenText())
        joined += row;
    return joined.contains(text);
}

} // namespace

QCoro::Task<bool> TerminalManager::untilReady(QUuid id)
{
    // A program reads a message only once its own input line is up, which it
    // shows by asking for bracketed pastes. Typed while it starts, a message
    // is taken in by the start-up and comes back on its input line unsent;
    // typed while it asks whether its folder can be trusted, the message is
    // lost and its Enter picks the highlighted answer. So the message waits
    // for the start-up (a terminal opened moments ago, a few seconds at most)
    // and for the person's answer to the question (however long it takes),
    // and is typed once the program's input line is back. A program that
    // leaves instead of coming back (the folder was not trusted) gets nothing.
    QPointer<TerminalManager> self(this);
    bool asked = false;
    QElapsedTimer answered;
    for (;;) {
        TerminalSession *session = self ? self->m_views.value(id) : nullptr;
        if (!session || self->m_dead.contains(id))
            co_return false;
        TerminalEngine *engine = session->engine();
        const bool asking = self->asksFirst(id);
        if (asking) {
            asked = true;
            answered.invalidate();
        } else {
            const bool inputLine = engine->bracketedPaste();
            if (asked) {
                if (inputLine)
                    co_return true;
                if (!answered.isValid())
                    answered.start();
                else if (answered.elapsed() >= kBackAfterAnswerMs)
                    co_return false;
            } else {
                const QDateTime opened = self->m_openedAt.value(id);
                const bool starting = !self->m_reattached.contains(id) && opened.isValid()
                    && opened.msecsTo(QDateTime::currentDateTimeUtc()) < kStartUpMs;
                if (inputLine || !starting)
                    co_return true;
            }
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
}

QCoro::Task<bool> TerminalManager::submit(QString text, QUuid id)
{
    QPointer<TerminalManager> self(this);
    // A program may turn on its input line before it asks whether its folder
    // can be trusted: a message typed in that moment lands in the question,
    // which drops the text, and its Enter would pick the question's
    // highlighted answer (which may quit). So a message whose text the
    // program never showed, cut short by such a question, waits for the
    // answer and is typed again; its Enter is never sent into the question.
    for (int attempt = 0; attempt < kTypingAttempts; ++attempt) {
        if (!self)
            co_return false;
        TerminalSession *session = m_views.value(id);
        if (!session || m_dead.contains(id))
            co_return false;
        if (!co_await untilReady(id) || !self)
            co_return false;
        // Once the program has exited the terminal is a login shell, and a
        // message typed there runs as command lines: it is typed only while
        // a program, not a shell, reads the keyboard.
        // A shell seen in front for a moment (between two commands of the
        // login files) is looked at again; one that stays there is one.
        QElapsedTimer looked;
        looked.start();
        Front before;
        for (;;) {
            QCoro::Task<Front> looking = lookAtFront(id);
            before = co_await std::move(looking);
            if (!self)
                co_return false;
            if (before.holder == TerminalFront::Holder::program)
                break;
            if (looked.elapsed() >= kFrontWaitMs || !m_views.contains(id) || m_dead.contains(id))
                co_return false;
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
            if (!self)
                co_return false;
        }
        session = m_views.value(id);
        if (!session || m_dead.contains(id))
            co_return false;
        QCoro::Task<Typed> typing = typeText(text, id, session->engine());
        const Typed typed = co_await std::move(typing);
        if (!self || typed == Typed::lost)
            co_return false;
        if (typed == Typed::shown) {
            // The program seen in front may have been a short one the shell
            // ran (a person's command in the shell the terminal fell back
            // to): once it ends, the text typed meanwhile is the shell's
            // next command line, and the Enter would run it. So the Enter
            // goes only while the same program still holds the terminal;
            // otherwise it is never sent, and a shell in front has its line
            // cleared (Ctrl+U: the terminal's own kill key, and the shells'
            // line editors do the same) so no later Enter runs it either.
            QCoro::Task<Front> lookingAgain = lookAtFront(id);
            const Front after = co_await std::move(lookingAgain);
            if (!self)
                co_return false;
            if (after.holder != TerminalFront::Holder::program || after.group != before.group) {
                if (after.holder == TerminalFront::Holder::shell)
                    type(QStringLiteral("\x15"), id);
                co_return false;
            }
            co_return type(QStringLiteral("\r"), id);
        }
    }
    co_return false;
}

QCoro::Task<TerminalManager::Typed> TerminalManager::typeText(QString text, QUuid id, QPointer<TerminalEngine> engine)
{
    // A message, not keys: its line breaks and control characters must not
    // act in the program before the one Enter the caller sends.
    // The program must have taken the text in before the Enter arrives: a
    // busy agent that reads both at once takes them as one paste with a line
    // break in it, and the message then sits unsent on its prompt line. So
    // the Enter waits until the program has answered the text on screen
    // (the text itself shown, or for a pasted block any change), then for a
    // short quiet; never less than the old pause, never more than a few
    // seconds.
    const QString shown = echoOf(text);
    auto changedAt = std::make_shared<QElapsedTimer>();
    const QMetaObject::Connection watch =
        connect(engine, &TerminalEngine::screenChanged, this, [changedAt](int, int) { changedAt->start(); });
    engine->typeMessage(text);
    QPointer<TerminalManager> self(this);
    QElapsedTimer since;
    since.start();
    Typed result = Typed::shown;
    for (;;) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        if (!self || !engine) {
            result = Typed::lost;
            break;
        }
        const bool answered = shown.isEmpty() ? changedAt->isValid() : showsText(*engine, shown);
        if (!answered && asksFirst(id)) {
            result = Typed::asked;
            break;
        }
        if (since.elapsed() >= 3000)
            break;
        if (answered && since.elapsed() >= 350 && changedAt->isValid() && changedAt->elapsed() >= 100)
            break;
    }
    if (self)
        disconnect(watch);
    co_return result;
}

void TerminalManager::press(Key key, const QUuid &id)
{
    TerminalSession *session = m_views.value(id);
    if (!session || m_dead.contains(id))
        return;
    // Through the terminal's keyboard, so the cursor keys follow the
    // program's cursor-key mode.
    TerminalEngine::Key engineKey = TerminalEngine::Key::Enter;
    switch (key) {
    case Key::Up: engineKey = TerminalEngine::Key::Up; break;
    case Key::Down: engineKey = TerminalEngine::Key::Down; break;
    case Key::Enter: engineKey = TerminalEngine::Key::Enter; break;
    case Key::Escape: engineKey = TerminalEngine::Key::Escape; break;
    }
    session->engine()->sendKey(engineKey);
}

std::optional<QString> TerminalManager::tail(const QUuid &id, int lines) const
{
    const TerminalSession *session = m_views.value(id);
    if (!session || lines < 1)
        return std::nullopt;
    const TerminalEngine *engine = session->engine();
    return engine->screenTail(lines, std::min(engine->rows(), tailRows) - 1);
}

void TerminalManager::markDead(const QUuid &id)
{
    if (m_views.contains(id))
        m_dead.insert(id);
}

void TerminalManager::removeView(const QUuid &id)
{
    TerminalSession *session = m_views.take(id);
    m_dead.remove(id);
    m_socketOf.remove(id);
    m_shellOf.remove(id);
    if (!session)
        return;
    // The view is gone: its end is no longer reported.
    disconnect(session, nullptr, this, nullptr);
    Q_EMIT viewRemoved(id);
    session->deleteLater();
}

ProcessEnding::Marks TerminalManager::marksOf(const QUuid &id) const
{
    // Taken before anything ends: a process of a terminal started for the
    // task from now on is not one of these.
    ProcessEnding::Marks marks;
    marks.asked = ProcessTable::ticksNow();
    // Every launch gives the task's terminal this variable, and everything
    // started in it inherits it, also what left its session and tree.
    marks.environment = QByteArrayLiteral("VARNEL_TASK=") + IdText::of(id).toUtf8();
    // The session server runs the task's program in a control group of its
    // own where it can: what is left in it once the server is gone (the
    // program ended, a process that dropped the variable stayed) ends too.
    marks.group = ProcessEnding::taskGroupPrefix(IdText::of(id));
    // The terminal's own process only while it is this terminal's child:
    // once collected its pid may be anyone's.
    const TerminalSession *session = m_views.value(id);
    if (session && session->isRunning() && session->pid() > 0)
        marks.root = session->pid();
    return marks;
}

void TerminalManager::waitPastEnding(const QUuid &id)
{
    // An ending counts what started in the tick it was asked in as already
    // running: the task's next terminal starts in a later tick, so it is
    // never taken for the closed one's. At most one clock tick (10 ms).
    const auto asked = m_endingAsked.constFind(id);
    if (asked == m_endingAsked.cend())
        return;
    while (ProcessTable::ticksNow() <= *asked)
        QThread::usleep(1000);
    m_endingAsked.erase(asked);
}

void TerminalManager::endProcesses(const QUuid &id, const ProcessEnding::Marks &marks)
{
    m_endingAsked.insert(id, marks.asked);
    m_endings.start([marks] { ProcessEnding::endAll(marks); });
}

void TerminalManager::close(const QUuid &id)
{
    const ProcessEnding::Marks marks = marksOf(id);
    if (m_sessions)
        m_sessions->end(m_sessions->socket(id));
    m_reattached.remove(id);
    if (TerminalSession *session = m_views.value(id))
        session->terminate();
    removeView(id);
    m_lastOutput.remove(id);
    // The agent may have left its session and its tree, or be stopped: the
    // session's own end does not reach those.
    endProcesses(id, marks);
}

void TerminalManager::endDirectTerminals(int timeoutMs)
{
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        if (!m_socketOf.contains(it.key()))
            endProcesses(it.key(), marksOf(it.key()));
    }
    waitForEndings(timeoutMs);
}

bool TerminalManager::waitForEndings(int timeoutMs)
{
    return m_endings.waitForDone(timeoutMs);
}

void TerminalManager::forget(const QUuid &id)
{
    // With a session this ends only the attached client; the agent lives on.
    if (TerminalSession *session = m_views.value(id))
        session->terminate();
    removeView(id);
}

TerminalSession *TerminalManager::reopen(const TerminalTask &task)
{
    if (sessionsUsable() && m_sessions->answers(socketFor(task.id)))
        forget(task.id);
    else
        close(task.id);
    return view(task);
}

void TerminalManager::stopAll()
{
    const QList<QUuid> ids = m_views.keys();
    for (const QUuid &id : ids)
        close(id);
    if (m_sessions) {
        const QList<QUuid> live = m_sessions->liveIds();
        for (const QUuid &id : live) {
            const ProcessEnding::Marks marks = marksOf(id);
            m_sessions->end(m_sessions->socket(id));
            endProcesses(id, marks);
        }
    }
}

void TerminalManager::setFontSize(qreal size)
{
    if (size <= 0 || qFuzzyCompare(size, m_fontSize))
        return;
    m_fontSize = size;
    Q_EMIT fontSizeChanged();
}

bool TerminalManager::darkScheme() const
{
    // The store writes the key before it asks for a restyle; the same rule
    // as the views' colours turns it into dark or light.
    const AppTheme theme = Appearance::themeFromSetting(QSettings().value(QStringLiteral("varnel.theme")));
    if (theme != AppTheme::system)
        return Appearance::isDark(theme, true);
    if (m_desktopScheme)
        return m_desktopScheme->isDark();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return true;
}

void TerminalManager::applyAppearance()
{
    Q_EMIT appearanceChanged();
}

void TerminalManager::killTree(qint64 pid)
{
    ProcessTree::kill(pid);
}
