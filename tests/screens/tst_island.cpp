// The island over fixture stores: which decision or task it follows and in
// which mode, what a click and a drop do (a dropped file's name never runs
// as a command in the agent's terminal), the avatars of the other agents,
// the working readouts, and the real screen in every mode, dark and light.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"
#include "support/ScreenTest.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/HookEvents.h"
#include "Foundation/Paths.h"
#include "Design/DotFont.h"
#include "Design/DotMatrix.h"
#include "Island/AvatarStackModel.h"
#include "Island/IslandModel.h"
#include "Island/IslandSettings.h"
#include "Island/IslandTaskFacts.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// The form in which the island's models give ids: upper case, without braces. The tests compare
// ids as text, so case and braces have to match exactly.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// What a POSIX shell (bash: the one a user's terminal most likely runs)
// makes of the typed text: the words it reads, one per dropped path.
QStringList wordsOf(const QString &typed)
{
    // printf repeats its format for each argument, so every word comes out followed by a NUL. A
    // NUL cannot occur in a path, while a line break can, so names with line breaks are still told
    // apart.
    QProcess sh;
    sh.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + typed});
    // A failure or a timeout returns a word that matches none of the tests' paths, so the
    // comparison fails and its message shows why.
    if (!sh.waitForFinished(30000) || sh.exitCode() != 0)
        return {QStringLiteral("<bash failed>")};
    QStringList words = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    // The output ends in a NUL, so the split leaves an empty piece at the end: "a", NUL, "b", NUL
    // gives "a", "b" and "".
    words.removeLast();
    return words;
}

} // namespace

// Each test fills a fresh store with tasks and decisions and checks what an IslandModel makes of
// them. The model tests mostly compare right after a change to the store, without waiting, so they
// rely on the model following at once; the screen tests build the model inside the QML Island and
// wait for what is animated or drawn.
class IslandTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    // Stands in for the agents' terminals. run(id) makes a task's terminal count as open, and
    // typed records each text sent together with the id of its task.
    std::unique_ptr<FakeTerminals> terminals;
    Project project;
    // Constant, so start times given as offsets turn into exact readouts. A test that needs time
    // to pass replaces the store's clock.
    const QDateTime now{QDate(2026, 12, 16), QTime(14, 0, 0), Qt::UTC};

    // Returns a copy of the task as it was added. Later store->update calls do not reach that
    // copy, so a test that needs the current state reads it back with store->task.
    TaskItem add(const QString &title, TaskStatus status, bool maestro = false,
                 std::optional<QUuid> parent = std::nullopt)
    {
        TaskItem t = makeTask(project.id, title, status);
        if (maestro)
            t.maestroFlag = true;
        t.parentID = parent;
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(t); });
        return t;
    }

    // Appends at the end, so a decision that was already waiting stays first and keeps being the
    // one shown.
    Decision ask(const TaskItem &task, const QString &text)
    {
        Decision d = Decision::make(task.id, text, Decision::Kind::permission, now);
        store->live().editDecisions([&](QList<Decision> &all) { all.append(d); });
        return d;
    }

    // Records the answer but leaves the decision in the pending list. The tests remove it
    // themselves, as the two steps have separate effects on the island.
    void answer(const Decision &d)
    {
        DecisionAnswer a;
        a.decision = d;
        a.approve = true;
        a.id = QUuid::createUuid();
        store->live().setAnswered(QVariant::fromValue(a));
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        // A script error in a card is a fault even where nothing else shows it.
        QTest::failOnWarning(QRegularExpression(u"TypeError|ReferenceError"_s));
        // One settings object serves the whole process, so it reads its values again for each test
        // instead of being made anew.
        IslandSettings::instance()->reload();
        store = std::make_unique<AppStore>();
        store->clock = [this] { return now; };
        // The screen tests give the QML Island no store; it finds this one through the shared
        // pointer.
        AppStore::setShared(store.get());
        terminals = std::make_unique<FakeTerminals>();
        project = makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
    }

    void cleanup()
    {
        // Undoes init in reverse: the terminals go while the store is still there, and the shared
        // pointer is cleared before the store is destroyed.
        terminals.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Two waiting decisions: the first shows with one other counted; once
    // answered and gone its confirmation shows with one counted; then the
    // second shows alone.
    void decisionsShowOneAfterAnother()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::waiting);
        const TaskItem b = add(QStringLiteral("b"), TaskStatus::waiting);
        const Decision first = ask(a, QStringLiteral("Rodar npm test?"));
        const Decision second = ask(b, QStringLiteral("Apagar build/?"));
        IslandModel model(store.get());
        QCOMPARE(model.mode(), u"decision"_s);
        QCOMPARE(model.decisionId(), idText(first.id));
        QCOMPARE(model.taskId(), idText(a.id));
        QCOMPARE(model.otherDecisions(), 1);

        // Answered but still pending: the decision itself stays.
        answer(first);
        QCOMPARE(model.decisionId(), idText(first.id));
        QVERIFY(!model.answerShown());

        // With the answer recorded, taking the decision out of the list is what turns the prompt
        // into its confirmation. The model goes on giving the id of a decision that is no longer
        // pending.
        store->live().editDecisions([&](QList<Decision> &all) { all.removeFirst(); });
        QCOMPARE(model.decisionId(), idText(first.id));
        QVERIFY(model.answerShown());
        // The number stays 1 for a different reason: before, two were pending and one of them was
        // on show; now one is pending and the confirmation is not part of it.
        QCOMPARE(model.otherDecisions(), 1);

        // An empty QVariant means no answer, which ends the confirmation. The one pending decision
        // is then the one shown, so none is left to count.
        store->live().setAnswered(QVariant());
        QCOMPARE(model.decisionId(), idText(second.id));
        QCOMPARE(model.taskId(), idText(b.id));
        QCOMPARE(model.otherDecisions(), 0);
    }

    // A decision whose task is gone still shows; the island then follows
    // its own task for the click.
    void decisionOfAGoneTaskStillShows()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running);
        // Made but not added to the store, so the decision's task id matches nothing there.
        TaskItem gone = makeTask(project.id, QStringLiteral("gone"), TaskStatus::waiting);
        Decision d = Decision::make(gone.id, QStringLiteral("?"), Decision::Kind::permission, now);
        store->live().setDecisions({d});
        IslandModel model(store.get());
        QCOMPARE(model.mode(), u"decision"_s);
        // With no task to be found for the decision, the id is that of the running task, which the
        // island would follow without a decision.
        QCOMPARE(model.taskId(), idText(a.id));
    }

    void hiddenWhileActiveUntilADecision()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running);
        store->navigation().setSelectedTaskID(a.id);
        // Hiding takes both this setting and an active app; either one alone leaves the island up.
        IslandSettings::instance()->setHideWhenActive(true);
        store->navigation().setAppActive(true);
        IslandModel model(store.get());
        QCOMPARE(model.mode(), u"hidden"_s);
        // The flag is kept although it has no effect yet: once the app is inactive, the mode
        // becomes "dropping" with no further call.
        model.setDropping(true);
        QCOMPARE(model.mode(), u"hidden"_s); // a drag cannot bring up a hidden island
        ask(a, QStringLiteral("Rodar?"));
        QCOMPARE(model.mode(), u"decision"_s);
        // The decision is removed first, as it ranks above both hiding and dropping and would
        // still be the mode after the app turns inactive.
        store->live().setDecisions({});
        store->navigation().setAppActive(false);
        QCOMPARE(model.mode(), u"dropping"_s);
        model.setDropping(false);
        QCOMPARE(model.mode(), u"working"_s);
        // Put back by hand, because the settings object is shared with the tests that follow.
        IslandSettings::instance()->setHideWhenActive(false);
    }

    void hoverAndMaestroModes()
    {
        IslandModel model(store.get());
        model.setHovering(true);
        QCOMPARE(model.mode(), u"empty"_s); // hovering an empty island keeps it empty
        model.setHovering(false);

        // The maestro itself is waiting. What makes the island show work is its running child,
        // tied to it by parentID.
        const TaskItem maestro = add(QStringLiteral("maestro"), TaskStatus::waiting, true);
        const TaskItem kid = add(QStringLiteral("kid"), TaskStatus::running, false, maestro.id);
        store->navigation().setSelectedTaskID(maestro.id);
        QCOMPARE(model.mode(), u"working"_s);
        QCOMPARE(model.phrase(), u"1 agente trabalhando"_s);
        model.setHovering(true);
        QCOMPARE(model.mode(), u"expanded"_s);
        model.setHovering(false);
        // With its only child in review nobody in the crew runs any more, so the maestro's own
        // waiting state decides the mode and the line.
        store->update(kid.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        QCOMPARE(model.mode(), u"compact"_s);
        QCOMPARE(model.line(), u"Esperando você"_s);
    }

    void clickOpensTheTaskUnlessSelected()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running);
        const TaskItem b = add(QStringLiteral("b"), TaskStatus::waiting);
        IslandModel model(store.get());
        // Nothing is selected yet: between a running and a waiting task the island follows the
        // running one.
        QCOMPARE(model.taskId(), idText(a.id));
        model.click();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(a.id));
        // A tab set by hand serves as a witness: had the second click opened the task again and
        // moved the tab, the comparison below would show it.
        store->navigation().setTab(PanelTab::changes);
        model.click(); // already selected: nothing, the tab stays
        QCOMPARE(store->navigation().tab(), PanelTab::changes);
        // A decision takes over which task the island stands for, so the same click now leads to b
        // although a is still selected.
        ask(b, QStringLiteral("Rodar?"));
        model.click();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(b.id));
    }

    void dropIsRefusedWithoutATarget()
    {
        add(QStringLiteral("a"), TaskStatus::running);
        // A running task exists, but this screen has neither an open task nor the start page to
        // take the file, which is what makes the drop refused.
        store->showAgents();
        IslandModel model(store.get());
        QCOMPARE(model.dropTitle(), u"Abra uma tarefa ou a tela inicial"_s);
        QCOMPARE(model.dropLine(), u"Daqui não dá pra anexar"_s);
        QVERIFY(model.dropRefused());
        QSignalSpy attached(&model, &IslandModel::attached);
        QVERIFY(!model.drop({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))}));
        // Lets anything already queued be delivered, so a count of 0 does not just mean that a
        // signal was still on its way.
        QCoreApplication::processEvents();
        QCOMPARE(attached.count(), 0);
        QVERIFY(terminals->typed.isEmpty());
    }

    // The island takes drops of files only: a drag of web links alone is
    // refused before anything is read; one file among them is enough.
    void dropOfLinksAloneIsRefused()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running);
        store->navigation().setSelectedTaskID(a.id);
        // The task is selected and its terminal open, so the refusal below comes from the links
        // and not from a missing target.
        terminals->run(a.id);
        IslandModel model(store.get());
        const QList<QUrl> links{QUrl(QStringLiteral("https://example.com/a.txt")),
                                QUrl(QStringLiteral("ftp://example.com/b"))};
        QVERIFY(!IslandModel::offersFiles(links));
        QVERIFY(!IslandModel::offersFiles({}));
        // The mixed list passes because of its one local file. droppedNamesReachTheTerminalQuoted
        // then shows that the link in such a list is left out of the drop.
        QVERIFY(IslandModel::offersFiles(links + QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/c"))}));
        QSignalSpy attached(&model, &IslandModel::attached);
        QVERIFY(!model.drop(links));
        QVERIFY(!model.drop({}));
        QCoreApplication::processEvents();
        QCOMPARE(attached.count(), 0);
        QVERIFY(terminals->typed.isEmpty());
        // A refused drop also leaves no message behind.
        QVERIFY(store->live().toasts().items.isEmpty());
    }

    // Hostile file names reach the agent's terminal as one quoted line: no
    // line break or other control character is typed (it would send the
    // request), and a shell reads each back as the very path.
    void droppedNamesReachTheTerminalQuoted()
    {
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::running);
        store->navigation().setSelectedTaskID(a.id);
        terminals->run(a.id);
        IslandModel model(store.get());
        QCOMPARE(model.dropTitle(), u"Solte pra anexar ao pedido"_s);
        QCOMPARE(model.dropLine(), u"O caminho vai pro terminal do agente, sem Enter"_s);

        // Each name carries something a shell or a terminal would act on: a command substitution,
        // a separator, a line feed, a carriage return, a tab, an escape sequence, backticks and a
        // single quote. The last is plain, so ordinary names are covered too.
        const QStringList paths{QStringLiteral("/tmp/$(rm -rf ~)"), QStringLiteral("/tmp/a;b"),
                                QStringLiteral("/tmp/linha\nrm -rf ~"), QStringLiteral("/tmp/volta\rsim"),
                                QStringLiteral("/tmp/tab\tx"), QStringLiteral("/tmp/esc\x1b[2J"),
                                QStringLiteral("/tmp/`id`"), QStringLiteral("/tmp/it's"),
                                QStringLiteral("/tmp/plain.txt")};
        // A web link goes in front of the files. It has to drop out without shifting or spoiling
        // the nine paths after it.
        QList<QUrl> urls{QUrl(QStringLiteral("https://example.com/x"))};
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        QSignalSpy attached(&model, &IslandModel::attached);
        QVERIFY(model.drop(urls));
        // drop returns true once it accepts the list; the outcome comes later through the signal,
        // so the checks have to wait for it.
        QVERIFY(attached.wait());
        // The signal carries the paths as they were dropped, without quoting, in their order. Its
        // second argument says whether they reached the terminal.
        QCOMPARE(attached.first().at(0).toStringList(), paths);
        QVERIFY(attached.first().at(1).toBool());

        // All nine paths go out as one text, not one per file, together with the id of the task
        // they are for.
        QCOMPARE(terminals->typed.size(), 1);
        const QString typed = terminals->typed.first().first;
        QCOMPARE(terminals->typed.first().second, a.id);
        // Covers the three control ranges: below 0x20, 0x7f itself, and 0x80 to 0x9f. A line feed
        // in a name therefore has to be typed in an escaped form, and the comparison with wordsOf
        // checks that bash turns it back into a real one.
        for (const QChar c : typed)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f && !(c.unicode() >= 0x80 && c.unicode() < 0xa0),
                     qPrintable(QStringLiteral("control character %1 typed").arg(int(c.unicode()))));
        // The trailing space keeps whatever is typed next apart from the last path.
        QVERIFY(typed.endsWith(u' '));
        QCOMPARE(wordsOf(typed), paths);
        // Nine, not ten: the link is not counted.
        QCOMPARE(store->live().toasts().items.last().flash.text, u"9 arquivos anexados"_s);
    }

    void dropWithTheTerminalClosedSaysWhatToDo()
    {
        // The terminal is left closed: there is no terminals->run for this task.
        const TaskItem a = add(QStringLiteral("a"), TaskStatus::idle);
        store->navigation().setSelectedTaskID(a.id);
        IslandModel model(store.get());
        QSignalSpy attached(&model, &IslandModel::attached);
        // The drop is accepted, since a selected task is a valid target. That nothing could be
        // typed shows afterwards, in the signal's false and in the error message.
        QVERIFY(model.drop({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))}));
        QVERIFY(attached.wait());
        QVERIFY(!attached.first().at(1).toBool());
        QCOMPARE(store->navigation().errorMessage().value_or(QString()),
                 u"O terminal dessa tarefa não está aberto. Abra a aba Agente e solte o arquivo de novo."_s);
    }

    void otherAgentsShowThreeAvatars()
    {
        const TaskItem me = add(QStringLiteral("me"), TaskStatus::waiting);
        store->navigation().setSelectedTaskID(me.id);
        IslandModel model(store.get());
        // Watches the avatar model through the additions and removals below and reports a broken
        // row signal as a test failure.
        QAbstractItemModelTester tester(model.stack(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<TaskItem> others;
        for (int i = 0; i < 5; ++i)
            others << add(QStringLiteral("o%1").arg(i), TaskStatus::running);
        QCOMPARE(model.mode(), u"compact"_s);
        // Five others run, but the stack stops at three, and the tooltip speaks of those three and
        // not of all five.
        QCOMPARE(model.stack()->count(), 3);
        QCOMPARE(model.stack()->tooltip(), u"3 outros agentes trabalhando"_s);
        QCOMPARE(model.stack()->ids(), (QStringList{idText(others[0].id), idText(others[1].id), idText(others[2].id)}));

        store->update(others[0].id, [](TaskItem &t) { t.status = TaskStatus::review; });
        // The first left the running state, so the rest move up and the fourth agent, which had no
        // place before, fills the last one.
        QCOMPARE(model.stack()->ids(), (QStringList{idText(others[1].id), idText(others[2].id), idText(others[3].id)}));
        // Stops the second, third and fourth, which leaves the fifth alone and brings out the
        // singular form of the tooltip.
        for (int i = 1; i < 4; ++i)
            store->update(others[i].id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        QCOMPARE(model.stack()->tooltip(), u"1 outro agente trabalhando"_s);
        // The steps above go from three straight to one, so the text for two is checked through
        // the static function.
        QCOMPARE(AvatarStackModel::tooltipFor(2), u"2 outros agentes trabalhando"_s);
    }

    void workingReadouts()
    {
        const TaskItem maestro = add(QStringLiteral("maestro"), TaskStatus::waiting, true);
        const TaskItem k1 = add(QStringLiteral("k1"), TaskStatus::running, false, maestro.id);
        const TaskItem k2 = add(QStringLiteral("k2"), TaskStatus::running, false, maestro.id);
        // The children started 30 and 90 seconds ago; the maestro, which is waiting, has no start
        // of its own.
        store->live().setRunningSince({{k1.id, now.addSecs(-30)}, {k2.id, now.addSecs(-90)}});
        store->navigation().setSelectedTaskID(maestro.id);
        IslandModel model(store.get());
        QCOMPARE(model.mode(), u"working"_s);
        QCOMPARE(model.clockSince(), now.addSecs(-90)); // the earlier of the crew's starts
        QCOMPARE(model.workingTooltip(), u"Maestro \u00b7 "_s + store->agentName(maestro));
        QCOMPARE(model.tokens(), QString()); // no count, no readout
        QVERIFY(!model.showRing());

        const TaskItem solo = add(QStringLiteral("solo"), TaskStatus::running);
        store->update(solo.id, [](TaskItem &t) {
            t.tokens = 12345;
            TodoProgress todos;
            todos.done = 2;
            todos.total = 5;
            t.todos = todos;
        });
        store->navigation().setSelectedTaskID(solo.id);
        // 12345 is cut to whole thousands after the arrow, giving 12k.
        QCOMPARE(model.tokens(), u"\u219312k"_s);
        QVERIFY(!model.tokensTooltip().isEmpty());
        QVERIFY(model.showRing());
        QCOMPARE(model.ringFraction(), 0.4);
        // The name comes from the task as it now is in the store, not from the copy that add
        // returned before the update.
        QCOMPARE(model.workingTooltip(), store->agentName(*store->task(solo.id)) + u" \u00b7 solo"_s);
        store->update(solo.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        QVERIFY(!model.showRing());
    }

    // A read of an agent's many hook lines changes the island once, to
    // where the last line left the task, not once per line.
    void aReadOfManyLinesChangesTheIslandOnce()
    {
        const TaskItem me = add(QStringLiteral("login"), TaskStatus::running);
        store->live().setRunningSince({{me.id, now.addSecs(-75)}});
        store->navigation().setSelectedTaskID(me.id);
        IslandModel model(store.get());
        QCOMPARE(model.mode(), u"working"_s);

        // Forty tool events, one JSON object to a line, for src/parte1.ts to src/parte40.ts. The
        // expected activity names just the file of the last one, without its folder.
        QByteArray lines;
        for (int i = 1; i <= 40; ++i)
            lines += "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Read\",\"target\":\"src/parte" + QByteArray::number(i)
                + ".ts\"}}\n";
        // Opening a file for append creates the file but not the folder it lies in.
        QDir().mkpath(Paths::events());
        QFile events(HookEvents::eventFile(me.id));
        QVERIFY(events.open(QIODevice::Append));
        events.write(lines);
        // Closing writes out what is buffered, so the read below finds all forty lines in the
        // file.
        events.close();

        // Made after the setup, so it counts just the signals caused by the read.
        QSignalSpy changed(&model, &IslandModel::changed);
        HookEvents::readEvents(*store, me.id);
        QCOMPARE(store->live().activity().value(me.id), u"Lendo parte40.ts"_s);
        // One signal although the activity could have changed forty times; a redraw per line would
        // show up here as a higher number.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.line(), u"Lendo parte40.ts"_s);
    }

    // The working clock draws the running time in lit dots and moves on
    // as the time does.
    void workClockDrawsTheRunningTime()
    {
        // A clock of this test's own, as the fixture's now cannot change. The lambda holds it by
        // reference, and it is declared before the screen so that it outlives the screen that
        // keeps asking for the time.
        QDateTime at = now;
        store->clock = [&at] { return at; };
        const TaskItem me = add(QStringLiteral("login"), TaskStatus::running);
        store->live().setRunningSince({{me.id, now.addSecs(-75)}});
        store->navigation().setSelectedTaskID(me.id);
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.panel
                Island { anchors.top: parent.top; anchors.topMargin: 8; anchors.horizontalCenter: parent.horizontalCenter }
            })", {520, 120}));
        // Searched again on every try inside the wait, since the clock's item may not be there, or
        // not be visible, when the screen has just loaded.
        DotMatrix *dots = nullptr;
        QVERIFY(screen.waitUntil([&] {
            auto *item = screen.window()->contentItem()->findChild<QQuickItem *>(u"workClockDots"_s);
            dots = qobject_cast<DotMatrix *>(item);
            return dots && dots->isVisible();
        }, u"the clock's dots"_s));
        // The dots of `text` all at their full value: lit ones on, the rest off.
        const auto drawn = [&](const QString &text) {
            // The text is compared first: the dots are judged against the layout of the text asked
            // for, so another text on the clock means not drawn yet.
            if (dots->text() != text)
                return false;
            const DotFont::Layout layout = DotFont::layout(text);
            const QList<double> field = dots->currentField();
            // The same number of cells is needed before the loop may read both lists by one index.
            if (field.size() != layout.lit.size())
                return false;
            // The comparison is exact, so a dot still on its way between off and on counts as not
            // drawn, and the wait goes on until the change is over.
            for (qsizetype i = 0; i < field.size(); ++i)
                if (field.at(i) != (layout.lit.at(i) ? 1.0 : 0.0))
                    return false;
            return true;
        };
        QVERIFY(screen.waitUntil([&] { return drawn(u"01:15"_s); }, u"01:15 in lit dots"_s));
        // Two seconds on, 75 becomes 77 seconds, or 01:17. Nothing tells the model or the screen
        // about it: the clock has to read the time again by itself.
        at = now.addSecs(2);
        QVERIFY(screen.waitUntil([&] { return drawn(u"01:17"_s); }, u"01:17 in lit dots"_s));
        QVERIFY(screen.render(u"island"_s, u"work-clock"_s));
    }

    // The prefix flag matters just for a maestro: without it the agent's name is left out, with it
    // the name follows "Maestro". An ordinary task keeps the plain agent name even with the flag
    // on.
    void nameOfATask_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("name");

        QTest::newRow("maestro") << true << false << "Maestro";
        QTest::newRow("maestro with prefix") << true << true << "Maestro \u00b7 Claude";
        QTest::newRow("ordinary") << false << true << "Claude";
    }

    void nameOfATask()
    {
        QFETCH(bool, maestro);
        QFETCH(bool, prefix);
        QFETCH(QString, name);
        QCOMPARE(IslandTaskFacts::nameFor(maestro, u"Claude"_s, prefix), name);
    }

    // A piece placed by a content built elsewhere finds its island's glide
    // by itself.
    void piecesFindTheirIslandsGlide()
    {
        ScreenTest screen;
        // The avatar and the name sit inside a plain Item and are given just a task id, with no
        // reference to the glide. The store has no task A1, so noting a piece does not depend on
        // the task being there.
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Screens
            Island {
                Item { IslandAvatar { taskId: "A1" } IslandName { taskId: "A1" } }
            })", {400, 100}));
        QObject *glide = screen.rootObject()->property("glide").value<QObject *>();
        QVERIFY(glide);
        QVERIFY(screen.waitUntil([&] {
            // Each piece is kept under its kind and task id, such as "avatar-A1", so the same
            // piece in another content can be matched to it.
            const QVariantMap spots = glide->property("spots").toMap();
            return spots.contains(u"avatar-A1"_s) && spots.contains(u"name-A1"_s);
        }, u"the pieces noted in the island's glide"_s));
    }

    // The card is made only for the pointer or a decision: while the island
    // shows another mode a change of the selection builds none, and the card
    // made once it shows is the selected task's.
    void hiddenCardIsNotBuilt()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Screens
            Island {}
            )", {520, 190}));
        auto *root = qobject_cast<QQuickItem *>(screen.rootObject());
        QVERIFY(root);
        // The model is the one the QML Island made for itself, so setting the pointer state here
        // acts on the real screen without moving a mouse.
        auto *model = root->property("model").value<IslandModel *>();
        QVERIFY(model);
        // Counts by the QML type's class name and not by object name or visibility, so a card that
        // was built but kept hidden would be counted too.
        const auto cards = [&] {
            int n = 0;
            for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
                if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"IslandExpanded"_s))
                    ++n;
            }
            return n;
        };
        const TaskItem first = add(QStringLiteral("login"), TaskStatus::running);
        const TaskItem second = add(QStringLiteral("deploy"), TaskStatus::running);
        // The order makes every step a change of selection, and it ends on the second task, which
        // is the one the card must show below.
        for (const TaskItem &t : {first, second, first, second}) {
            store->navigation().setSelectedTaskID(t.id);
            QCOMPARE(root->property("mode").toString(), u"working"_s);
            // A drawn frame gives anything put off until then the chance to be built before the
            // count.
            QVERIFY(screen.nextFrame());
            QCOMPARE(cards(), 0);
        }
        model->setHovering(true);
        QCOMPARE(root->property("mode").toString(), u"expanded"_s);
        // The card is there as soon as the mode changes, with no frame in between.
        QCOMPARE(cards(), 1);
        auto *card = root->findChild<QQuickItem *>(u"expandedCard"_s);
        QVERIFY(card);
        QCOMPARE(card->property("taskId").toString(), idText(second.id));
        // Another task while it shows: the same card follows it.
        store->navigation().setSelectedTaskID(first.id);
        QVERIFY(screen.nextFrame());
        QCOMPARE(cards(), 1);
        // The same pointer proves that the card was given another task id and not replaced by a
        // new card.
        QCOMPARE(root->findChild<QQuickItem *>(u"expandedCard"_s), card);
        QCOMPARE(card->property("taskId").toString(), idText(first.id));
        model->setHovering(false);
        // The mode changes at once but the card stays until its fade has ended, so its removal has
        // to be waited for.
        QVERIFY(screen.waitUntil([&] { return cards() == 0; }, u"the card gone once faded out"_s));
    }

    // The real island, in each of its modes, in both appearances.
    void screenInEveryMode()
    {
        ScreenTest screen;
        // The island draws no background of its own: the panel behind it does.
        QVERIFY(screen.loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.panel
                Island { anchors.top: parent.top; anchors.topMargin: 8; anchors.horizontalCenter: parent.horizontalCenter }
            })", {520, 190}));
        // Here the island is a child of the panel, so it is found by name, while tests that load a
        // bare Island use the root itself.
        QObject *root = screen.rootObject()->findChild<QObject *>(u"island"_s);
        QVERIFY(root);
        auto *model = root->property("model").value<IslandModel *>();
        QVERIFY(model);
        // An item of a content that is fading in: there once it can be seen.
        const auto shown = [&](const QString &name) {
            // The item is looked up afresh on each try, because the contents come and go with the
            // mode. The threshold sits just under 1 so that a fade counts as finished without an
            // exact comparison.
            return screen.waitUntil([&] {
                auto *item = root->findChild<QQuickItem *>(name);
                return item && item->isVisible() && item->opacity() > 0.99;
            }, name);
        };
        // Reads the implicit size, which is what the island asks for given its content, not the
        // size some parent has set.
        const auto size = [&] { return QSizeF(root->property("implicitWidth").toReal(), root->property("implicitHeight").toReal()); };

        QCOMPARE(root->property("mode").toString(), u"empty"_s);
        QVERIFY(shown(u"emptyLine"_s));
        // Waited for, where the mode above is compared directly: the mode follows the store at
        // once, while the size may take time to arrive.
        QVERIFY(screen.waitUntil([&] { return size().height() == 44; }, u"the empty size"_s));
        QVERIFY(screen.render(u"island"_s, u"empty"_s));

        // Waiting, with other agents at work.
        const TaskItem me = add(QStringLiteral("login"), TaskStatus::waiting);
        const TaskItem o1 = add(QStringLiteral("o1"), TaskStatus::running);
        add(QStringLiteral("o2"), TaskStatus::running);
        store->navigation().setSelectedTaskID(me.id);
        QCOMPARE(root->property("mode").toString(), u"compact"_s);
        QVERIFY(shown(u"markWaiting"_s));
        // Compact has a fixed height of 46 but grows in width with its content, from 280 up.
        QVERIFY(screen.waitUntil([&] { return size().height() == 46 && size().width() >= 280; }, u"the compact size"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"island"_s, u"waiting"_s));
        {
            // A change of another agent keeps its avatar.
            QQuickItem *stack = screen.item(u"compactStack"_s);
            QVERIFY(stack);
            DelegateWatch avatars(screen.item(stack, u"stackRow"_s));
            QCOMPARE(avatars.watched(), 3); // two avatars and the repeater that makes them
            // The title and the activity of one of the shown agents change, two updates that could
            // each cause its row to be made again.
            store->update(o1.id, [](TaskItem &t) { t.title = QStringLiteral("o1 de novo"); });
            store->live().setActivity({{o1.id, QStringLiteral("Lendo")}});
            QVERIFY(screen.nextFrame());
            // Nothing lost and nothing created: the existing avatars were updated in place.
            QCOMPARE(avatars.lost(), 0);
            QCOMPARE(avatars.created(), 0);
        }

        // Idle: no mark, still at least 280 wide.
        store->update(me.id, [](TaskItem &t) { t.status = TaskStatus::idle; t.turns = {makeTurn(1, 3, 1)}; });
        QVERIFY(screen.waitUntil([&] { return size().width() >= 280; }, u"the idle size"_s));
        QVERIFY(screen.render(u"island"_s, u"idle"_s));

        // Working, with the clock and the tokens.
        store->update(me.id, [](TaskItem &t) { t.status = TaskStatus::running; t.tokens = 12345; });
        // 75 seconds give the 01:15 checked below. The other agent's 10 seconds must not reach the
        // clock, as the selected task is followed.
        store->live().setRunningSince({{me.id, now.addSecs(-75)}, {o1.id, now.addSecs(-10)}});
        store->live().setActivity({{me.id, QStringLiteral("Lendo arquivos")}});
        QCOMPARE(root->property("mode").toString(), u"working"_s);
        QVERIFY(shown(u"workingContent"_s));
        QCOMPARE(screen.item(u"workClock"_s)->property("text").toString(), u"01:15"_s);
        QVERIFY(screen.item(u"workingTokens"_s));
        // The working phrase is the activity with an ellipsis added.
        QCOMPARE(screen.item(u"workingPhrase"_s)->property("text").toString(), u"Lendo arquivos\u2026"_s);
        QVERIFY(screen.render(u"island"_s, u"working"_s));
        // The avatar and the name were noted where they showed, for the next
        // content to glide from.
        QObject *glide = root->property("glide").value<QObject *>();
        QVERIFY(glide);
        QVERIFY(screen.waitUntil([&] {
            const QVariantMap spots = glide->property("spots").toMap();
            return spots.contains(u"avatar-"_s + idText(me.id)) && spots.contains(u"name-"_s + idText(me.id));
        }, u"the noted avatar and name"_s));
        // Without dot digits the same values are drawn by plain text items, which have object
        // names of their own. The setting is turned back on below, as it is shared by the whole
        // process.
        IslandSettings::instance()->setDotDigits(false);
        QCOMPARE(screen.item(u"workClockText"_s)->property("text").toString(), u"01:15"_s);
        QVERIFY(screen.item(u"tokensText"_s));
        QVERIFY(screen.render(u"island"_s, u"working-plain"_s));
        IslandSettings::instance()->setDotDigits(true);

        // The pointer over it turns it into the card; leaving brings it back.
        QVERIFY(screen.hover(u"islandClick"_s));
        QVERIFY(screen.waitUntil([&] { return root->property("mode").toString() == u"expanded"_s; }, u"expanded"_s));
        // The island takes the card's own size.
        QVERIFY(screen.waitUntil([&] {
            auto *card = root->findChild<QQuickItem *>(u"expandedCard"_s);
            // The width above 300 rules out a card not yet laid out, whose small size the island
            // would already cover.
            return card && card->implicitWidth() > 300 && size().width() >= card->implicitWidth()
                && size().height() >= card->implicitHeight();
        }, u"the card size"_s));
        // A corner of the 520 by 190 window, far from the island, which sits centred at the top,
        // so the pointer leaves it.
        QTest::mouseMove(static_cast<QWindow *>(screen.window()), QPoint(515, 185));
        QVERIFY(screen.waitUntil([&] { return root->property("mode").toString() == u"working"_s; }, u"back to working"_s));

        // A drag of files over it.
        model->setDropping(true);
        QVERIFY(shown(u"dropTitle"_s));
        QVERIFY(screen.waitUntil([&] { return size() == QSizeF(340, 64); }, u"the drop size"_s));
        QVERIFY(screen.render(u"island"_s, u"drop-hover"_s));
        // The flag is cleared before the real drop below, which goes straight to the model.
        model->setDropping(false);

        // A drop reaches the task's terminal, quoted.
        terminals->run(me.id);
        QSignalSpy attached(model, &IslandModel::attached);
        QVERIFY(model->drop({QUrl::fromLocalFile(u"/tmp/$(rm -rf ~)"_s)}));
        QVERIFY(attached.wait());
        // Single quotes keep the shell from running the substitution, and the text ends in a
        // space, not a line break.
        QCOMPARE(terminals->typed.last().first, u"'/tmp/$(rm -rf ~)' "_s);

        // Finished: the check pops in, with the done flash up.
        store->update(me.id, [](TaskItem &t) { t.status = TaskStatus::review; });
        // With the task in review there is no start time left for a clock to count from.
        store->live().setRunningSince({});
        store->showFlash(me.id, u"Pronto"_s, IslandFlash::Kind::done);
        QVERIFY(screen.waitUntil([&] { return root->property("mode").toString() == u"compact"_s; }, u"compact"_s));
        QVERIFY(shown(u"markReview"_s));
        QVERIFY(screen.render(u"island"_s, u"flash"_s));

        // Hidden while the app is active: nothing to measure, at once.
        IslandSettings::instance()->setHideWhenActive(true);
        store->navigation().setAppActive(true);
        QCOMPARE(root->property("mode").toString(), u"hidden"_s);
        // No wait here: unlike the other changes of size, hiding takes effect at once.
        QCOMPARE(size(), QSizeF(0, 0));
        // The app stays active from here on, so turning this setting off is what lets the island
        // show again.
        IslandSettings::instance()->setHideWhenActive(false);

        // A waiting decision, and a click that opens its task.
        const TaskItem other = add(QStringLiteral("deploy"), TaskStatus::waiting);
        // The decision belongs to a task that is not the selected one, and the island must still
        // put it forward.
        ask(other, QStringLiteral("Rodar deploy?"));
        QCOMPARE(root->property("mode").toString(), u"decision"_s);
        QVERIFY(screen.render(u"island"_s, u"decision"_s));
        // Another decision of the same task, then one of another task: the
        // same card and prompt show each in turn, neither is made again.
        const auto card = [&] {
            for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
                if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"IslandExpanded"_s))
                    return item;
            }
            // The cast gives both returns the same type, which the lambda needs to deduce its
            // result.
            return static_cast<QQuickItem *>(nullptr);
        };
        // A QPointer turns null when its object is deleted. A card made anew at the same address
        // could thus not pass for the first one.
        QPointer<QQuickItem> firstCard = card();
        QPointer<QQuickItem> firstPrompt = root->findChild<QQuickItem *>(u"decisionPrompt"_s);
        QVERIFY(firstCard && firstPrompt);
        // Gives an empty text when the prompt or its question is gone, so a prompt that was
        // rebuilt fails the comparison instead of crashing the test.
        const auto question = [&] {
            auto *text = firstPrompt ? firstPrompt->findChild<QQuickItem *>(u"question"_s) : nullptr;
            return text ? text->property("text").toString() : QString();
        };
        QCOMPARE(question(), u"Rodar deploy?"_s);
        // The new decision is added before the old one is removed, so at no moment is the list
        // empty. An empty list would end the decision mode, and the card could be taken down in
        // between.
        const Decision next = ask(other, QStringLiteral("Rodar de novo?"));
        store->live().editDecisions([&](QList<Decision> &all) { all.removeFirst(); });
        QCOMPARE(model->decisionId(), idText(next.id));
        // The model moves to the next decision at once; the text on screen is allowed some time to
        // follow.
        QVERIFY(screen.waitUntil([&] { return question() == u"Rodar de novo?"_s; }, u"the next question"_s));
        QCOMPARE(card(), firstCard.data());
        QCOMPARE(root->findChild<QQuickItem *>(u"decisionPrompt"_s), firstPrompt.data());
        QCOMPARE(card()->property("taskId").toString(), idText(other.id));
        const TaskItem third = add(QStringLiteral("docs"), TaskStatus::waiting);
        // Again added before the removal, this time for a different task, so the card has to
        // change its task as well as its question.
        const Decision elsewhere = ask(third, QStringLiteral("Publicar a documentação?"));
        store->live().editDecisions([&](QList<Decision> &all) { all.removeFirst(); });
        QCOMPARE(model->decisionId(), idText(elsewhere.id));
        QVERIFY(screen.waitUntil([&] { return question() == u"Publicar a documentação?"_s; }, u"another task's question"_s));
        QCOMPARE(card(), firstCard.data());
        QCOMPARE(root->findChild<QQuickItem *>(u"decisionPrompt"_s), firstPrompt.data());
        QCOMPARE(card()->property("taskId").toString(), idText(third.id));
        QVERIFY(screen.render(u"island"_s, u"decision-next"_s));
        // Returns to a task shown before, which checks that going back reuses the same prompt too.
        ask(other, QStringLiteral("Rodar outra vez?"));
        store->live().editDecisions([&](QList<Decision> &all) { all.removeFirst(); });
        QVERIFY(screen.waitUntil([&] { return question() == u"Rodar outra vez?"_s; }, u"back to the first task"_s));
        QCOMPARE(root->findChild<QQuickItem *>(u"decisionPrompt"_s), firstPrompt.data());
        QCOMPARE(card()->property("taskId").toString(), idText(other.id));
        QVERIFY(screen.click(u"islandClick"_s));
        // The selection was still on the first task, so the click moved it to the task of the
        // decision on show.
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(other.id));
    }
};

// As Q_OBJECT is used in a source file here, the moc code for the class is included below it.
QTEST_MAIN(IslandTest)
#include "tst_island.moc"
