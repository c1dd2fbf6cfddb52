// The task screen: which layer is on top for each tab and agent view mode,
// the top bar's widths and facts, the branch bar's action for each task
// state, and the real screen with a live shell terminal that keeps every
// keystroke away from an agent whose terminal is hidden.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"
#include "support/TempGitRepo.h"

#include "Review/Changes/DiffKeys.h"
#include "Design/Motion.h"
#include "Design/Theme.h"
#include "Task/BranchBarModel.h"
#include "Task/TaskScreenModel.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalSession.h"
#include "Terminal/TerminalViews.h"

#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace StoreTest;

namespace {

// The string form used for taskId on the page and the models. terminalIdentity is built on it too:
// the id, a dash and the epoch, such as the suffix -0 before any restart.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Returns an empty string while the task has no terminal session, so a wait can call it from the
// start and keep trying. Screen lines are joined with a newline, which lets a test match a word at
// the beginning of a line.
QString screenText(const QUuid &id)
{
    TerminalSession *session = TerminalManager::shared().existingView(id);
    return session ? session->engine()->screenText().join(QLatin1Char('\n')) : QString();
}

} // namespace

// The model tests read TaskScreenModel and BranchBarModel directly, and the later ones load the
// real TaskPage. The store is new for each test, but TerminalManager, TerminalViews and Motion are
// shared by the whole process, so a test that starts a terminal closes it and one that changes the
// motion setting puts it back.
class TaskScreenTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    Project project;
    // A member of the class and not of a test, so the folder lasts for the whole run. It is the
    // shells' home and also the worktree of most tasks that start one, and it is deleted when the
    // test object is destroyed.
    QTemporaryDir terminalDir;

    // The task is returned as the caller's own copy. Changing it afterwards does not reach the
    // store, so a test sets all fields first and then adds it.
    TaskItem add(TaskItem task)
    {
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });
        return task;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
        // The task terminals are real shells in a private folder.
        TerminalManager &manager = TerminalManager::shared();
        // Starts empty and not from the system environment, so the shells see these variables and
        // none of the user's own profile, path or prompt. The fixed prompt gives the tests some
        // text to wait for before they type.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), terminalDir.path());
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("PS1"), QStringLiteral("$ "));
        // Set before a test opens a terminal, because a shell gets its environment when it is
        // started.
        manager.setApplicationEnvironment(env);
        manager.setToolFolder(terminalDir.filePath(QStringLiteral("bin")));
        manager.setDataRoot(terminalDir.filePath(QStringLiteral("home")));
        TerminalViews::shared();
    }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        rec.install(*store);
        AppStore::setShared(store.get());
        project = makeProject(QStringLiteral("loja"));
        store->setProjects({project});
        // A known starting tab. modeAndTabChoices relies on it when it chooses the agent tab and
        // expects no signal, and the terminal tests rely on it for the focus they wait for.
        store->navigation().setTab(PanelTab::agent);
    }

    void cleanup()
    {
        // Cleared before the store is destroyed, so a model or view that outlives the test body
        // cannot reach a deleted store through the shared pointer.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // What shows for each tab and view mode, and for agents without a chat.
    void layers_data()
    {
        // The first four columns are the input and the rest is what the model must answer. The
        // column mode can differ from stored: an unknown word falls back to normal, and gemini,
        // shell and demo tasks are raw whatever is stored.
        QTest::addColumn<QString>("agent");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("stored");   // varnel.agent.view
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("terminalShown");
        QTest::addColumn<QString>("over");
        QTest::addColumn<bool>("branchBar");
        QTest::addColumn<bool>("modeChoice");
        QTest::addColumn<int>("space");

        QTest::newRow("claude, agent, raw") << "claude" << false << "agent" << "raw" << "raw" << true << "" << true << true << 68;
        QTest::newRow("claude, agent, normal") << "claude" << false << "agent" << "normal" << "normal" << false << "chat" << true << true << 68;
        QTest::newRow("codex, agent, summary") << "codex" << false << "agent" << "summary" << "summary" << false << "chat" << true << true << 68;
        QTest::newRow("claude, unknown stored mode") << "claude" << false << "agent" << "Bruto" << "normal" << false << "chat" << true << true << 68;
        // The mode stays raw on the changes tab, yet the terminal is not shown and the mode choice
        // is gone: the tab decides what is on top, the mode only matters on the agent tab.
        QTest::newRow("claude, changes") << "claude" << false << "changes" << "raw" << "raw" << false << "changes" << true << false << 68;
        QTest::newRow("claude, browser") << "claude" << false << "browser" << "normal" << "normal" << false << "browser" << false << false << 74;
        QTest::newRow("gemini is always raw") << "gemini" << false << "agent" << "normal" << "raw" << true << "" << true << false << 68;
        QTest::newRow("shell is always raw") << "shell" << false << "agent" << "summary" << "raw" << true << "" << true << false << 68;
        QTest::newRow("demo claude is raw") << "claude" << true << "agent" << "normal" << "raw" << true << "" << true << false << 68;
        // With the browser tab a demo task has neither the terminal nor a layer over it. The two
        // browser rows are also the ones without a branch bar, and they expect 74 for the bottom
        // space where the others expect 68.
        QTest::newRow("demo, browser: nothing over") << "claude" << true << "browser" << "normal" << "raw" << false << "" << false << false << 74;
    }
    void layers()
    {
        QFETCH(QString, agent);
        QFETCH(bool, demo);
        QFETCH(QString, tab);
        QFETCH(QString, stored);
        // Written before the model is made, so the model finds the choice in the settings as it
        // would after a restart of the app.
        QSettings().setValue(QStringLiteral("varnel.agent.view"), stored);
        TaskItem t = makeTask(project.id, QStringLiteral("login"));
        // The result is dereferenced directly, so a new data row must spell the agent by a raw
        // name that agentKindFromRaw knows.
        t.agent = *agentKindFromRaw(agent);
        if (demo)
            t.demo = true;
        add(t);
        TaskScreenModel model;
        model.setTaskId(idText(t.id));
        model.chooseTab(tab);

        QTEST(model.mode(), "mode");
        QTEST(model.terminalShown(), "terminalShown");
        QTEST(model.overLayer(), "over");
        QTEST(model.branchBarShown(), "branchBar");
        QTEST(model.modeChoiceShown(), "modeChoice");
        QTEST(model.bottomSpace(), "space");
    }

    // One mode choice applies to every task screen; choosing the tab already
    // held tells nobody.
    void modeAndTabChoices()
    {
        TaskItem a = makeTask(project.id, QStringLiteral("a"));
        TaskItem b = makeTask(project.id, QStringLiteral("b"));
        add(a);
        add(b);
        TaskScreenModel first, second;
        first.setTaskId(idText(a.id));
        second.setTaskId(idText(b.id));
        // Nothing has been chosen yet in this test, so this is the default. It holds as long as no
        // mode from an earlier test remains in the settings.
        QCOMPARE(second.mode(), QStringLiteral("normal"));
        // Watches the second model while the choice is made on the first. The check below asks for
        // at least one signal, not exactly one, as the value is what matters and repeated notices
        // are allowed.
        QSignalSpy secondChanged(&second, &TaskScreenModel::changed);
        first.chooseMode(QStringLiteral("raw"));
        QCOMPARE(QSettings().value(QStringLiteral("varnel.agent.view")).toString(), QStringLiteral("raw"));
        QCOMPARE(second.mode(), QStringLiteral("raw"));
        QVERIFY(secondChanged.count() >= 1);

        // The spy is on the store's navigation and not on the model: a choice that changes nothing
        // must not reach the other listeners either. The count stays at 0 for the current tab and
        // at 1 after an unknown name.
        QSignalSpy tabs(&store.get()->navigation(), &Navigation::tabChanged);
        first.chooseTab(QStringLiteral("agent"));
        QCOMPARE(tabs.count(), 0);
        first.chooseTab(QStringLiteral("changes"));
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        first.chooseTab(QStringLiteral("Mudanças")); // only the screen's own names
        QCOMPARE(tabs.count(), 1);
    }

    // The terminal layer's content: a task open in its own window shows the
    // hint in the main window; a restart gives the host a new identity.
    void terminalContent()
    {
        TaskItem t = add(makeTask(project.id, QStringLiteral("x")));
        TaskScreenModel main, detached;
        main.setTaskId(idText(t.id));
        detached.setTaskId(idText(t.id));
        // Two models for the same task, as the two windows have. The flag alone sets them apart:
        // once the task is listed as detached, the model without it shows the hint and the one
        // with it keeps the terminal.
        detached.setDetachedWindow(true);
        QCOMPARE(main.terminalContent(), QStringLiteral("terminal"));
        QCOMPARE(main.terminalIdentity(), idText(t.id) + QStringLiteral("-0"));
        store->navigation().setDetachedTasks({t.id});
        QCOMPARE(main.terminalContent(), QStringLiteral("detached"));
        QCOMPARE(detached.terminalContent(), QStringLiteral("terminal"));
        // The epoch counts as 0 for a task with no entry, which gives the suffix -0 seen above;
        // with 3 stored it becomes -3. A changed identity is how a view can tell a restarted
        // terminal from the old one.
        store->setTerminalEpoch({{t.id, 3}});
        QCOMPARE(detached.terminalIdentity(), idText(t.id) + QStringLiteral("-3"));
    }

    void widths_data()
    {
        QTest::addColumn<double>("bar");
        QTest::addColumn<double>("title");
        QTest::addColumn<double>("tabs");
        // From a bar of 1000 to one of 2000 the tab width goes from 282 to 782, half of what the
        // bar gains. At that rate 600 would give 82, so the 90 expected for the narrow bar lies
        // above the line. The title goes from 140 to 320 to 420.
        QTest::newRow("before measuring") << 1000.0 << 320.0 << 282.0;
        QTest::newRow("narrow") << 600.0 << 140.0 << 90.0;
        QTest::newRow("wide") << 2000.0 << 420.0 << 782.0;
    }
    void widths()
    {
        QFETCH(double, bar);
        // Both functions are static and take plain numbers, so the layout sums are tested without
        // a window. The second argument is 300 in all rows; just the bar varies.
        QTEST(TaskScreenModel::titleWidth(bar, 300), "title");
        QTEST(TaskScreenModel::tabWidth(bar, 300), "tabs");
    }

    // The facts line and its tooltip, with the origin of the task.
    void metaLine()
    {
        TaskItem parent = makeTask(project.id, QStringLiteral("maestro"));
        TaskItem t = makeTask(project.id, QStringLiteral("login-fix"));
        t.port = 5173;
        t.issue = IssueRef{42, QStringLiteral("Login quebra"), QStringLiteral("https://github.com/a/b/issues/42")};
        // The task is both a fork and a delegated child of the same task, so the test can show
        // which origin wins: the line names the delegation alone, while the tooltip lists both.
        t.forkedFrom = ForkInfo{parent.id, 3};
        t.parentID = parent.id;
        // The parent is added first, and removeFirst below counts on that. With the two calls
        // swapped it would remove the task under test.
        add(parent);
        add(t);
        TaskScreenModel model;
        model.setTaskId(idText(t.id));
        // The empty second entry holds the place of the model name, which this task lacks. Entries
        // keep their positions, and the later check reads the origin at index 4.
        QCOMPARE(model.metaParts(), (QVariantList{QStringLiteral("Claude Code"), QString(), QStringLiteral("login-fix"),
                                                  QStringLiteral(":5173"), QStringLiteral("delegada pelo Maestro"),
                                                  QStringLiteral("#42")}));
        // The last candidates drop the issue, the port, the model and the agent.
        const QVariantList c = model.metaCandidates();
        // The candidates run from longer to shorter, so that a narrow bar can fall back step by
        // step. Even the shortest one keeps the branch name and where the task came from.
        QCOMPARE(c.size(), 5);
        QCOMPARE(c.last().toList(), (QVariantList{QStringLiteral("login-fix"), QStringLiteral("delegada pelo Maestro")}));
        QCOMPARE(model.metaTooltip().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Claude Code · varnel/login-fix"), QStringLiteral("Porta da prévia: 5173"),
                              QStringLiteral("Issue #42: Login quebra"),
                              QStringLiteral("Delegada pelo Maestro (abre pelo menu ⋯)"),
                              QStringLiteral("Fork do passo 3 (abre a original pelo menu ⋯)")}));

        // The parent gone: the line names the fork, the tooltip still the delegation.
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.removeFirst(); });
        // The same model answers anew after the edit, with no second setTaskId: the parent is
        // looked up in the current tasks. With no parent to name, the fork is the next origin in
        // line.
        QCOMPARE(model.metaParts().at(4).toString(), QStringLiteral("fork do passo 3"));
        QVERIFY(!model.parentFound());
        QVERIFY(model.menuSeparatorShown());
        QCOMPARE(model.issueText(), QStringLiteral("Abrir a issue #42"));
    }

    // Only web addresses open from an imported issue.
    void issueAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("offered");
        QTest::newRow("https") << "https://github.com/a/b/issues/1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("own scheme") << "varnel://new?prompt=rm" << false;
        QTest::newRow("not an address") << "issue 1" << false;
    }
    void issueAddresses()
    {
        QFETCH(QString, url);
        TaskItem t = makeTask(project.id, QStringLiteral("i"));
        t.issue = IssueRef{1, QStringLiteral("t"), url};
        add(t);
        TaskScreenModel model;
        model.setTaskId(idText(t.id));
        // An empty menu text is how the model says there is nothing to open, so whether the entry
        // is offered is read from it. The issue itself is present in all the rows; what differs is
        // its address.
        QTEST(!model.issueText().isEmpty(), "offered");
    }

    // The branch bar's action for each state of the work.
    void branchAction_data()
    {
        // The columns describe the work and not the expected rule, so one row can combine facts. A
        // pull request takes the place of the deliver action, and newSteps is judged apart from
        // the action.
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("deliveredAfter");  // seconds after the last step; -1: never
        QTest::addColumn<QString>("pr");
        QTest::addColumn<int>("pushed");          // -1: unset
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("newSteps");

        // Being in review is what makes the button primary; the same two steps on an idle task
        // give a secondary one. A shell task offers delivery in review but not while idle.
        QTest::newRow("steps: deliver") << "claude" << "idle" << 2 << -1 << "" << -1 << false << "deliver" << "secondary" << false;
        QTest::newRow("in review: primary") << "claude" << "review" << 2 << -1 << "" << -1 << false << "deliver" << "primary" << false;
        QTest::newRow("no steps: nothing") << "claude" << "idle" << 0 << -1 << "" << -1 << false << "" << "secondary" << false;
        QTest::newRow("shell with steps: nothing") << "shell" << "idle" << 2 << -1 << "" << -1 << false << "" << "secondary" << false;
        QTest::newRow("shell in review") << "shell" << "review" << 2 << -1 << "" << -1 << false << "deliver" << "primary" << false;
        // A delivery at the very time of the step counts as covering it. In the next row it lies
        // 60 seconds before the step, so the step is new and delivery is offered again.
        QTest::newRow("delivered at the step's time") << "claude" << "idle" << 2 << 0 << "" << -1 << false << "delivered" << "secondary" << false;
        QTest::newRow("new step after delivery") << "claude" << "idle" << 2 << -60 << "" << -1 << false << "deliver" << "secondary" << false;
        // Step 1 was pushed and there are three, so steps 2 and 3 are new. In the next row no
        // pushed step is recorded, and then nothing is called new although the three steps are the
        // same.
        QTest::newRow("pr with new steps") << "claude" << "idle" << 3 << -1 << "https://github.com/a/b/pull/7" << 1 << false << "pr" << "secondary" << true;
        QTest::newRow("pr never pushed") << "claude" << "idle" << 3 << 0 << "https://github.com/a/b/pull/7" << -1 << false << "pr" << "secondary" << false;
        // For a demo task the action is empty, but kind and newSteps are still worked out from its
        // data. The view must therefore go by the action and not by the other two.
        QTest::newRow("demo: nothing") << "claude" << "review" << 3 << 0 << "https://github.com/a/b/pull/7" << 1 << true << "" << "primary" << true;
    }
    void branchAction()
    {
        QFETCH(QString, agent);
        QFETCH(QString, status);
        QFETCH(int, steps);
        QFETCH(int, deliveredAfter);
        QFETCH(QString, pr);
        QFETCH(int, pushed);
        QFETCH(bool, demo);
        TaskItem t = makeTask(project.id, QStringLiteral("b"), *taskStatusFromRaw(status));
        t.agent = *agentKindFromRaw(agent);
        for (int i = 1; i <= steps; ++i)
            t.turns.append(makeTurn(i, 3, 1));
        // The offset counts from the date makeTurn gives step 1. Since -1 is taken to mean never,
        // a delivery one second before the step cannot be written in this table; use another
        // value, down to -60.
        if (deliveredAfter >= -60 && deliveredAfter != -1)
            t.deliveredAt = makeTurn(1, 0, 0).date.addSecs(deliveredAfter);
        if (!pr.isEmpty())
            t.prURL = pr;
        // Zero is a real value here and would be stored; just a negative number leaves the field
        // unset, which the model treats differently from an old push.
        if (pushed >= 0)
            t.prPushedTurn = pushed;
        if (demo)
            t.demo = true;
        add(t);
        BranchBarModel bar;
        bar.setTaskId(idText(t.id));
        QTEST(bar.action(), "action");
        QTEST(bar.deliverKind(), "kind");
        QTEST(bar.newSteps(), "newSteps");
    }

    // The number is taken from the part after pull, so a longer path still gives 42. An address of
    // another form, or a number of twenty digits that fits no 64-bit integer, falls back to the
    // bare name.
    void prBadge_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("number") << "https://github.com/a/b/pull/42" << "PR #42";
        QTest::newRow("more after it") << "https://github.com/a/b/pull/42/files" << "PR #42";
        QTest::newRow("no pull part") << "https://gitlab.com/a/b/merge_requests/3" << "PR";
        QTest::newRow("too large") << "https://github.com/a/b/pull/99999999999999999999" << "PR";
    }
    void prBadge()
    {
        QFETCH(QString, url);
        TaskItem t = makeTask(project.id, QStringLiteral("p"));
        t.prURL = url;
        add(t);
        BranchBarModel bar;
        bar.setTaskId(idText(t.id));
        QTEST(bar.prName(), "name");
        QCOMPARE(bar.prTooltip(), QStringLiteral("Abrir o PR no navegador"));
        // With no status received the badge has no state word, and the tooltip describes the
        // click. Once a status is there, the tooltip changes as well.
        QCOMPARE(bar.prState(), QString());
        store->setPrStatus({{t.id, QVariantMap{{QStringLiteral("state"), QStringLiteral("MERGED")}}}});
        QCOMPARE(bar.prState(), QStringLiteral("juntado"));
        QCOMPARE(bar.prTooltip(), QStringLiteral("PR aberto"));
        // The new map replaces the earlier one, so the state word has to disappear again and may
        // not linger from MERGED.
        store->setPrStatus({{t.id, QVariantMap{{QStringLiteral("state"), QStringLiteral("merged")}}}});
        QCOMPARE(bar.prState(), QString()); // only the exact word
    }

    // A pull request that cannot be updated says why, and the button comes
    // back for another try.
    void updatePullRequestShowsWhatWentWrong()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("pr"));
        t.prURL = QStringLiteral("https://github.com/a/b/pull/7");
        // A folder that does not exist makes the update fail on the spot, so the test needs
        // neither a remote nor a signed-in account.
        t.worktree = QStringLiteral("/nonexistent/varnel-copy");
        add(t);
        // Drops a message that may already be there, so the one checked at the end comes from this
        // update.
        store->navigation().dismissError();
        BranchBarModel bar;
        bar.setTaskId(idText(t.id));
        bar.updatePullRequest();
        // The busy flag must be set by the time the call returns, or a second click could start
        // another update. It is then cleared later from the event loop, which the next line keeps
        // running for up to 20 seconds.
        QVERIFY(bar.updatingPullRequest());
        QTRY_VERIFY_WITH_TIMEOUT(!bar.updatingPullRequest(), 20000);
        // The message is optional, so its presence is verified before it is dereferenced. Just the
        // fixed opening is compared, because the text after the blank line depends on what failed.
        QVERIFY(store->navigation().errorMessage());
        QVERIFY2(store->navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra atualizar o PR.\n\n")),
                 qPrintable(*store->navigation().errorMessage()));
    }

    // The project's branch is read from its checkout; without one the label
    // says "projeto".
    void targetBranch()
    {
        TempGitRepo repo;
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("release")});
        // A copy that keeps the project's id and changes the path, so a task made with project.id
        // belongs to the project with the real checkout.
        Project withRepo = project;
        withRepo.path = repo.path();
        store->setProjects({withRepo});
        TaskItem t = add(makeTask(project.id, QStringLiteral("login-fix")));
        BranchBarModel bar;
        // The spy is in place before setTaskId because that call starts the reading. The label is
        // still the fallback right after it, which shows the branch is read in the background and
        // does not hold up the screen.
        QSignalSpy loaded(&bar, &BranchBarModel::targetLoaded);
        bar.setTaskId(idText(t.id));
        QCOMPARE(bar.targetLabel(), QStringLiteral("projeto"));
        QVERIFY(loaded.wait());
        QCOMPARE(bar.targetLabel(), QStringLiteral("release"));
        QCOMPARE(bar.branchTooltip(),
                 QStringLiteral("O branch da tarefa (varnel/login-fix) vai pro branch release"));

        // A detached checkout is on no branch, so there is no name to show although the repository
        // is there. The label must go back from release to the fallback and not keep the last
        // name.
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        // Asks for a second reading directly, as the checkout was changed behind the model's back.
        // The spy's wait looks for a new signal, so the one from the first load cannot satisfy it.
        bar.loadTarget();
        QVERIFY(loaded.wait());
        QCOMPARE(bar.targetLabel(), QStringLiteral("projeto"));
        QCOMPARE(bar.branchTooltip(),
                 QStringLiteral("O branch da tarefa (varnel/login-fix) vai pro branch atual do projeto"));
    }

    // The real screen with a live shell: tabs switch through the store, the
    // terminal stays mounted, and while it is hidden no key reaches it.
    void hiddenTerminalTakesNoKeys()
    {
        // With normal stored, a chat layer would cover the terminal for an agent that has one. A
        // shell task is raw regardless, so the terminal is on top here.
        QSettings().setValue(QStringLiteral("varnel.agent.view"), QStringLiteral("normal"));
        TaskItem t = makeTask(project.id, QStringLiteral("shell-task"));
        t.agent = AgentKind::shell;
        t.worktree = terminalDir.path();
        add(t);
        ScreenTest screen;
        // On the panel's backdrop, as the main panel shows it.
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskPage { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 640}));
        QQuickItem *host = screen.item(QStringLiteral("terminalHost"));
        QVERIFY(host);
        // Waiting for the prompt shows that the shell runs and its output reaches the screen,
        // before focus and typing are looked at.
        QVERIFY(screen.waitUntil([&] { return !screenText(t.id).trimmed().isEmpty(); }, QStringLiteral("the prompt")));
        TerminalItem *terminal = TerminalViews::shared().item(t.id);
        QVERIFY(terminal);
        QVERIFY(screen.waitUntil([&] { return terminal->hasActiveFocus(); }, QStringLiteral("terminal focus")));

        // Another part of the app shows the changes while the terminal has
        // the focus: the hidden terminal gives it up and hears nothing.
        store->navigation().setTab(PanelTab::changes);
        QVERIFY(screen.waitUntil([&] { return !terminal->hasActiveFocus(); }, QStringLiteral("focus gone")));
        QVERIFY(screen.item(QStringLiteral("changesLayer")));
        // Comparing the pointers proves more than finding a terminal: the item was neither
        // replaced nor moved to another parent when the tab changed.
        QCOMPARE(TerminalViews::shared().item(t.id), terminal); // the same item, still mounted
        QCOMPARE(terminal->parentItem(), host);
        // The keys go to the window and not to an item, so they land wherever the focus is, as a
        // person's typing would. The Return after them would run the command if the shell were
        // listening.
        for (const QChar ch : QStringLiteral("echo HIDDEN"))
            QTest::keyClick(screen.window(), ch.toLatin1());
        QTest::keyClick(screen.window(), Qt::Key_Return);

        // Back on the agent tab the terminal has the keys again; what it
        // shows proves the hidden keys never arrived before them.
        store->navigation().setTab(PanelTab::agent);
        QVERIFY(screen.waitUntil([&] { return terminal->hasActiveFocus(); }, QStringLiteral("focus back")));
        QVERIFY(screen.type(QStringLiteral("echo SHOWN\n")));
        // The newline in front matters. The typed command also appears on the screen, after the
        // prompt, as echo SHOWN; a line that begins with SHOWN can only be its output, so the
        // shell has run it.
        QVERIFY(screen.waitUntil([&] { return screenText(t.id).contains(QStringLiteral("\nSHOWN")); },
                                 QStringLiteral("the shown keys")));
        // Keys reach a shell in order, so hidden ones would have been shown before SHOWN. Checked
        // at this point, their absence is final and not a matter of waiting longer.
        QVERIFY2(!screenText(t.id).contains(QStringLiteral("HIDDEN")), qPrintable(screenText(t.id)));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("task"), QStringLiteral("live-shell")));
        // The render above leaves one picture for each appearance, and both are read back from
        // disk. Near the bottom edge, in the middle, the panel colour must show, so no layer or
        // terminal background may reach down there.
        for (const bool dark : {true, false}) {
            const QImage picture(ScreenTest::renderPath(QStringLiteral("task"), QStringLiteral("live-shell"),
                                                        dark ? QStringLiteral("dark") : QStringLiteral("light")));
            QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() - 10).rgb(),
                     Theme::instance()->tokenFor(QStringLiteral("panel"), dark).rgb());
        }

        // A click on a tab writes the store's tab.
        QVERIFY(screen.click(QStringLiteral("tabSwitcher"))); // its middle: "Mudanças"
        QVERIFY(screen.waitUntil([&] { return store->navigation().tab() == PanelTab::changes; }, QStringLiteral("changes tab")));
        QVERIFY(!terminal->hasActiveFocus());
        // The manager outlives the store and the page, so the shell has to be closed here or it
        // would go on running during the tests that follow.
        TerminalManager::shared().close(t.id);
    }

    // Showing another task moves the keys to that task's terminal.
    void focusFollowsTheTaskShown()
    {
        TaskItem a = makeTask(project.id, QStringLiteral("a"));
        TaskItem b = makeTask(project.id, QStringLiteral("b"));
        // Looping over pointers changes a and b themselves; the copies in the store are made by
        // add once the fields are set.
        for (TaskItem *t : {&a, &b}) {
            t->agent = AgentKind::shell;
            t->worktree = terminalDir.path();
            add(*t);
        }
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import Varnel.Screens\nTaskPage { taskId: \"%1\" }")
                                    .arg(idText(a.id)).toUtf8(),
                                {1200, 640}));
        // The item does not exist until the page has mounted the terminal, so the condition checks
        // for null on each try before it asks for the focus.
        QVERIFY(screen.waitUntil([&] { auto *i = TerminalViews::shared().item(a.id); return i && i->hasActiveFocus(); },
                                 QStringLiteral("a's terminal focused")));
        // TaskPage is the root object here, with no Rectangle around it, so its taskId can be set
        // directly. The page stays the same and just its task changes.
        screen.rootObject()->setProperty("taskId", idText(b.id));
        QVERIFY(screen.waitUntil([&] { auto *i = TerminalViews::shared().item(b.id); return i && i->hasActiveFocus(); },
                                 QStringLiteral("b's terminal focused")));
        // The first task's terminal item is still there after the switch; it has lost the focus,
        // not its existence. The two shells are therefore both closed below.
        QVERIFY(!TerminalViews::shared().item(a.id)->hasActiveFocus());
        QCOMPARE(screen.item(QStringLiteral("taskTitle"))->property("text").toString(), QStringLiteral("b"));
        TerminalManager::shared().close(a.id);
        TerminalManager::shared().close(b.id);
    }

    void changesTabComesAndGoes_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<double>("startScale");
        // Without reduced motion the screen starts at 0.99 of its size; with it the scale is 1
        // from the beginning and the opacity is all that moves.
        QTest::newRow("motion") << false << 0.99;
        QTest::newRow("reduce motion: only the fade") << true << 1.0;
    }

    // The changes screen comes in with a fade and a scale from 0.99 and goes
    // out the same way. A screen on its way out hears no key, and opening
    // the tab again meanwhile makes a new screen beside the fading one.
    void changesTabComesAndGoes()
    {
        QFETCH(bool, reduce);
        QFETCH(double, startScale);
        Motion::instance()->setReduceMotion(reduce);
        TaskItem t = makeTask(project.id, QStringLiteral("revisao"));
        t.demo = true;
        t.turns = {makeTurn(1, 2, 1)};
        add(t);
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import Varnel.Screens\nTaskPage { taskId: \"%1\" }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 640}));
        // Finds the visits by QObject parentage and whatever their visibility, so a screen that is
        // fading out is still counted. That is what makes two of them at once observable.
        auto visits = [&] {
            return screen.rootObject()->findChildren<QQuickItem *>(QStringLiteral("changesVisit"));
        };
        // Alt+Down straight into the window, with no time passing.
        auto altDown = [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
            QCoreApplication::sendEvent(screen.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::AltModifier);
            QCoreApplication::sendEvent(screen.window(), &release);
        };
        QVERIFY(visits().isEmpty());

        store->navigation().setTab(PanelTab::changes);
        // No event loop runs between the tab change and these checks, so the visit must be created
        // within setTab, and the opacity of 0 and the starting scale are read before the animation
        // has moved.
        QCOMPARE(visits().size(), 1);
        // A QPointer turns null when the item is deleted. The waits below use that to see a screen
        // destroyed, where a plain pointer would be left dangling.
        QPointer<QQuickItem> first = visits().first();
        QCOMPARE(first->opacity(), 0.0);
        QCOMPARE(first->scale(), startScale);
        QVERIFY(screen.waitUntil([&] { return first->opacity() == 1.0 && first->scale() == 1.0; },
                                 QStringLiteral("the screen in")));
        auto *keys = first->findChild<DiffKeys *>();
        QVERIFY(keys);
        // The spy hangs on the key handler of the first visit. Its count of 1 now, and still 1
        // after the tab is left, shows that the same handler heard the first key and not the
        // second.
        QSignalSpy moved(keys, &DiffKeys::moved);
        altDown();
        QCOMPARE(moved.count(), 1);

        store->navigation().setTab(PanelTab::agent);
        // Still there and still visible while it fades, but disabled at once. Qt Quick gives no
        // keys to a disabled item, so Alt+Down cannot move through a diff that is on its way out.
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isEnabled());
        altDown();
        QCOMPARE(moved.count(), 1);

        store->navigation().setTab(PanelTab::changes);
        QCOMPARE(visits().size(), 2);
        // The order in which findChildren returns the two is not relied on: the second is
        // whichever one is not the first.
        QPointer<QQuickItem> second = visits().first() == first ? visits().last() : visits().first();
        QVERIFY(second != first);
        QVERIFY(second->isEnabled());
        // The old visit must be deleted and not merely transparent, otherwise each change of tabs
        // would leave another one behind. The count of 1 afterwards confirms it.
        QVERIFY(screen.waitUntil([&] { return !first && second->opacity() == 1.0; },
                                 QStringLiteral("the old screen gone, the new one in")));
        QCOMPARE(visits().size(), 1);

        store->navigation().setTab(PanelTab::agent);
        QVERIFY(screen.waitUntil([&] { return !second; }, QStringLiteral("the screen out")));
        // The layer outlives the visits it holds, so what is asked of it is that it is hidden, not
        // that it is gone.
        QVERIFY(!screen.rootObject()->findChild<QQuickItem *>(QStringLiteral("changesLayer"))->isVisible());
        // Motion is one instance for the whole process, so without this the tests after it would
        // run with reduced motion.
        Motion::instance()->setReduceMotion(false);
    }

    // A task open in its own window: the main window's page shows the way
    // to bring it back, and mounts no terminal host that would take the
    // terminal from that window.
    void detachedTaskShowsTheHint()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("solta"));
        t.agent = AgentKind::shell;
        t.worktree = terminalDir.path();
        add(t);
        // Listed as detached before the page is loaded, so the page never has a reason to mount a
        // host, not even for a moment.
        store->navigation().setDetachedTasks({t.id});
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import Varnel.Screens\nTaskPage { taskId: \"%1\" }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 640}));
        // Counts hosts whether or not they can be seen, because a hidden one could take the
        // terminal as well. Each comparison adds 0 or 1.
        const auto hosts = [&] {
            int n = 0;
            for (QQuickItem *item : ItemTree::descendants(qobject_cast<QQuickItem *>(screen.rootObject())))
                n += item->objectName() == QStringLiteral("terminalHost");
            return n;
        };
        QVERIFY(screen.item(QStringLiteral("bringBackButton")));
        QCOMPARE(hosts(), 0);
        // No terminal item was made for the task at all, so the page did not start one just to
        // show the hint.
        QVERIFY(!TerminalViews::shared().item(t.id));
        QVERIFY(screen.allControlsNamed());
        // Back from its window: the page hosts the terminal again.
        store->navigation().setDetachedTasks({});
        QVERIFY(screen.waitUntil([&] { return hosts() == 1 && TerminalViews::shared().item(t.id); },
                                 QStringLiteral("the terminal host back")));
        TerminalManager::shared().close(t.id);
    }

    // A task opened on another tab starts its terminal without giving it
    // the keys; they come with the agent tab.
    void terminalStartedHiddenGetsNoKeys()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("oculta"));
        t.agent = AgentKind::shell;
        t.worktree = terminalDir.path();
        add(t);
        // Chosen before the page loads; the terminal is thus hidden from its first moment and not
        // hidden after having had the focus.
        store->navigation().setTab(PanelTab::browser);
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import Varnel.Screens\nTaskPage { taskId: \"%1\" }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 640}));
        // The prompt proves that the shell runs although nobody sees it, so the missing focus
        // below is not due to a terminal that never started.
        QVERIFY(screen.waitUntil([&] { return !screenText(t.id).trimmed().isEmpty(); }, QStringLiteral("the prompt")));
        TerminalItem *terminal = TerminalViews::shared().item(t.id);
        QVERIFY(terminal);
        // Something that must not happen cannot be waited for, so two frames pass to give a late
        // request for the focus its chance before the check.
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.nextFrame());
        QVERIFY(!terminal->hasActiveFocus());
        store->navigation().setTab(PanelTab::agent);
        QVERIFY(screen.waitUntil([&] { return terminal->hasActiveFocus(); }, QStringLiteral("focus on the agent tab")));
        TerminalManager::shared().close(t.id);
    }

    // The bars for a task in every status and every state of its work.
    void barsForEveryState_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("work");       // "", "deliver", "delivered", "pr"
        QTest::addColumn<QString>("visibleName"); // the action's item, "" for none
        QTest::newRow("idle, no steps") << "idle" << "" << "";
        QTest::newRow("running, steps") << "running" << "deliver" << "deliverButton";
        QTest::newRow("waiting, delivered") << "waiting" << "delivered" << "deliveredMark";
        // The four rows use four different statuses. The status is also the name of the picture,
        // so a second row with the same one would overwrite the first row's picture.
        QTest::newRow("review, pull request") << "review" << "pr" << "prBadge";
    }
    void barsForEveryState()
    {
        QFETCH(QString, status);
        QFETCH(QString, work);
        QFETCH(QString, visibleName);
        TaskItem t = makeTask(project.id, QStringLiteral("corrigir-login"), *taskStatusFromRaw(status));
        t.worktree = terminalDir.path(); // the test's terminals are plain shells
        if (!work.isEmpty())
            t.turns = {makeTurn(1, 12, 3), makeTurn(2, 4, 0)};
        // Delivered at the date of the last step, which counts as covering it, as in the
        // branchAction row with offset 0.
        if (work == QLatin1String("delivered"))
            t.deliveredAt = t.turns.last().date;
        if (work == QLatin1String("pr")) {
            t.prURL = QStringLiteral("https://github.com/a/b/pull/12");
            // Step 1 of 2 was pushed, so the badge is drawn for a pull request that has a new step
            // waiting.
            t.prPushedTurn = 1;
        }
        add(t);
        store->navigation().setTab(PanelTab::changes); // the terminal stays hidden
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskPage { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 300}));
        QCOMPARE(screen.item(QStringLiteral("taskTitle"))->property("text").toString(), QStringLiteral("corrigir-login"));
        QVERIFY(screen.item(QStringLiteral("branchLabel")));
        // The item is looked for inside the branch bar, so one of the same name elsewhere on the
        // page cannot pass the test. The row with no action skips this and covers the rest of the
        // bars.
        if (!visibleName.isEmpty())
            QVERIFY(screen.item(QStringLiteral("branchBar"))->findChild<QQuickItem *>(visibleName)->isVisible());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(QStringLiteral("task-bars"), status));
        TerminalManager::shared().close(t.id);
    }

    // "Levar pro projeto" takes a click: it asks for the deliver sheet of
    // this task, which the task's own bar takes and shows.
    void deliverButtonAsksForTheSheet()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("levar"), TaskStatus::review);
        t.worktree = terminalDir.path();
        t.turns = {makeTurn(1, 12, 3)};
        add(t);
        // A request left in the navigation would open the sheet as soon as the page loads, and the
        // click would prove nothing.
        store->navigation().setDeliverRequest(std::nullopt);
        store->navigation().setTab(PanelTab::changes);
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                               "Rectangle { color: Theme.panel\n"
                                               "TaskPage { anchors.fill: parent; taskId: \"%1\" } }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 300}));
        QQuickItem *button = screen.item(QStringLiteral("branchBar"))->findChild<QQuickItem *>(QStringLiteral("deliverButton"));
        QVERIFY(button && button->isVisible());
        QVERIFY(button->isEnabled());
        QVERIFY(screen.click(button));
        QVERIFY(screen.waitUntil(
            [&] {
                // Searched from the window's content item and not from the bar, so the sheet is
                // found wherever in the window it is shown. The result is null until the sheet
                // exists, hence the check on each try.
                auto *run = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("deliverRun"));
                return run && run->isVisible();
            },
            QStringLiteral("the deliver sheet of the task")));
        // The request is empty again once the sheet is up: the bar took it. If it stayed, the next
        // bar made for this task could open the sheet a second time.
        QCOMPARE(store->navigation().deliverRequest(), std::nullopt);
        TerminalManager::shared().close(t.id);
    }

    // The actions menu is made when the button is first pressed; it opens
    // with its items then, and again after it closes.
    void actionsMenuOpensWithItsItems()
    {
        TaskItem t = makeTask(project.id, QStringLiteral("menu"));
        t.agent = AgentKind::shell;
        t.worktree = terminalDir.path();
        add(t);
        ScreenTest screen;
        QVERIFY(screen.loadText(QStringLiteral("import Varnel.Screens\nTaskPage { taskId: \"%1\" }")
                                    .arg(idText(t.id)).toUtf8(),
                                {1200, 640}));
        // The first round covers a menu built by the press, the second one that already exists. A
        // menu that is filled just once, or that loses its items on closing, fails in the second
        // round.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(screen.click(QStringLiteral("taskActions")));
            QVERIFY(screen.waitUntil(
                [&] {
                    auto *archive = screen.window()->contentItem()->findChild<QQuickItem *>(QStringLiteral("archiveTask"));
                    // Visible is not enough: an item can be visible before it is laid out, with no
                    // height, and the menu would then look empty.
                    return archive && archive->isVisible() && archive->height() > 0;
                },
                QStringLiteral("the menu's items")));
            QQuickItem *archive = screen.item(QStringLiteral("archiveTask"));
            QVERIFY(archive);
            QCOMPARE(archive->property("text").toString(), QStringLiteral("Arquivar tarefa"));
            QTest::keyClick(screen.window(), Qt::Key_Escape);
            // The pointer is read after the menu has closed, so the entry has to be hidden and
            // kept, not destroyed, between the rounds.
            QVERIFY(screen.waitUntil([&] { return !archive->isVisible(); }, QStringLiteral("the menu to close")));
        }
        TerminalManager::shared().close(t.id);
    }
};

// The moc code for the class is included after this line because the class is declared in a source
// file and not in a header.
QTEST_MAIN(TaskScreenTest)
#include "tst_taskscreen.moc"
