// The agents' browser commands over a fake page and a real store: who may
// drive which task's page, every subcommand's replies (failures included),
// the activity line, bounded script calls, and the person's consent before
// a page an agent drives goes anywhere the agent may not open alone (open,
// a link, a redirect, a new window), with the browse question's answers.

#include "store/StoreTestEnv.h"

#include "Browser/BrowserCommands.h"
#include "Browser/Browsers.h"
#include "Browser/BrowserTab.h"
#include "BrowserTools/A11yAudit.h"
#include "Store/AppSettings.h"
#include "Store/StoreServices.h"
#include "support/FakeBrowserPage.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Shown when a reply differs.
char *toString(const CommandReply &reply)
{
    // QCOMPARE finds this overload by the argument's type, so it stays outside the unnamed
    // namespace below. QTest::toString() allocates the text and QCOMPARE frees it after printing.
    return QTest::toString(QString("{%1, \"%2\"}").arg(reply.ok ? "true" : "false", reply.text));
}

namespace {

// The store's browsers, as the app binds them: archiving and the browse
// answer reach the task browser.
class StoreBrowsers final : public TaskBrowsers
{
public:
    // Not owned. init() sets it after building Browsers, and cleanup() uninstalls this object from
    // the store before that Browsers goes away.
    Browsers *browsers = nullptr;
    // No preview runs in these tests, so there is nothing to stop.
    void stopPreview(QUuid) override {}
    void closeBrowserTask(QUuid task) override { browsers->closeBrowserTask(task); }
    bool answerBrowse(const Decision &decision, bool approve, bool always) override
    {
        return browsers->answerBrowse(decision, approve, always);
    }
};

// Where runInto() leaves a command's result. A test can check done while the command is still
// waiting for a load or for the person.
struct Reply
{
    bool done = false;
    CommandReply reply;
};

// Args and caller are taken by value so that they live in the coroutine's frame across the
// co_await. Commands and out are not copied, so both have to outlive the command.
QCoro::Task<void> runInto(BrowserCommands &commands, QJsonObject args, std::optional<TaskItem> caller, Reply *out)
{
    out->reply = co_await commands.run(std::move(args), std::move(caller));
    // Set last, so whoever sees done can already read the reply.
    out->done = true;
}

// Leaves "task" out when none is given, and the command then acts on the caller's own task. With
// "aaaa1111" there, the command looks for the task whose id starts that way.
QJsonObject request(const QString &sub, const QStringList &words = {}, const QString &task = QString())
{
    QJsonObject args{{"sub", sub}, {"args", QJsonArray::fromStringList(words)}};
    if (!task.isEmpty())
        args.insert("task", task);
    return args;
}

// A script call that succeeded and returned v. Success with std::nullopt in place of the value, as
// some tests return, means the script ran and found nothing.
PageScriptResult value(const QJsonValue &v)
{
    return PageScriptResult{true, v, QString()};
}

} // namespace

// Each test gets a new engine, store and Browsers from init(). Commands run as coroutines on the
// test's thread, so nothing they wait for happens until a test lets the event loop run, through
// run(), QTRY_* or qWait().
class CommandsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    // Stands before the store and the browsers because members are destroyed in reverse order.
    // cleanup() follows the same order by hand after every test.
    std::unique_ptr<FakeBrowserEngine> engine;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<Browsers> browsers;
    StoreBrowsers storeBrowsers;
    QList<std::pair<QString, QJsonObject>> sent;
    // These four are copies from init(). A later store->update() does not reach them, so tests
    // read the current state through store->task(), and commands called with an old copy must look
    // the task up again.
    TaskItem agent;
    TaskItem other;
    TaskItem maestro;
    TaskItem crew;
    // Lines shown for the agent's task, in order. Removing the line adds no entry, so tests check
    // the store itself to see that it is gone.
    QStringList activity;

    BrowserCommands &commands() { return browsers->commands(); }

    // Starts a command and runs the event loop until it ends. Fit for commands that need nothing
    // more from the test; those that wait for an answer or a load the test must finish use
    // runInto() directly.
    CommandReply run(const QJsonObject &args, std::optional<TaskItem> caller, int timeoutMs = 5000)
    {
        Reply out;
        runInto(commands(), args, std::move(caller), &out);
        // On failure the macro leaves with a plain "return;", which would not compile in a
        // function that returns a reply. The lambda gives it a void function to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(out.done, timeoutMs); }();
        return out.reply;
    }

    FakeBrowserPage *page(const TaskItem &task) const { return engine->pageOf(task.id); }
    // existingTab() doesn't create one, so a null here proves that no command touched the task's
    // browser.
    BrowserTab *tab(const TaskItem &task) const { return browsers->manager().existingTab(task.id); }

    // Keeps just the browse questions, in the store's order. Tests count them to tell "asked once"
    // from "asked again" and "not asked".
    QList<Decision> browseQuestions() const
    {
        QList<Decision> found;
        for (const Decision &d : store->live().decisions()) {
            if (d.kind == Decision::Kind::browse)
                found.append(d);
        }
        return found;
    }

    // Fixed ids let the tests choose which prefixes collide; without one, the task keeps the id
    // from makeTask(). The worktree is a real folder, since the shots are written into it.
    TaskItem addTask(const QString &name, const QUuid &project, const QString &id = QString())
    {
        TaskItem t = StoreTest::makeTask(project, name, TaskStatus::running);
        if (!id.isEmpty())
            t.id = QUuid::fromString(id);
        t.worktree = scratch.filePath(name);
        QDir().mkpath(t.worktree);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before init() builds the first store.
        StoreTest::isolateProcess();
        QVERIFY(scratch.isValid());
    }

    void init()
    {
        StoreTest::resetCase();
        engine = std::make_unique<FakeBrowserEngine>();
        // Every load ends at once: well, or on a host that does not exist.
        engine->onLoad = [](FakeBrowserPage *p, const QUrl &url) {
            // The host decides the outcome: "nada.localhost" fails with -105, while any host that
            // doesn't begin with "nada" ends at once under the title "Loja". A path such as /nada
            // doesn't count.
            if (url.host().startsWith("nada"))
                p->failWith(-105);
            else
                p->finishAt(url, "Loja");
        };
        store = std::make_unique<AppStore>();
        const Project project = StoreTest::makeProject("loja");
        // Shares its first four characters with the next task and differs at the fifth: "aaaa" is
        // ambiguous, "aaaa1" and "aaaa2" are not.
        agent = addTask("agente", project.id, "{aaaa1111-0000-4000-8000-000000000001}");
        other = addTask("outra", project.id, "{aaaa2222-0000-4000-8000-000000000002}");
        maestro = addTask("maestro", project.id, "{bbbb0000-0000-4000-8000-000000000003}");
        maestro.maestroFlag = true;
        crew = addTask("equipe", project.id, "{cccc0000-0000-4000-8000-000000000004}");
        // This link alone makes the task part of the Maestro's crew; agent and other are in the
        // same project but not in the crew.
        crew.parentID = maestro.id;
        store->catalog().setProjects({project});
        store->setTasks({agent, other, maestro, crew});
        // Acting alone is tested on its own.
        store->settings().setTeamActsAlone(false);
        sent.clear();
        // Stands in for the rest of the app's commands: it records what it receives and answers
        // "ok" without suspending.
        browsers = std::make_unique<Browsers>(*store, [this](QString command, QJsonObject args) -> QCoro::Task<CommandReply> {
            sent.append({command, args});
            co_return CommandReply{true, "ok"};
        });
        // Short waits keep the tests quick. The load wait stays well above the pauses, so a test
        // can tell a command that waits for a load from one that merely pauses.
        commands().loadWaitMs = 2000;
        commands().openPauseMs = 10;
        commands().actionPauseMs = 10;
        storeBrowsers.browsers = browsers.get();
        // From here, archiving a task and answering a browse question go from the store through
        // storeBrowsers to the Browsers built above.
        store->services().browsers.install(&storeBrowsers);
        activity.clear();
        // Records the agent's line alone; a change in another task's activity while the agent has
        // a line would add that line again.
        connect(store.get(), &AppStore::activityChanged, this, [this] {
            if (store->live().activity().contains(agent.id))
                activity.append(store->live().activity().value(agent.id));
        });
    }

    void cleanup()
    {
        // The order matters: the store must let go of storeBrowsers before the Browsers it points
        // to is destroyed, and Browsers works on a reference to the store, so it goes before the
        // store does.
        store->services().browsers.install(nullptr);
        browsers.reset();
        store.reset();
        engine.reset();
    }

    // ---- Who drives which page ----

    void withoutACallerNothingIsDriven()
    {
        const QString refused = "Rode dentro de um terminal do Varnel.";
        QCOMPARE(run(request("status"), std::nullopt), (CommandReply{false, refused}));
        // Naming a task by a valid prefix does not make up for the missing caller.
        QCOMPARE(run(request("open", {"localhost:3000"}, "aaaa1111"), std::nullopt), (CommandReply{false, refused}));
        QVERIFY(engine->pages.isEmpty());
    }

    void theTaskIsNamedByAnUnambiguousPrefix()
    {
        QCOMPARE(run(request("status", {}, "aaaa"), agent),
                 (CommandReply{false, "O id \"aaaa\" serve pra mais de uma tarefa. Use mais letras (veja: varnel tasks)."}));
        QCOMPARE(run(request("status", {}, "ffff"), agent),
                 (CommandReply{false, "Não achei a tarefa \"ffff\". Veja os ids com: varnel tasks"}));
        // Prefixes match in any letter case, and five characters are enough to leave the other
        // task out.
        QCOMPARE(run(request("status", {}, "AAAA1"), agent), (CommandReply{true, "(nada aberto)"}));
        // An archived task is not found; its prefix then is no longer shared.
        store->update(other.id, [](TaskItem &t) { t.archived = true; });
        QCOMPARE(run(request("status", {}, "aaaa2"), agent),
                 (CommandReply{false, "Não achei a tarefa \"aaaa2\". Veja os ids com: varnel tasks"}));
        QCOMPARE(run(request("status", {}, "aaaa"), agent), (CommandReply{true, "(nada aberto)"}));
    }

    void anotherProjectsTaskReadsAsUnknown()
    {
        const Project elsewhere = StoreTest::makeProject("banco");
        const TaskItem hidden = addTask("alheia", elsewhere.id, "{dddd0000-0000-4000-8000-000000000005}");
        // Has the same first eight characters as agent. If the search covered all projects,
        // "aaaa1" would match both and be refused as ambiguous.
        const TaskItem twin = addTask("gemea", elsewhere.id, "{aaaa1111-0000-4000-8000-000000000009}");
        store->catalog().setProjects({store->catalog().projects().first(), elsewhere});
        store->setTasks(store->tasks() + QList<TaskItem>{hidden, twin});
        // The same answer as for an id nobody has, from an agent and from a
        // Maestro; and another project's ids never make a prefix ambiguous.
        QCOMPARE(run(request("status", {}, "dddd"), agent),
                 (CommandReply{false, "Não achei a tarefa \"dddd\". Veja os ids com: varnel tasks"}));
        QCOMPARE(run(request("status", {}, "dddd"), maestro),
                 (CommandReply{false, "Não achei a tarefa \"dddd\". Veja os ids com: varnel tasks"}));
        QCOMPARE(run(request("status", {}, "aaaa1"), agent), (CommandReply{true, "(nada aberto)"}));
        QVERIFY(!tab(hidden));
    }

    void eachAgentDrivesItsOwnPageAndAMaestroItsCrews()
    {
        const CommandReply refused{false, "Cada agente usa o navegador da própria tarefa."};
        // Three refusals: a task of the same project, a crew member reaching up to its Maestro,
        // and a Maestro reaching a task outside its crew. None may create a page on the way.
        QCOMPARE(run(request("status", {}, "aaaa2"), agent), refused);
        QCOMPARE(run(request("status", {}, "bbbb"), crew), refused);
        QCOMPARE(run(request("status", {}, "aaaa1"), maestro), refused);
        QVERIFY(engine->pages.isEmpty());
        QCOMPARE(run(request("status", {}, "cccc"), maestro).ok, true);
        QVERIFY(tab(crew));
        // Driving the crew's page must not open one for the Maestro as well.
        QVERIFY(!tab(maestro));
        QCOMPARE(run(request("status"), maestro).ok, true);
        QVERIFY(tab(maestro));
    }

    void aDemoTaskHasNoBrowser()
    {
        // Changes the store's task and not the copy passed as caller, so the refusal shows that
        // the command reads the store.
        store->update(agent.id, [](TaskItem &t) { t.demo = true; });
        QCOMPARE(run(request("status"), agent), (CommandReply{false, "Na demonstração não tem navegador de verdade."}));
    }

    void everySubcommandParksADrivenPage()
    {
        // Even a word that is no subcommand goes through the whole cycle: the page is woken, the
        // command runs, and the page is parked again.
        QCOMPARE(run(request("help"), agent), (CommandReply{false, "Subcomando desconhecido: help. Veja: varnel browser help"}));
        // Driven while the command ran; what it leaves stays the agent's.
        QVERIFY(page(agent)->idles.contains(false));
        QVERIFY(!tab(agent)->agentDriving());
        // Driving ends with the command but confinement doesn't, so links the page follows later
        // still need consent until the person takes the page over.
        QVERIFY(tab(agent)->confined());
        QCOMPARE(page(agent)->parks, 1);
        // With no "sub" at all, the command answers as status does.
        QCOMPARE(run(QJsonObject{}, agent), (CommandReply{true, "(nada aberto)"}));
    }

    void withoutAnEngineTheCommandSaysSo()
    {
        // Browsers was never handed the engine, so it has to notice on its own, at the time of the
        // command, that there is none.
        engine.reset();
        QCOMPARE(run(request("status"), agent),
                 (CommandReply{false, "O navegador das tarefas não está disponível nesta versão do Varnel."}));
    }

    // ---- Navigating ----

    void openLoadsALocalSiteAndSaysWhatItShows()
    {
        // Another task's line, set first to show that clearing the agent's line at the end removes
        // that one alone.
        store->live().editActivity([&](IdTextMap &m) { m.insert(other.id, "Rodando testes"); });
        const CommandReply reply = run(request("OPEN", {"localhost:3000/carrinho"}), agent);
        // The reply is the address the page ended at, a dash and its title.
        QCOMPARE(reply, (CommandReply{true, "http://localhost:3000/carrinho \u2014 Loja"}));
        QCOMPARE(page(agent)->loads, QList<QUrl>{QUrl("http://localhost:3000/carrinho")});
        QCOMPARE(activity, QStringList{"Navegador: abrindo localhost:3000/carrinho"});
        // The line was recorded while the command ran and must be gone once it ends, or the task
        // would look busy.
        QVERIFY(!store->live().activity().contains(agent.id));
        QCOMPARE(store->live().activity().value(other.id), QString("Rodando testes"));

        // A path goes to the site the page shows.
        QCOMPARE(run(request("goto", {"/checkout"}), agent).text, QString("http://localhost:3000/checkout \u2014 Loja"));
        // A lone word is read against the page shown, so it becomes a path on localhost. The load
        // then succeeds, because onLoad fails by host.
        QCOMPARE(run(request("open", {"nada"}), agent).ok, true);
    }

    void openWithoutASiteSaysWhatToDo()
    {
        QCOMPARE(run(request("open"), agent),
                 (CommandReply{false, "Não sei qual é o site desta cópia. Passe o endereço (ex.: varnel browser open "
                                      "http://localhost:3000) ou configure a prévia em Ajustes do projeto."}));
        // The command gives up before announcing anything, so no "abrindo" line flashes by.
        QVERIFY(activity.isEmpty());
    }

    void aFailedLoadIsAFailure()
    {
        // A .localhost name is the machine's own, so no question is asked, and its start makes the
        // load fail. The failure also puts one error in the console, hence the last line of the
        // reply.
        const CommandReply reply = run(request("open", {"http://nada.localhost:3000/"}), agent);
        QCOMPARE(reply, (CommandReply{false, "(nada aberto)\nErro: Não achei esse endereço.\n1 erro no "
                                             "console (veja com: varnel browser console)"}));
        // Takes away the automatic ending, so the reload below stays pending until the test fails
        // it by hand.
        engine->pageOf(agent.id)->onLoad = {};
        Reply reloading;
        runInto(commands(), request("reload"), agent, &reloading);
        // Gives the command time to start the reload and begin waiting before the failure arrives.
        QTest::qWait(200);
        page(agent)->failWith(-102);
        QTRY_VERIFY(reloading.done);
        QCOMPARE(reloading.reply.ok, false);
        QVERIFY(reloading.reply.text.contains("\nErro: Nada respondendo nesse endereço. O site está rodando?"));
        QCOMPARE(page(agent)->reloads, 1);
    }

    void aLoadThatNeverEndsDoesNotHoldTheCommand()
    {
        engine->onLoad = {};
        // The command stops waiting after 300 ms and replies with what the page shows. That counts
        // as success, since the load has not failed; the limit of 2000 ms leaves room for a slow
        // machine.
        commands().loadWaitMs = 300;
        QElapsedTimer clock;
        clock.start();
        const CommandReply reply = run(request("open", {"localhost:3000"}), agent, 3000);
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(reply, (CommandReply{true, "(nada aberto)"}));
        QVERIFY(!store->live().activity().contains(agent.id));
    }

    void backOnAFreshTab()
    {
        QCOMPARE(run(request("back"), agent), (CommandReply{true, "(nada aberto)"}));
    }

    void sizeNamesTheScreen_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("reply");
        // English and Portuguese names work in any letter case, and the reply gives the size that
        // was applied.
        QTest::newRow("mobile") << "mobile" << "Agora como celular (390\u00D7844).";
        QTest::newRow("celular") << "Celular" << "Agora como celular (390\u00D7844).";
        QTest::newRow("computador") << "computador" << "Agora como computador (1280\u00D7800).";
        QTest::newRow("tablet") << "tablet" << "Agora como tablet (820\u00D71180).";
        QTest::newRow("tv") << "tv" << "Uso: varnel browser size desktop|tablet|phone";
    }

    void sizeNamesTheScreen()
    {
        QFETCH(QString, word);
        QFETCH(QString, reply);
        QCOMPARE(run(request("size", {word}), agent).text, reply);
        // "device" is another name for "size"; without a word it gives the usage line, as "tv"
        // does.
        QCOMPARE(run(request("device"), agent), (CommandReply{false, "Uso: varnel browser size desktop|tablet|phone"}));
    }

    void consoleShowsTheLastLines()
    {
        QCOMPARE(run(request("console"), agent),
                 (CommandReply{true, "Console vazio (nenhum log nem erro desde que a página abriu)."}));
        // The first command created the page, so its signal can be emitted now. The seventh
        // message is the one error among six logs.
        for (int i = 1; i <= 7; ++i)
            Q_EMIT page(agent)->consoleMessage(i == 7 ? "error" : "log", QString("linha %1").arg(i));
        QCOMPARE(run(request("logs", {"2"}), agent), (CommandReply{true, "[log] linha 6\n[error] linha 7"}));
        // "x" is no number, so the default limit applies, and it covers all seven lines: six line
        // breaks. Just the error counts in the status line below.
        QCOMPARE(run(request("console", {"x"}), agent).text.count('\n'), 6);
        QCOMPARE(run(request("status"), agent).text, QString("(nada aberto)\n1 erro no console (veja com: varnel browser console)"));
    }

    // ---- Scripts in the page ----

    void scriptsGetTheirWordsAsArgumentsAndATimeOut()
    {
        engine->answer = [](const FakeBrowserPage::Call &) { return value("OK"); };
        // The first word is the selector and the rest are joined by spaces into the text: "Ana",
        // "Maria" gives "Ana Maria".
        run(request("type", {"#nome", "Ana", "Maria"}), agent);
        const FakeBrowserPage::Call call = page(agent)->calls.last();
        // The script text is the constant, unchanged; the words travel apart in arguments. A quote
        // or a bracket in them therefore can't become part of the code that runs.
        QCOMPARE(call.body, QString::fromLatin1(BrowserScripts::type));
        QCOMPARE(call.arguments, (QJsonObject{{"s", "#nome"}, {"t", "Ana Maria"}}));
        QCOMPARE(call.timeoutMs, 30000);
        run(request("eval", {"document.title"}), agent);
        QCOMPARE(page(agent)->calls.last().arguments, (QJsonObject{{"c", "document.title"}}));
        QCOMPARE(page(agent)->calls.last().timeoutMs, 30000);
    }

    void clickRepliesWhatHappened()
    {
        QCOMPARE(run(request("click"), agent),
                 (CommandReply{false, "Uso: varnel browser click <seletor CSS ou texto do botão>"}));
        engine->answer = [](const FakeBrowserPage::Call &) { return value("NOTFOUND"); };
        QCOMPARE(run(request("click", {"Entrar"}), agent), (CommandReply{false, "Não achei nada clicável com Entrar."}));
        QCOMPARE(activity.last(), QString("Navegador: clicando em Entrar"));
        // Unlike "NOTFOUND", which is an answer from the page, this is a call that failed, and the
        // reply has to tell the two apart.
        page(agent)->answer = [](const FakeBrowserPage::Call &) { return PageScriptResult{false, std::nullopt, "tempo esgotado"}; };
        QCOMPARE(run(request("click", {"Entrar"}), agent), (CommandReply{false, "A página não respondeu."}));
        page(agent)->answer = [](const FakeBrowserPage::Call &) { return value("button \"Salvar\""); };
        QCOMPARE(run(request("click", {"Salvar"}), agent), (CommandReply{true, "Cliquei em button \"Salvar\".\n(nada aberto)"}));

        // A click that starts a load that fails.
        FakeBrowserPage *p = page(agent);
        // Acts like a link: the click itself answers at once, but the page has begun to load. The
        // flag is set before the signal so that slots see the page as loading.
        p->answer = [p](const FakeBrowserPage::Call &) {
            p->loading = true;
            Q_EMIT p->loadingChanged(true);
            return value("a \"Sair\"");
        };
        Reply clicking;
        runInto(commands(), request("click", {"Sair"}), agent, &clicking);
        // Far longer than the 10 ms pause and far shorter than the 2000 ms load wait, so a command
        // still running here is waiting for the load.
        QTest::qWait(300);
        QVERIFY(!clicking.done);
        p->failWith(-105);
        QTRY_VERIFY(clicking.done);
        // The click worked but the load it caused didn't, so the command fails and the reply still
        // says what was clicked.
        QCOMPARE(clicking.reply, (CommandReply{false, "Cliquei em a \"Sair\".\n(nada aberto)\nErro: Não achei esse endereço.\n"
                                                      "1 erro no console (veja com: varnel browser console)"}));
    }

    void typeSaysWhenThePageIgnoredTheText()
    {
        QCOMPARE(run(request("fill", {"#nome"}), agent), (CommandReply{false, "Uso: varnel browser type <seletor> <texto>"}));
        engine->answer = [](const FakeBrowserPage::Call &) { return value("NOTFOUND"); };
        QCOMPARE(run(request("type", {"#nome", "Ana"}), agent), (CommandReply{false, "Não achei nenhum campo com #nome."}));
        // The field was found but kept another value, for instance a number field given letters.
        // This must not be reported as written.
        page(agent)->answer = [](const FakeBrowserPage::Call &) { return value("IGNORED"); };
        QCOMPARE(run(request("type", {"#idade", "dez"}), agent),
                 (CommandReply{false, "A página não aceitou o texto em #idade: o campo ficou com outro valor."}));
        page(agent)->answer = [](const FakeBrowserPage::Call &) { return value("OK"); };
        QCOMPARE(run(request("type", {"#nome", "Ana"}), agent), (CommandReply{true, "Escrevi em #nome."}));
        QVERIFY(activity.contains("Navegador: digitando"));
    }

    void submitAndItsFailures()
    {
        QCOMPARE(run(request("enter"), agent),
                 (CommandReply{false, "Uso: varnel browser submit <seletor do campo ou formulário>"}));
        engine->answer = [](const FakeBrowserPage::Call &) { return value("NOTFOUND"); };
        QCOMPARE(run(request("submit", {"form"}), agent), (CommandReply{false, "Não achei form."}));
        page(agent)->answer = [](const FakeBrowserPage::Call &) { return value("OK"); };
        QCOMPARE(run(request("submit", {"form"}), agent), (CommandReply{true, "Enviei.\n(nada aberto)"}));
    }

    void readingThePage()
    {
        // Answers by selector first and then by script: #nada succeeds without a value, which the
        // commands report as not found.
        engine->answer = [](const FakeBrowserPage::Call &call) {
            if (call.arguments.value("s").toString() == "#nada")
                return PageScriptResult{true, std::nullopt, QString()};
            // One character over the limit, so the reply must hold 8000 and the note that it was
            // cut.
            if (call.body == QLatin1String(BrowserScripts::text))
                return value(QString(8001, 'a'));
            return value("<p>oi</p>");
        };
        QCOMPARE(run(request("text"), agent).text, QString(8000, 'a') + "\n\u2026 (cortado em 8000 caracteres)");
        QCOMPARE(run(request("text", {"#nada"}), agent), (CommandReply{false, "Não achei nenhum elemento com #nada."}));
        QCOMPARE(run(request("html", {"p"}), agent), (CommandReply{true, "<p>oi</p>"}));
        QCOMPARE(run(request("html", {"#nada"}), agent), (CommandReply{false, "Não achei esse elemento."}));
        engine->answer = {};
        QCOMPARE(run(request("text"), agent), (CommandReply{false, "A página não respondeu."}));
    }

    void evalDescribesTheValue()
    {
        QCOMPARE(run(request("js"), agent), (CommandReply{false, "Uso: varnel browser eval <JavaScript>"}));
        // The lambda holds this by reference, so each assignment below changes what the next eval
        // returns.
        QJsonValue answer;
        engine->answer = [&answer](const FakeBrowserPage::Call &) { return value(answer); };
        answer = QJsonObject{{"b", 1}, {"a", QJsonArray{true}}};
        // QJsonObject keeps its keys sorted, so "a" comes before "b" whatever the order they were
        // written in.
        QCOMPARE(run(request("eval", {"x"}), agent).text, QString("{\n    \"a\": [\n        true\n    ],\n    \"b\": 1\n}"));
        answer = 42;
        QCOMPARE(run(request("eval", {"x"}), agent).text, QString("42"));
        answer = 1.5;
        QCOMPARE(run(request("eval", {"x"}), agent).text, QString("1.5"));
        // A null from the page and no value at all, checked below through describe(), read the
        // same.
        answer = QJsonValue::Null;
        QCOMPARE(run(request("eval", {"x"}), agent).text, QString("(sem resultado)"));
        page(agent)->answer = [](const FakeBrowserPage::Call &) {
            return PageScriptResult{false, std::nullopt, "ReferenceError: x is not defined"};
        };
        QCOMPARE(run(request("eval", {"x"}), agent), (CommandReply{false, "Erro no JavaScript: ReferenceError: x is not defined"}));
        QCOMPARE(BrowserCommands::describe(std::nullopt), QString("(sem resultado)"));
        QCOMPARE(BrowserCommands::describe(QJsonValue(QString(8001, 'b'))), QString(8000, 'b') + "\n\u2026 (cortado)");
    }

    // The check's findings stay in the tab for the panel and answer as
    // their summary; a page that does not answer keeps the earlier ones.
    void a11yKeepsTheFindingsAndAnswersTheirSummary()
    {
        QCOMPARE(run(request("a11y"), agent), (CommandReply{false, "Nada aberto ainda. Use: varnel browser open [endereço]"}));
        run(request("open", {"localhost:3000"}), agent);
        // Without the check installed, no page answers it.
        QCOMPARE(run(request("a11y"), agent), (CommandReply{false, "A página não respondeu."}));
        // No findings at all is not the same as an empty list, which further down means that the
        // check ran and found nothing.
        QVERIFY(!tab(agent)->a11y());

        A11yAudits audits;
        // The store of audits is a local object installed by pointer, so the last line of the test
        // uninstalls it.
        PageAudits::install(&audits);
        const QJsonArray findings{
            QJsonObject{{"rule", "imagem"}, {"severity", "erro"}, {"selector", "#logo"},
                        {"message", "Imagem sem texto alternativo (alt)."}},
            QJsonObject{{"rule", "titulo"}, {"severity", "aviso"}, {"selector", ""}, {"message", "A página não tem <title>."}}};
        // Any script but the installed check gets "?", so the findings below prove which one was
        // run.
        engine->answer = [&findings](const FakeBrowserPage::Call &call) {
            return call.body == A11yAudit::script() ? value(findings) : value("?");
        };
        activity.clear();
        // The second finding has an empty selector, and its line must then have no parentheses.
        QCOMPARE(run(request("a11y"), agent),
                 (CommandReply{true, "[erro] Imagem sem texto alternativo (alt). (#logo)\n[aviso] A página não tem <title>."}));
        // Said while the check ran, gone when it answered.
        QCOMPARE(activity, QStringList{"Navegador: checando acessibilidade"});
        QVERIFY(!store->live().activity().contains(agent.id));
        QVERIFY(tab(agent)->a11y());
        QCOMPARE(tab(agent)->a11y()->size(), 2);
        QCOMPARE(tab(agent)->a11y()->at(0).selector, QString("#logo"));

        engine->answer = [](const FakeBrowserPage::Call &) { return value(QJsonArray{}); };
        QCOMPARE(run(request("ACESSIBILIDADE"), agent),
                 (CommandReply{true, "Nenhum problema de acessibilidade encontrado."}));
        QVERIFY(tab(agent)->a11y() && tab(agent)->a11y()->isEmpty());

        // A text is not a list of findings, so it counts as no answer, and the empty list from the
        // run before must stay.
        engine->answer = [](const FakeBrowserPage::Call &) { return value("not a list"); };
        QCOMPARE(run(request("a11y"), agent), (CommandReply{false, "A página não respondeu."}));
        QVERIFY(tab(agent)->a11y() && tab(agent)->a11y()->isEmpty());
        PageAudits::install(nullptr);
    }

    void shotWritesIntoTheCopy()
    {
        QCOMPARE(run(request("shot"), agent), (CommandReply{false, "Nada aberto ainda. Use: varnel browser open [endereço]"}));
        run(request("open", {"localhost:3000"}), agent);
        // The page has no picture yet, so there is nothing to save and the command must say so.
        QCOMPARE(run(request("shot"), agent), (CommandReply{false, "Não consegui tirar a foto."}));
        page(agent)->picture = QImage(10, 10, QImage::Format_ARGB32);
        page(agent)->picture.fill(Qt::blue);
        const CommandReply reply = run(request("screenshot"), agent);
        QVERIFY(reply.ok);
        // The path is the fourth word of the reply, counting from zero.
        const QString path = reply.text.section(' ', 3, 3);
        QVERIFY2(path.startsWith(agent.worktree + "/.varnel/shots/foto-"), qPrintable(reply.text));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(reply.text.endsWith(" (computador, 1280\u00D7800). Abra a imagem pra ver.\nhttp://localhost:3000 \u2014 Loja"));
        QVERIFY(activity.contains("Navegador: tirando foto"));
        // Two numbers do not describe an element's place, so the reply is the one for a selector
        // that matches nothing.
        page(agent)->answer = [](const FakeBrowserPage::Call &) { return value(QJsonArray{1, 2}); };
        QCOMPARE(run(request("shot", {"#logo"}), agent), (CommandReply{false, "Não achei nenhum elemento com #logo."}));
    }

    void shotNeverWritesThroughAPlantedLink_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("the shots folder") << ".varnel/shots";
        QTest::newRow("the copy's .varnel") << ".varnel";
    }

    void shotNeverWritesThroughAPlantedLink()
    {
        QFETCH(QString, planted);
        QTemporaryDir outside;
        QDir copy(agent.worktree);
        // The worktree lasts as long as scratch, so earlier shots and rows may have left folders
        // at this name, and QFile::link() fails when the name is taken.
        QDir(copy.filePath(planted)).removeRecursively();
        // Creates just the parent of the planted name: .varnel for ".varnel/shots", the worktree
        // itself for ".varnel".
        QVERIFY(copy.mkpath(QFileInfo(copy.filePath(planted)).path()));
        QVERIFY(QFile::link(outside.path(), copy.filePath(planted)));
        run(request("open", {"localhost:3000"}), agent);
        page(agent)->picture = QImage(10, 10, QImage::Format_ARGB32);
        page(agent)->picture.fill(Qt::blue);
        QCOMPARE(run(request("shot"), agent), (CommandReply{false, "Não consegui tirar a foto."}));
        // The refusal isn't enough: the linked folder must hold nothing, not even a hidden file or
        // an empty folder.
        QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // ---- Consent ----

    void openingARemoteSiteWaitsForThePerson()
    {
        Reply opening;
        // Started without waiting, since it can't end until the question is answered.
        runInto(commands(), request("open", {"https://shop.example/promo"}), agent, &opening);
        QTRY_COMPARE(browseQuestions().size(), 1);
        const Decision question = browseQuestions().first();
        QCOMPARE(question.text, QString("Quer abrir um site no navegador"));
        QCOMPARE(question.detail, std::optional<QString>("https://shop.example/promo"));
        // The task shows as waiting while its question is open and returns to running once it is
        // answered.
        QCOMPARE(store->task(agent.id)->status, TaskStatus::waiting);
        QCOMPARE(activity.last(), QString("Navegador: pedindo pra abrir shop.example"));
        QVERIFY(!opening.done);
        store->answerBrowse(question, true, false);
        QTRY_VERIFY(opening.done);
        QCOMPARE(opening.reply, (CommandReply{true, "https://shop.example/promo \u2014 Loja"}));
        QCOMPARE(store->task(agent.id)->status, TaskStatus::running);
        QVERIFY(browseQuestions().isEmpty());

        // Allowed once: the next page of that site asks again.
        runInto(commands(), request("open", {"https://shop.example/outra"}), agent, &(opening = Reply()));
        QTRY_COMPARE(browseQuestions().size(), 1);
        // Refuses with "always" set. The last line of the test checks that the pair leaves no
        // lasting permission behind.
        store->answerBrowse(browseQuestions().first(), false, true);
        QTRY_VERIFY(opening.done);
        QCOMPARE(opening.reply, (CommandReply{false, "O usuário não liberou abrir shop.example. Fique no site local da cópia."}));
        // Still the approved load alone: the refused address never reached the page.
        QCOMPARE(page(agent)->loads.size(), 1);
        QCOMPARE(store->live().avatarMoments().value(agent.id).kind, AvatarMoment::Kind::droop);
        QVERIFY(store->live().browseAllowed().value(agent.id).isEmpty());
    }

    void alwaysCoversTheHostOfThatTaskOnly()
    {
        Reply opening;
        runInto(commands(), request("open", {"https://shop.example/"}), agent, &opening);
        QTRY_COMPARE(browseQuestions().size(), 1);
        store->answerBrowse(browseQuestions().first(), true, true);
        QTRY_VERIFY(opening.done);
        // The permission is for the host, so another scheme and another port pass without a
        // question, while a sub-domain or another task has to ask.
        QCOMPARE(run(request("open", {"http://shop.example:8080/b"}), agent).ok, true);
        QVERIFY(browseQuestions().isEmpty());
        runInto(commands(), request("open", {"https://api.shop.example/"}), agent, &(opening = Reply()));
        QTRY_COMPARE(browseQuestions().size(), 1);
        store->answerBrowse(browseQuestions().first(), false, false);
        QTRY_VERIFY(opening.done);
        runInto(commands(), request("open", {"https://shop.example/"}), other, &(opening = Reply()));
        QTRY_COMPARE(browseQuestions().size(), 1);
        QCOMPARE(browseQuestions().first().taskID, other.id);
        store->answerBrowse(browseQuestions().first(), false, false);
        QTRY_VERIFY(opening.done);
    }

    void aPageCannotLeaveTheLocalSiteOnItsOwn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("link") << "link";
        QTest::newRow("redirect or script") << "script";
        QTest::newRow("new window") << "window";
    }

    void aPageCannotLeaveTheLocalSiteOnItsOwn()
    {
        QFETCH(QString, how);
        run(request("open", {"localhost:3000"}), agent);
        FakeBrowserPage *p = page(agent);
        const QUrl away("https://evil.example/roubar");
        // A new window arrives as a signal with nothing to return; a link or a script asks through
        // navigate(), whose false means the page was stopped.
        if (how == "window")
            Q_EMIT p->newTabRequested(away);
        else
            QVERIFY(!p->navigate(away));
        QCOMPARE(p->loads.size(), 1);
        QTRY_COMPARE(browseQuestions().size(), 1);
        QCOMPARE(browseQuestions().first().detail, std::optional<QString>(away.toString()));
        // Trying again while the question is open asks nothing more.
        QVERIFY(!p->navigate(away));
        QCOMPARE(browseQuestions().size(), 1);
        store->answerBrowse(browseQuestions().first(), true, false);
        // The stopped address isn't lost: approving loads it in the same page.
        QTRY_COMPARE(p->loads.size(), 2);
        QCOMPARE(p->loads.last(), away);
        // The approval covers that site's own pages, until the page goes
        // back to what the agent may open alone.
        QVERIFY(p->navigate(QUrl("https://evil.example/mais")));
        QVERIFY(p->navigate(QUrl("http://localhost:3000/volta")));
        QVERIFY(!p->navigate(QUrl("https://evil.example/de-novo")));
        QTRY_COMPARE(browseQuestions().size(), 1);
        store->answerBrowse(browseQuestions().first(), false, false);
        QTest::qWait(50);
        // The four are the local site, the approved address, "mais" and "volta". The refused one
        // must not appear, even after the short wait.
        QCOMPARE(p->loads.size(), 4);
        QVERIFY(!p->navigate(QUrl("https://outra.example/")));
    }

    void thePersonsTypedAddressAfterACommandIsTheirs()
    {
        // Not running, so the last check can show that the person's browsing leaves the task's
        // status alone.
        store->update(agent.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        run(request("open", {"localhost:3000"}), agent);
        BrowserTab *t = tab(agent);
        FakeBrowserPage *p = page(agent);
        QVERIFY(!t->agentDriving());
        const QUrl away("https://shop.example/");
        // Goes straight to the tab, as an address typed by the person does, and not through a
        // command. That hands the page over: confinement ends and later navigation asks nothing.
        t->load(away);
        QCOMPARE(p->loads.last(), away);
        QVERIFY(!t->confined());
        // What the new page does by itself is the person's too.
        QVERIFY(p->navigate(QUrl("https://outra.example/")));
        QTest::qWait(50);
        QVERIFY(browseQuestions().isEmpty());
        QCOMPARE(store->task(agent.id)->status, TaskStatus::review);
    }

    void aPageNobodyDrivesGoesWhereThePersonClicks()
    {
        // Creates the tab as the panel would, without a command, so it never becomes an agent's
        // page.
        BrowserTab *t = browsers->manager().tab(agent);
        QVERIFY(engine->pageOf(agent.id)->navigate(QUrl("https://shop.example/")));
        QVERIFY(!t->agentDriving());
        QVERIFY(browseQuestions().isEmpty());
    }

    void aTeamThatActsAloneOpensAnySite()
    {
        store->settings().setTeamActsAlone(true);
        QCOMPARE(run(request("open", {"https://shop.example/"}), crew).ok, true);
        QVERIFY(browseQuestions().isEmpty());
        QVERIFY(page(crew)->navigate(QUrl("https://outra.example/")));
        // A file outside its copy still needs the person.
        QVERIFY(!page(crew)->navigate(QUrl::fromLocalFile(other.worktree + "/segredo.txt")));
        QTRY_COMPARE(browseQuestions().size(), 1);
        QCOMPARE(browseQuestions().first().taskID, crew.id);
    }

    void anUnansweredQuestionIsARefusal()
    {
        // Short enough to expire within run(). The question must then be withdrawn and the task
        // set running again, as if the person had refused.
        browsers->approval().answerWaitMs = 200;
        const CommandReply reply = run(request("open", {"https://shop.example/"}), agent);
        QCOMPARE(reply, (CommandReply{false, "O usuário não liberou abrir shop.example. Fique no site local da cópia."}));
        QVERIFY(browseQuestions().isEmpty());
        QCOMPARE(store->task(agent.id)->status, TaskStatus::running);
    }

    void twoQuestionsKeepTheTaskWaitingUntilBothAreAnswered()
    {
        Reply first;
        Reply second;
        runInto(commands(), request("open", {"https://a.example/"}), agent, &first);
        // Starts while the first is suspended on its question, so the same task has two open at
        // once.
        runInto(commands(), request("open", {"https://b.example/"}), agent, &second);
        QTRY_COMPARE(browseQuestions().size(), 2);
        // Answering removes the question, so the next first() is the one that remains. The task
        // may leave waiting only when none is left.
        store->answerBrowse(browseQuestions().first(), true, false);
        QCOMPARE(store->task(agent.id)->status, TaskStatus::waiting);
        store->answerBrowse(browseQuestions().first(), true, false);
        QCOMPARE(store->task(agent.id)->status, TaskStatus::running);
        QTRY_VERIFY(first.done && second.done);
    }

    void archivingRefusesThePendingQuestion()
    {
        run(request("open", {"localhost:3000"}), agent);
        FakeBrowserPage *p = page(agent);
        Reply opening;
        runInto(commands(), request("open", {"https://shop.example/"}), agent, &opening);
        QTRY_COMPARE(browseQuestions().size(), 1);
        // Goes through storeBrowsers to closeBrowserTask(), which must end the pending command
        // with a refusal; otherwise the coroutine would go on waiting for a question nobody can
        // see.
        store->archive(agent.id);
        QTRY_VERIFY(opening.done);
        QCOMPARE(opening.reply.ok, false);
        QVERIFY(browseQuestions().isEmpty());
        QCOMPARE(store->live().avatarMoments().value(agent.id).kind, AvatarMoment::Kind::droop);
        QVERIFY(p->closedDown);
        // The task's browsing data goes too, possibly a little later, hence the wait.
        QTRY_COMPARE(engine->removedData, QList<QUuid>{agent.id});
        QVERIFY(!tab(agent));
    }
};

// The pages are fakes and QImage needs no window system, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(CommandsTest)
#include "tst_commands.moc"
