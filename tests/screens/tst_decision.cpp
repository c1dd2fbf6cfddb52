// The island's expanded content on screen over fixture stores: a running
// task's card, a Maestro's crew, and the decision prompt for each kind of
// decision, answered by click and by key, once, with its confirmation.

#include "store/StoreTestEnv.h"
#include "support/FakeDecisionOwners.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"
#include "support/ScreenTest.h"

#include "Attention/DecisionAnswering.h"
#include "Attention/DecisionShortcuts.h"
#include "Design/Motion.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Upper case without braces is the form the cards use for task ids. Ids are compared as strings in
// maestroCrew, so both sides have to be written alike.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The one detail too long to be shown whole. Its last command deletes files, so it also shows why
// the cut must not fall at the end.
const QString kLongCommand = u"docker run --rm -v \"$PWD\":/app -w /app node:20 sh -c 'npm ci && npm run build && "
                             "npm test -- --coverage --reporters=default --reporters=jest-junit' && "
                             "rsync -av --delete dist/ deploy@servidor.exemplo.com.br:/srv/www/loja/ && "
                             "ssh deploy@servidor.exemplo.com.br 'sudo systemctl restart loja' && "
                             "curl -fsS https://loja.exemplo.com.br/saude | grep ok && rm -rf ~/backup-antigo"_s;

} // namespace

// Each case puts decisions or task state into a fresh store, shows the card over it and looks at
// what came out: bytes typed into the fake terminal, calls to the fake owners, or the selected
// task.
class DecisionScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    FakeTerminals terminals;
    FakeDecisionOwners owners;
    TaskItem task;
    // One pair per approval that reached its owner: whether it was allowed, and whether for
    // always. The length of the list shows that an answer was delivered once.
    QList<std::pair<bool, bool>> approvals;
    // The start of the work and the date of every decision. The store's clock stands 30 seconds
    // later and does not move, so elapsed times are exact.
    QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0), Qt::UTC);

    // Joins everything typed, in order, so one comparison checks both the content and the count:
    // Enter sent twice would read "\r\r" and fail against "\r".
    QByteArray typed() const
    {
        QByteArray all;
        for (const auto &entry : terminals.typed)
            all += entry.first.toUtf8();
        return all;
    }

    // Appends the decision behind those already waiting, so the first one raised is the one the
    // prompt shows. Returns the decision as stored, for comparing or answering later.
    Decision raise(Decision::Kind kind, const QString &text, std::optional<QString> detail = {})
    {
        Decision d = Decision::make(task.id, text, kind, t0);
        d.detail = std::move(detail);
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

    // The island's card as the island hosts it, on the panel's colour.
    [[nodiscard]] bool show(ScreenTest &screen, QSize size = {600, 320})
    {
        const QByteArray qml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                               "Rectangle { color: Theme.raised\n"
                               "  IslandExpanded { objectName: \"expanded\"; x: 10; y: 10; taskId: \""
            + idText(task.id).toUtf8() + "\" } }";
        return screen.loadText(qml, size);
    }

    // An item that isn't there gives an empty string. A comparison with real text then fails
    // cleanly, and a wait can poll for an item that has yet to appear.
    QString textOf(ScreenTest &screen, const QString &name)
    {
        QQuickItem *item = screen.item(name);
        return item ? item->property("text").toString() : QString();
    }

    // The name assistive technology reads for the item called `name`.
    QString accessibleNameOf(ScreenTest &screen, const QString &name)
    {
        QQuickItem *item = screen.item(name);
        // Without an item the list is empty, the loop does not run and the result is an empty
        // string.
        for (QObject *child : item ? item->children() : QObjectList()) {
            if (child->inherits("QQuickAccessibleAttached"))
                return child->property("name").toString();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        Motion::instance()->setReduceMotion(true); // still pictures
    }

    void init()
    {
        resetCase();
        // A script error in a card is a fault even where nothing else shows it.
        QTest::failOnWarning(QRegularExpression(u"TypeError|ReferenceError"_s));
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        // Fixed at 30 seconds after t0, which is why the work clock in runningTaskCard reads
        // 00:30.
        store->clock = [this] { return t0.addSecs(30); };
        const Project project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        task = makeTask(project.id, u"Corrigir o login"_s, TaskStatus::waiting);
        store->setTasks({task});
        terminals.clear();
        terminals.run(task.id);
        approvals.clear();
        // The last answer is held outside the store, so a new store does not clear it. Left in
        // place, it would carry over from one case into the next.
        DecisionShortcuts::lastAnswer().reset();
        // Plays the owner of an approval: notes the answer, then takes the decision out of the
        // store by id, so that the prompt sees it as settled.
        owners.onApproval = [this](const Decision &d, bool approve, bool always) {
            approvals.append({approve, always});
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        };
    }

    void cleanup()
    {
        // The approval handler uses the store, so it is dropped before the store goes.
        owners.clear();
        AppStore::setShared(nullptr);
        store.reset();
    }

    void runningTaskCard()
    {
        store->update(task.id, [](TaskItem &t) {
            t.status = TaskStatus::running;
            // Two steps give "passo 2", and their sums give the lines chip: 100 + 20 added and 5 +
            // 3 deleted. The 48200 tokens below are shown as 48 mil.
            t.turns = {makeTurn(1, 100, 5), makeTurn(2, 20, 3)};
            t.tokens = 48200;
            t.lastMessage = u"Corrigi o redirecionamento depois do login e rodei os testes."_s;
        });
        store->live().setRunningSince({{task.id, t0}});
        store->live().setActivity({{task.id, u"Rodando npm test"_s}});
        ScreenTest screen;
        QVERIFY(show(screen));
        QCOMPARE(textOf(screen, u"stepChip"_s), u"passo 2"_s);
        QCOMPARE(textOf(screen, u"linesChip"_s), u"+120 −8"_s);
        QCOMPARE(textOf(screen, u"tokensChip"_s), u"48 mil tokens"_s);
        QCOMPARE(textOf(screen, u"statusLine"_s), u"Rodando npm test"_s);
        QCOMPARE(textOf(screen, u"workClock"_s), u"00:30"_s);
        QVERIFY(screen.item(u"lastMessage"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"decision"_s, u"expanded-running"_s));
        QVERIFY(screen.click(u"openButton"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
        // The button is hidden, not removed, once its task is the selected one. findChild also
        // returns hidden items, which is what this check needs.
        QVERIFY(screen.waitUntil([&] { return !screen.window()->findChild<QQuickItem *>(u"openButton"_s)->isVisible(); },
                                 u"Abrir hidden for the selected task"_s));
    }

    void maestroCrew()
    {
        // The Maestro itself is idle, so the status line can only get its count of three from the
        // running tasks that name it as parent.
        store->update(task.id, [](TaskItem &t) { t.maestroFlag = true; t.status = TaskStatus::idle; });
        QList<TaskItem> crew;
        for (const QString &title : {u"API de pagamentos"_s, u"Documentação"_s, u"Testes de carga"_s}) {
            TaskItem t = makeTask(task.projectID, title, TaskStatus::running);
            t.parentID = task.id;
            crew.append(t);
        }
        store->editTasks([&](QList<TaskItem> &ts) { ts.append(crew); });
        ScreenTest screen;
        QVERIFY(show(screen));
        QCOMPARE(textOf(screen, u"statusLine"_s), u"3 agentes trabalhando"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"decision"_s, u"expanded-maestro"_s));
        QQuickItem *list = screen.item(u"crew"_s);
        QVERIFY(list);
        QQuickItem *second = nullptr;
        // Walks the visual tree level by level, because rows made by a view need not be QObject
        // children of it. All rows share one object name, so the task id picks out the second.
        QList<QQuickItem *> todo{list};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeFirst();
            if (item->objectName() == u"crewEntry"_s && item->property("taskId").toString() == idText(crew.at(1).id))
                second = item;
            todo.append(item->childItems());
        }
        QVERIFY(second);
        QVERIFY(screen.click(second));
        // The click must select the crew member and not the Maestro whose card this is.
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(crew.at(1).id));
    }

    void promptByKind_data()
    {
        // The kind travels as an int and is cast back in the test. "always" says whether the
        // button for allowing always is expected; allow and deny are the labels the two other
        // buttons must carry.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("allow");
        QTest::addColumn<QString>("deny");
        QTest::newRow("command") << int(Decision::Kind::permission) << "Claude needs your permission to use Bash"
                                 << "npm test -- --watch=false" << false << "Permitir" << "Negar";
        QTest::newRow("trust folder") << int(Decision::Kind::trust) << "O agente quer trabalhar nesta pasta."
                                      << "/home/ana/projetos/loja" << false << "Confiar" << "Não";
        QTest::newRow("address") << int(Decision::Kind::browse) << "Abrir um site?"
                                 << "https://registry.npmjs.org/left-pad" << true << "Permitir" << "Negar";
        // The empty detail becomes no detail at all in the test, which then skips the checks on
        // the detail text.
        QTest::newRow("budget") << int(Decision::Kind::budget) << "A tarefa passou do orçamento de US$ 5."
                                << "" << false << "Continuar" << "Parar";
        // This approval carries no payload for always, so the button stays hidden. keysAnswer sets
        // one on the same kind of decision.
        QTest::newRow("approval") << int(Decision::Kind::approval) << "Editar package.json?"
                                  << "package.json" << false << "Permitir" << "Negar";
        QTest::newRow("long command") << int(Decision::Kind::permission) << "Claude needs your permission to use Bash"
                                      << kLongCommand << false << "Permitir" << "Negar";
        // A line break and an escape sequence could hide part of a command from the reader. The
        // prompt has to show them as visible signs.
        QTest::newRow("hidden characters") << int(Decision::Kind::permission) << "Claude needs your permission to use Bash"
                                           << "echo ok\nrm -rf ~/\x1b[8mprojetos" << false << "Permitir" << "Negar";
    }
    void promptByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        QFETCH(QString, allow);
        QFETCH(QString, deny);
        QFETCH(bool, always);
        raise(Decision::Kind(kind), text, detail.isEmpty() ? std::nullopt : std::optional<QString>(detail));
        // Raised second, so it must not take the prompt: the labels checked below still belong to
        // the row's own decision.
        raise(Decision::Kind::permission, u"depois"_s); // the pill counts it
        ScreenTest screen;
        QVERIFY(show(screen, {760, 340}));
        QVERIFY(screen.item(u"decisionPrompt"_s));
        QCOMPARE(screen.item(u"allowButton"_s)->property("text").toString(), allow);
        QCOMPARE(screen.item(u"denyButton"_s)->property("text").toString(), deny);
        // These two items exist for every kind and are only shown or hidden, so they are looked up
        // with findChild, which does not care about visibility.
        QCOMPARE(screen.window()->findChild<QQuickItem *>(u"alwaysButton"_s)->isVisible(), always);
        QCOMPARE(screen.window()->findChild<QQuickItem *>(u"trustTitle"_s)->isVisible(),
                 Decision::Kind(kind) == Decision::Kind::trust);
        // The agent's English sentence is replaced by a Portuguese one that keeps the tool's name.
        if (text.startsWith(u"Claude needs"_s))
            QCOMPARE(textOf(screen, u"question"_s), u"Quer usar Bash"_s);
        // The question itself is read out, not only the buttons.
        QVERIFY(!textOf(screen, u"question"_s).isEmpty());
        QCOMPARE(accessibleNameOf(screen, u"question"_s), textOf(screen, u"question"_s));
        if (!detail.isEmpty()) {
            const QString shown = textOf(screen, u"detailText"_s);
            QVERIFY(!shown.contains(QLatin1Char('\n')) && !shown.contains(QChar(0x1b)));
            // The end of what is approved is always in view.
            const QString end = DetailText_end(detail);
            QVERIFY2(shown.endsWith(end), qPrintable(shown));
            // Only the long command is shortened. As its end must match too, the ellipsis has to
            // stand somewhere before the last characters.
            QCOMPARE(shown.contains(u"…"_s), detail == kLongCommand);
        }
        // Every answer button lies inside the card.
        QQuickItem *prompt = screen.item(u"decisionPrompt"_s);
        QQuickItem *last = screen.item(u"denyButton"_s);
        QVERIFY(prompt && last);
        // Takes the right edge of the last button in the prompt's coordinates and wants at least
        // 22 units free beside it, with half a unit allowed for rounding.
        QVERIFY(last->mapToItem(prompt, QPointF(last->width(), 0)).x() <= prompt->width() - 22 + 0.5);
        QVERIFY(prompt->width() <= screen.window()->width());
        QVERIFY(screen.allControlsNamed());
        // The row's name becomes part of the picture's name: "trust folder" gives
        // prompt-trust-folder.
        QVERIFY(screen.render(u"decision"_s, u"prompt-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    // Click allow: Enter reaches the agent once; the confirmation freezes
    // the row (clicks and keys do nothing), then the next decision shows.
    void clickThenEverythingElse()
    {
        const Decision first = raise(Decision::Kind::permission, u"Claude needs your permission to use Bash"_s, u"npm test"_s);
        // Waits behind the first decision. It shows that clicks and keys made during the
        // confirmation do not fall through to the next one.
        const Decision second = raise(Decision::Kind::budget, u"Passou do orçamento."_s);
        ScreenTest screen;
        QVERIFY(show(screen));
        QVERIFY(screen.click(u"allowButton"_s));
        QCOMPARE(typed(), QByteArray("\r"));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"allowButton"_s) == u"Permitido"_s; }, u"Permitido"_s));
        // The clicks and keys come at once: the confirmation lasts well under
        // a second, and drawing the picture first could outlast it.
        QVERIFY(screen.click(u"denyButton"_s));
        QVERIFY(screen.key(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(screen.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
        // If the confirmation had already ended, the input above would have met the budget
        // decision and the checks below would prove nothing about the frozen row.
        QVERIFY2(store->live().answered().isValid(), "the confirmation ended before the clicks and keys reached it");
        QCOMPARE(typed(), QByteArray("\r"));
        // The first decision is gone and the second is untouched, although a deny click, an allow
        // key and a deny key have followed.
        QCOMPARE(store->live().decisions(), QList<Decision>{second});
        if (store->live().answered().isValid())
            QVERIFY(screen.render(u"decision"_s, u"prompt-answered"_s));
        // The store clears the answer: the next decision gets its prompt.
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"allowButton"_s) == u"Continuar"_s; },
                                 u"the budget decision"_s));
        Q_UNUSED(first);
        // With the confirmation over, the same deny keys that were ignored before now answer the
        // budget decision.
        QVERIFY(screen.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
        QVERIFY(store->live().decisions().isEmpty());
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"denyButton"_s) == u"Parado"_s; }, u"Parado"_s));
        // The order matters: the last decision's confirmation has to run out before the card can
        // take the prompt's place.
        QVERIFY(screen.waitUntil([&] { return !store->live().answered().isValid(); }, u"the answer cleared"_s));
        QVERIFY(screen.waitUntil([&] { return screen.window()->findChild<QQuickItem *>(u"expandedCard"_s)->isVisible(); },
                                 u"back to the card"_s));
    }

    // Keys answer the prompt on screen: allow always on a browse request.
    void keysAnswer()
    {
        raise(Decision::Kind::approval, u"Editar package.json?"_s, u"package.json"_s);
        // A payload for always, here an empty JSON array, is what lets an approval be allowed for
        // good. It is set before the prompt loads.
        store->live().editDecisions([](QList<Decision> &ds) { ds.first().always = QByteArray("[]"); });
        ScreenTest screen;
        QVERIFY(show(screen));
        QVERIFY(screen.key(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
        // Plain allow, pressed during the confirmation. It must not add a second pair to the
        // approvals.
        QVERIFY(screen.key(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(approvals, (QList<std::pair<bool, bool>>{{true, true}}));
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"allowButton"_s) == u"Permitido"_s; }, u"Permitido"_s));
        QQuickItem *alwaysButton = screen.item(u"alwaysButton"_s);
        QVERIFY(alwaysButton);
        QVERIFY(screen.waitUntil([&] { return qFuzzyCompare(alwaysButton->opacity(), 0.35); }, u"Sempre fades"_s));
    }

    // Answered from a notification first: the prompt only confirms it.
    void answeredElsewhere()
    {
        const Decision d = raise(Decision::Kind::permission, u"Claude needs your permission to use Bash"_s, u"ls"_s);
        ScreenTest screen;
        QVERIFY(show(screen));
        // Denies without touching the prompt, the way another part of the program would. The
        // prompt learns of it only through the store.
        DecisionAnswering::answer(*store, d, false, false);
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"denyButton"_s) == u"Negado"_s; }, u"Negado"_s));
        QVERIFY(screen.click(u"allowButton"_s));
        // The denial typed a single Escape. Had the click on allow counted, an Enter would follow
        // it.
        QCOMPARE(typed(), QByteArray("\x1b"));
    }

private:
    // Cuts first and replaces afterwards, so the result can be longer than eight characters: a
    // detail ending in a line break ends in <LF> here. A detail shorter than eight is taken whole.
    static QString DetailText_end(const QString &detail)
    {
        // The last characters, as shown: the visible signs replace the hidden ones.
        QString end = detail.right(8);
        end.replace(QLatin1Char('\n'), u"<LF>"_s).replace(QChar(0x1b), u"<ESC>"_s);
        return end;
    }
};

QTEST_MAIN(DecisionScreenTest)
#include "tst_decision.moc"
