// The tray panel's model over a fixture store: the modules' caps and
// overflow lines, the decision rows' words, the answers through the one
// answer path, marking the listed ready tasks, leaving for the main window,
// and the status item's picture drawn again only when its counts change.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/FakeDecisionOwners.h"

#include "TrayPanel/TrayIconState.h"
#include "TrayPanel/TrayPanelModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

QStringList column(QAbstractItemModel *model, const QByteArray &role)
{
    const int r = model->roleNames().key(role, -1);
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out.append(model->index(i, 0).data(r).toString());
    return out;
}

QVariant cell(QAbstractItemModel *model, int row, const QByteArray &role)
{
    return model->index(row, 0).data(model->roleNames().key(role, -1));
}

} // namespace

class TrayPanelModelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppStore> store;
    Recorder rec;
    FakeDecisionOwners owners;
    Project project;
    QDateTime now;

    TaskItem add(const QString &title, TaskStatus status, int createdMinute = 0)
    {
        TaskItem t = makeTask(project.id, title, status);
        t.createdAt = now.addSecs(-3600 + 60 * createdMinute);
        store->setTasks(store->tasks() + QList<TaskItem>{t});
        return t;
    }

    Decision ask(const QUuid &task, Decision::Kind kind, const QString &text = u"Quer rodar make"_s)
    {
        const Decision d = Decision::make(task, text, kind, now);
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        now = QDateTime(QDate(2026, 3, 1), QTime(14, 0), Qt::UTC);
        store = std::make_unique<AppStore>();
        store->clock = [this] { return now; };
        rec = Recorder();
        rec.install(*store);
        owners.clear();
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
    }

    void cleanup() { store.reset(); }

    void emptyStoreShowsNothing()
    {
        TrayPanelModel panel(store.get());
        QCOMPARE(panel.summary(), QStringList());
        QCOMPARE(panel.decisionCount(), 0);
        QCOMPARE(panel.activeCount(), 0);
        QCOMPARE(panel.readyCount(), 0);
        QCOMPARE(panel.usageCount(), 0);
        QCOMPARE(panel.moreDecisions(), QString());
    }

    void fourDecisionsShowThreeFirstKeyed()
    {
        TrayPanelModel panel(store.get());
        QAbstractItemModelTester tester(panel.decisions());
        const TaskItem t = add(u"login"_s, TaskStatus::waiting);
        ask(t.id, Decision::Kind::permission, u"Claude needs your permission to use Bash"_s);
        ask(t.id, Decision::Kind::trust);
        ask(QUuid::createUuid(), Decision::Kind::budget);
        ask(t.id, Decision::Kind::approval);
        QCOMPARE(panel.decisionCount(), 4);
        QCOMPARE(panel.decisions()->rowCount(), 3);
        QCOMPARE(panel.moreDecisions(), u"+1 esperando"_s);
        QCOMPARE(column(panel.decisions(), "question"),
                 (QStringList{u"Quer usar Bash"_s, u"Confiar nesta pasta?"_s, u"Quer rodar make"_s}));
        QCOMPARE(column(panel.decisions(), "approveWord"),
                 (QStringList{u"Permitir"_s, u"Confiar"_s, u"Continuar"_s}));
        QCOMPARE(column(panel.decisions(), "keyed"), (QStringList{u"true"_s, u"false"_s, u"false"_s}));
        // The budget question's task is gone: the answer still works.
        QCOMPARE(cell(panel.decisions(), 2, "agent").toString(), u"Agente"_s);
        QCOMPARE(cell(panel.decisions(), 2, "hasTask").toBool(), false);
        QCOMPARE(cell(panel.decisions(), 0, "title").toString(), u"login"_s);
        QCOMPARE(cell(panel.decisions(), 0, "approveKeys").toString(), u"Ctrl+Shift+Y"_s);
        // The header counts waiting tasks, the module decisions.
        QCOMPARE(panel.summary(), QStringList{u"1 precisa de você"_s});
    }

    void maestroDecisionShowsOnlyTheAgent()
    {
        TaskItem t = add(u"orquestra"_s, TaskStatus::waiting);
        t.maestroFlag = true;
        store->setTasks({t});
        ask(t.id, Decision::Kind::approval);
        TrayPanelModel panel(store.get());
        QCOMPARE(cell(panel.decisions(), 0, "title").toString(), QString());
        QVERIFY(!cell(panel.decisions(), 0, "agent").toString().isEmpty());
    }

    // Approvals go to their owner through the one answer path; the owner
    // settles and removes the decision, and the row goes with it.
    void answersGoThroughTheOneAnswerPath_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::newRow("allow") << true;
        QTest::newRow("deny") << false;
    }

    void answersGoThroughTheOneAnswerPath()
    {
        QFETCH(bool, approve);
        const TaskItem t = add(u"login"_s, TaskStatus::waiting);
        const Decision d = ask(t.id, Decision::Kind::approval);
        QList<std::tuple<QUuid, bool, bool>> answers;
        owners.onApproval = [&](const Decision &decision, bool yes, bool always) {
            answers.append({decision.id, yes, always});
            store->live().setDecisions({});
        };
        TrayPanelModel panel(store.get());
        QVERIFY(panel.answer(IdText::of(d.id), approve));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(std::get<0>(answers[0]), d.id);
        QCOMPARE(std::get<1>(answers[0]), approve);
        QCOMPARE(std::get<2>(answers[0]), false); // the panel never answers "always"
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(panel.decisions()->rowCount(), 0);
        // A decision no longer pending is not answered twice.
        QVERIFY(!panel.answer(IdText::of(d.id), approve));
    }

    // A permission typed into a terminal that is not open keeps the
    // decision and says so; the row stays to be answered again.
    void answerWithoutTerminalKeepsTheRow()
    {
        const TaskItem t = add(u"login"_s, TaskStatus::waiting);
        const Decision d = ask(t.id, Decision::Kind::permission);
        TrayPanelModel panel(store.get());
        QVERIFY(panel.answer(IdText::of(d.id), true));
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(panel.decisions()->rowCount(), 1);
        QCOMPARE(store->navigation().errorMessage(),
                 std::optional<QString>(u"O terminal dessa tarefa não está aberto. Abra a tarefa e responda por lá."_s));
    }

    void activeTasksCappedAtSix()
    {
        for (int i = 0; i < 6; ++i)
            add(u"r%1"_s.arg(i), TaskStatus::running, i);
        add(u"espera"_s, TaskStatus::waiting, 30);
        TrayPanelModel panel(store.get());
        QCOMPARE(panel.activeCount(), 7);
        QCOMPARE(panel.active()->rowCount(), 6);
        QCOMPARE(panel.moreActive(), u"+1 tarefas"_s);
        QCOMPARE(column(panel.active(), "title").first(), u"espera"_s);
        QCOMPARE(cell(panel.active(), 0, "stripe").toString(), u"amber"_s);
        QCOMPARE(panel.summary(), (QStringList{u"6 rodando"_s, u"1 precisa de você"_s}));
    }

    void runningAgeTicks()
    {
        const TaskItem t = add(u"r"_s, TaskStatus::running);
        store->live().setRunningSince({{t.id, now.addSecs(-90)}});
        store->live().setActivity({{t.id, u"Lendo main.cpp"_s}});
        TrayPanelModel panel(store.get());
        QCOMPARE(cell(panel.active(), 0, "meta").toStringList().last(), u"1m"_s);
        QCOMPARE(cell(panel.active(), 0, "help").toString(), u"Lendo main.cpp"_s);
        QSignalSpy changed(panel.active(), &QAbstractItemModel::dataChanged);
        now = now.addSecs(60);
        QVERIFY(changed.wait(3000));
        QCOMPARE(cell(panel.active(), 0, "meta").toStringList().last(), u"2m"_s);
    }

    void todoRows()
    {
        TaskItem t = add(u"lista"_s, TaskStatus::running);
        t.todos = TodoProgress{2, 5};
        TaskItem none = add(u"vazia"_s, TaskStatus::running, 1);
        none.todos = TodoProgress{0, 0};
        store->setTasks({t, none});
        TrayPanelModel panel(store.get());
        QCOMPARE(cell(panel.active(), 0, "todoText").toString(), u"2/5"_s);
        QCOMPARE(cell(panel.active(), 0, "todoHelp").toString(), u"2 de 5 itens da lista feitos"_s);
        QCOMPARE(panel.active()->todoFill(2, 5, 26, 3), 26 * 0.4);
        // 0 of 0 draws the dot, never a division by zero.
        QCOMPARE(panel.active()->todoFill(0, 0, 26, 3), 3.0);
        QCOMPARE(panel.active()->todoFill(std::numeric_limits<double>::quiet_NaN(), 5, 26, 3), 3.0);
        QCOMPARE(cell(panel.active(), 1, "help").toString(), u"Abrir no Varnel"_s);
    }

    // Only what the panel lists is marked: a sample task in review stays.
    void markAllMarksTheListedReadyTasks()
    {
        for (int i = 0; i < 5; ++i)
            add(u"pronta%1"_s.arg(i), TaskStatus::review, i);
        TaskItem sample = makeTask(project.id, u"amostra"_s, TaskStatus::review);
        sample.demo = true;
        store->setTasks(store->tasks() + QList<TaskItem>{sample});
        TrayPanelModel panel(store.get());
        QCOMPARE(panel.readyCount(), 5);
        QCOMPARE(panel.ready()->rowCount(), 3);
        QCOMPARE(panel.moreReady(), u"+2 prontas"_s);
        QCOMPARE(panel.markAllHelp(), u"Marcar as 5 como revisadas"_s);
        panel.markAllReviewed();
        QCOMPARE(panel.readyCount(), 0);
        int idle = 0;
        for (const TaskItem &t : store->tasks()) {
            if (t.isDemo())
                QCOMPARE(t.status, TaskStatus::review);
            else
                idle += t.status == TaskStatus::idle;
        }
        QCOMPARE(idle, 5);
    }

    void openingLeavesForTheMainWindow()
    {
        const TaskItem t = add(u"login"_s, TaskStatus::running);
        TrayPanelModel panel(store.get());
        QSignalSpy leaving(&panel, &TrayPanelModel::leaving);
        QSignalSpy raised(store.get(), &AppStore::raiseRequested);
        panel.openTask(IdText::of(t.id));
        QCOMPARE(leaving.size(), 1);
        QCOMPARE(raised.size(), 1);
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(t.id));
        panel.newRequest();
        QCOMPARE(leaving.size(), 2);
        QCOMPARE(store->navigation().selectedTaskID(), std::nullopt);
        panel.openApp();
        QCOMPARE(leaving.size(), 3);
        QCOMPARE(raised.size(), 3);
    }

    void usageRows()
    {
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude pessoal"_s;
        claude.plan = u"Max"_s;
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        AgentProfile shell = AgentProfile::ofKind(AgentKind::shell);
        store->catalog().setProfiles({claude, shell, codex});
        UsageInfo info;
        info.shortWindow = UsageWindow{84.5, now.addSecs(600)};
        info.week = UsageWindow{std::numeric_limits<double>::quiet_NaN(), now.addSecs(86400)};
        store->live().setUsage({{claude.id, info}});
        TrayPanelModel panel(store.get());
        QAbstractItemModelTester tester(panel.usage());
        QCOMPARE(column(panel.usage(), "name"), (QStringList{u"Claude pessoal"_s, codex.name}));
        QCOMPARE(cell(panel.usage(), 0, "lineCount").toInt(), 2);
        QCOMPARE(cell(panel.usage(), 0, "firstPercent").toString(), u"85%"_s);
        QCOMPARE(cell(panel.usage(), 0, "firstHigh").toBool(), false);
        QCOMPARE(cell(panel.usage(), 0, "firstReset").toString(), u"10m"_s);
        // A share that is not a number draws no fill and reads as a dash.
        QCOMPARE(cell(panel.usage(), 0, "secondPercent").toString(), u"—"_s);
        QVERIFY(std::isnan(cell(panel.usage(), 0, "secondUsed").toDouble()));
        QCOMPARE(cell(panel.usage(), 1, "lineCount").toInt(), 0);
        QCOMPARE(cell(panel.usage(), 1, "emptyText").toString(), u"Sem leitura do uso ainda"_s);
        QCOMPARE(cell(panel.usage(), 1, "help").toString(), u"Sem leitura do uso ainda"_s);
    }

    void archivedAndSampleTasksShowNowhere()
    {
        TaskItem archived = add(u"arquivada"_s, TaskStatus::running);
        archived.archived = true;
        TaskItem sample = add(u"amostra"_s, TaskStatus::waiting);
        sample.demo = true;
        store->setTasks({archived, sample});
        ask(sample.id, Decision::Kind::approval);
        TrayPanelModel panel(store.get());
        QCOMPARE(panel.activeCount(), 0);
        QCOMPARE(panel.summary(), QStringList());
        // Every pending decision is listed, whatever its task.
        QCOMPARE(panel.decisionCount(), 1);
    }

    void iconDrawsOnlyWhenTheCountsChange()
    {
        TrayIconState icon(store.get());
        const TaskItem t = add(u"login"_s, TaskStatus::running);
        QCOMPARE(icon.drawings(), 0); // hidden: nothing drawn
        QSignalSpy changed(&icon, &TrayIconState::changed);
        icon.setActive(true);
        QCOMPARE(icon.drawings(), 1);
        QCOMPARE(icon.toolTip(), u"Varnel · 1 agente trabalhando"_s);
        QVERIFY(!icon.icon().isNull());

        // A review task going idle leaves the counts alone.
        add(u"pronta"_s, TaskStatus::review);
        QTest::qWait(20);
        QCOMPARE(icon.drawings(), 1);

        // Three changes in one turn: one new picture with the last counts.
        ask(t.id, Decision::Kind::approval);
        ask(t.id, Decision::Kind::approval);
        add(u"outra"_s, TaskStatus::running);
        QVERIFY(QTest::qWaitFor([&] { return icon.drawings() == 2; }));
        QTest::qWait(20);
        QCOMPARE(icon.drawings(), 2);
        QCOMPARE(icon.toolTip(), u"Varnel · 2 agentes trabalhando · 2 pedidos esperando você"_s);

        // Hidden: changes draw nothing; shown again: drawn at once.
        icon.setActive(false);
        store->live().setDecisions({});
        QTest::qWait(20);
        QCOMPARE(icon.drawings(), 2);
        icon.setActive(true);
        QCOMPARE(icon.drawings(), 3);
        QCOMPARE(changed.size(), 3);
    }

    // The ink and the amber follow the appearance: a new theme draws the
    // same counts again in its colours, hidden or not drawn twice.
    void iconRedrawsOnATheme()
    {
        store->settings().setTheme(AppTheme::dark);
        add(u"login"_s, TaskStatus::running);
        TrayIconState icon(store.get());
        icon.setActive(true);
        QCOMPARE(icon.drawings(), 1);
        QVERIFY(icon.lastDark());
        const MenuBarStatus counts = *icon.last();
        const auto shown = [&] { return icon.icon().pixmap(QSize(64, 64)).toImage(); };
        QCOMPARE(shown(), TrayIconState::draw(counts, 64, true));

        store->settings().setTheme(AppTheme::light);
        QVERIFY(QTest::qWaitFor([&] { return icon.drawings() == 2; }));
        QVERIFY(!icon.lastDark());
        QCOMPARE(*icon.last(), counts);
        QCOMPARE(shown(), TrayIconState::draw(counts, 64, false));
        QVERIFY(shown() != TrayIconState::draw(counts, 64, true));

        // Hidden, a theme draws nothing; shown again, the picture is in it.
        icon.setActive(false);
        store->settings().setTheme(AppTheme::dark);
        QTest::qWait(20);
        QCOMPARE(icon.drawings(), 2);
        icon.setActive(true);
        QCOMPARE(icon.drawings(), 3);
        QCOMPARE(shown(), TrayIconState::draw(counts, 64, true));
    }

    // Hiding and showing again before any change arms nothing twice: one
    // change is one drawing however often the item was toggled.
    void togglingConnectsOnce()
    {
        TrayIconState icon(store.get());
        for (int i = 0; i < 3; ++i) {
            icon.setActive(true);
            icon.setActive(false);
        }
        icon.setActive(true);
        const int drawn = icon.drawings();
        const TaskItem t = add(u"login"_s, TaskStatus::running);
        QVERIFY(QTest::qWaitFor([&] { return icon.drawings() == drawn + 1; }));
        add(u"outra"_s, TaskStatus::idle);
        ask(t.id, Decision::Kind::approval);
        QVERIFY(QTest::qWaitFor([&] { return icon.drawings() == drawn + 2; }));
        QTest::qWait(20);
        QCOMPARE(icon.drawings(), drawn + 2);
    }

    void countText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << u"1"_s;
        QTest::newRow("99") << 99 << u"99"_s;
        QTest::newRow("100") << 100 << u"99+"_s;
        QTest::newRow("150") << 150 << u"99+"_s;
    }

    void countText()
    {
        QFETCH(int, count);
        QTEST(TrayIconState::countText(count), "text");
    }

    // Different counts make different pictures; any size draws.
    void pictures()
    {
        const QImage none = TrayIconState::draw({0, 0}, 22, true);
        const QImage running = TrayIconState::draw({3, 0}, 22, true);
        const QImage waiting = TrayIconState::draw({3, 1}, 22, true);
        QCOMPARE(none.size(), QSize(22, 22));
        QVERIFY(none != running);
        QVERIFY(running != waiting);
        // The amber badge sits in the top right corner while something waits.
        const QColor corner = waiting.pixelColor(17, 5);
        QVERIFY2(corner.red() > 200 && corner.blue() < 120, qPrintable(corner.name()));
        QVERIFY(!TrayIconState::draw({150, 150}, 0, false).isNull());
    }
};

QTEST_MAIN(TrayPanelModelTest)
#include "tst_traypanelmodel.moc"
