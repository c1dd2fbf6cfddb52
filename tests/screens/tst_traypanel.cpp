// The tray's panel on screen over a fixture store: empty, with one waiting
// task and with many; answering a request with its pill, marking the ready
// tasks, leaving for the main window from a tile; every control named; and
// pictures of the panel and of the status item's icon, dark and light.

#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "support/FakeDecisionOwners.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "TrayPanel/TrayIconState.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

const QUrl panelUrl(u"qrc:/Varnel/Screens/TrayPanel/TrayPanel.qml"_s);

QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(root))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    return out;
}

} // namespace

class TrayPanelTest : public QObject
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

    Decision ask(const QUuid &task, Decision::Kind kind, const QString &text, const std::optional<QString> &detail = {})
    {
        Decision d = Decision::make(task, text, kind, now);
        d.detail = detail;
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

    void plans()
    {
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude pessoal"_s;
        claude.plan = u"Max"_s;
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        store->catalog().setProfiles({claude, codex});
        UsageInfo info;
        info.shortWindow = UsageWindow{64, now.addSecs(2 * 3600 + 12 * 60)};
        info.week = UsageWindow{91, now.addSecs(2 * 86400 + 3 * 3600)};
        store->live().setUsage({{claude.id, info}});
    }

    int count(QQuickItem *root, const QString &name) { return int(named(root, name).size()); }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        now = QDateTime::currentDateTimeUtc();
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        owners.clear();
        project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        AppStore::setShared(nullptr);
        store.reset();
    }

    void nothingWaits()
    {
        ScreenTest screen;
        QVERIFY(screen.load(panelUrl, {360, 140}));
        QQuickItem *root = screen.window()->contentItem();
        QVERIFY(!named(root, u"trayRequests"_s).size());
        QVERIFY(!named(root, u"trayActive"_s).size());
        QVERIFY(screen.item(u"trayNewRequest"_s));
        QVERIFY(screen.item(u"trayOpenApp"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"traypanel"_s, u"none-waiting"_s));

        // "Novo pedido" raises the main window on the home screen.
        QSignalSpy leaving(screen.rootObject(), SIGNAL(leaving()));
        QSignalSpy raised(store.get(), &AppStore::raiseRequested);
        QVERIFY(screen.click(u"trayNewRequest"_s));
        QCOMPARE(leaving.size(), 1);
        QCOMPARE(raised.size(), 1);
    }

    void oneWaitsAndIsAllowed()
    {
        const TaskItem t = add(u"Corrigir o login"_s, TaskStatus::waiting);
        const Decision d = ask(t.id, Decision::Kind::approval, u"Claude needs your permission to use Bash"_s,
                               u"npm run build -- --watch"_s);
        QList<std::pair<QUuid, bool>> answers;
        owners.onApproval = [&](const Decision &decision, bool approve, bool) {
            answers.append({decision.id, approve});
            store->live().setDecisions({});
            TaskItem running = *store->task(t.id);
            running.status = TaskStatus::running;
            store->setTasks({running});
        };
        ScreenTest screen;
        QVERIFY(screen.load(panelUrl, {360, 330}));
        QQuickItem *row = screen.item(u"trayDecisionRow"_s);
        QVERIFY(row);
        QQuickItem *question = screen.item(row, u"trayDecisionQuestion"_s);
        QVERIFY(question);
        QCOMPARE(question->property("text").toString(), u"Quer usar Bash"_s);
        QVERIFY(screen.item(row, u"trayDecisionDetail"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"traypanel"_s, u"one-waiting"_s));

        QVERIFY(screen.click(screen.item(row, u"trayApprove"_s)));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0], std::make_pair(d.id, true));
        QVERIFY(screen.waitUntil([&] { return count(screen.window()->contentItem(), u"trayDecisionRow"_s) == 0; },
                                 u"the answered row gone"_s));
        QVERIFY(screen.item(u"trayActive"_s));
    }

    void manyWait()
    {
        QList<TaskItem> waiting;
        for (int i = 0; i < 4; ++i)
            waiting.append(add(u"Tarefa esperando %1"_s.arg(i + 1), TaskStatus::waiting, i));
        for (int i = 0; i < 3; ++i) {
            TaskItem r = add(u"Rodando %1"_s.arg(i + 1), TaskStatus::running, 10 + i);
            if (i == 0) {
                r.todos = TodoProgress{2, 5};
                store->setTasks(store->tasks().mid(0, store->tasks().size() - 1) + QList<TaskItem>{r});
            }
        }
        for (int i = 0; i < 5; ++i) {
            TaskItem ready = makeTask(project.id, u"Pronta %1"_s.arg(i + 1), TaskStatus::review);
            Turn turn = makeTurn(1, 12 + i, 3);
            turn.date = now.addSecs(-600 * (i + 1));
            ready.turns = {turn};
            store->setTasks(store->tasks() + QList<TaskItem>{ready});
        }
        ask(waiting[0].id, Decision::Kind::permission, u"Claude needs your permission to use Bash"_s,
            u"rm -rf node_modules && npm install --no-audit --prefer-offline"_s);
        ask(waiting[1].id, Decision::Kind::trust, u"Do you trust the files in this folder?"_s);
        ask(waiting[2].id, Decision::Kind::budget, u"Passou de US$ 5,00 nesta tarefa. Continuar?"_s);
        ask(waiting[3].id, Decision::Kind::approval, u"Quer rodar os testes de ponta a ponta"_s);
        plans();

        ScreenTest screen;
        QVERIFY(screen.load(panelUrl, {360, 1150}));
        QQuickItem *root = screen.window()->contentItem();
        QCOMPARE(count(root, u"trayDecisionRow"_s), 3);
        QCOMPARE(count(root, u"trayTaskRow"_s), 6 + 3);
        QCOMPARE(count(root, u"trayUsageRow"_s), 2);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"traypanel"_s, u"many-waiting"_s));

        // The todo bar tells its progress in words under the pointer.
        const QList<QQuickItem *> todos = named(root, u"trayTodo"_s);
        QCOMPARE(todos.size(), 1);
        QVERIFY(screen.hover(todos[0]));
        QObject *tip = todos[0]->findChild<QObject *>(u"trayTodoTip"_s);
        QVERIFY(tip);
        QVERIFY(screen.waitUntil([&] { return tip->property("visible").toBool(); }, u"the todo tooltip"_s));
        QCOMPARE(tip->property("text").toString(), u"2 de 5 itens da lista feitos"_s);

        // The first row alone shows the shortcuts' caps.
        const QList<QQuickItem *> denies = named(root, u"trayDeny"_s);
        QCOMPARE(denies.size(), 3);
        QVERIFY(denies[0]->implicitWidth() > denies[1]->implicitWidth());

        QVERIFY(screen.click(u"trayMarkAll"_s));
        QVERIFY(screen.waitUntil([&] { return named(root, u"trayReady"_s).isEmpty(); }, u"the ready module gone"_s));
        QVERIFY(store->reviewTasks().isEmpty());
    }

    // The status item's picture as the item holds it: drawn on showing,
    // again on new counts and on a new theme, never while hidden; "99+"
    // beyond 99. Each state is written dark and light, for a look.
    void iconPictures()
    {
        const QString dir = QFileInfo(ScreenTest::renderPath(u"tray"_s, u"x"_s, u"y"_s)).absolutePath();
        QDir().mkpath(dir);
        TrayIconState icon(store.get());
        const auto shown = [&] { return icon.icon().pixmap(QSize(64, 64)).toImage(); };
        const auto running = [&](int count) {
            QList<TaskItem> tasks;
            for (int i = 0; i < count; ++i)
                tasks.append(makeTask(project.id, u"tarefa %1"_s.arg(i), TaskStatus::running));
            store->setTasks(tasks);
        };
        // The lightest and the darkest ink where the running number is drawn.
        const auto digitInk = [](const QImage &image) {
            int lightest = 0, darkest = 255;
            for (int y = 40; y < 64; ++y)
                for (int x = 28; x < 64; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() < 250)
                        continue;
                    lightest = std::max(lightest, c.lightness());
                    darkest = std::min(darkest, c.lightness());
                }
            return std::pair{lightest, darkest};
        };
        int drawn = 0;
        const auto redrawn = [&] {
            const bool ok = QTest::qWaitFor([&] { return icon.drawings() == drawn + 1; });
            drawn = icon.drawings();
            return ok;
        };
        const auto save = [&](const char *name) {
            const QString file = dir + u"/trayicon-%1-%2.png"_s.arg(QString::fromLatin1(name),
                                                                    icon.lastDark() ? u"dark"_s : u"light"_s);
            return shown().save(file);
        };
        const auto both = [&](const char *name) {
            // This theme's picture, then the other theme's, then back.
            const AppTheme was = store->settings().theme();
            if (!save(name))
                return false;
            store->settings().setTheme(was == AppTheme::dark ? AppTheme::light : AppTheme::dark);
            if (!redrawn() || !save(name))
                return false;
            store->settings().setTheme(was);
            return redrawn();
        };

        store->settings().setTheme(AppTheme::dark);
        QCOMPARE(icon.drawings(), 0); // hidden: nothing drawn
        icon.setActive(true);
        drawn = icon.drawings();
        QCOMPARE(drawn, 1);
        QCOMPARE(icon.toolTip(), u"Varnel"_s);
        QVERIFY(both("none"));

        running(3);
        QVERIFY(redrawn());
        QCOMPARE(icon.toolTip(), u"Varnel · 3 agentes trabalhando"_s);
        // Light digits on a dark panel, dark ones on a light panel.
        QVERIFY2(digitInk(shown()).first > 200, "light digits in the dark");
        store->settings().setTheme(AppTheme::light);
        QVERIFY(redrawn());
        QVERIFY2(digitInk(shown()).second < 60, "dark digits in the light");
        QCOMPARE(shown(), TrayIconState::draw({3, 0}, 64, false));
        store->settings().setTheme(AppTheme::dark);
        QVERIFY(redrawn());
        QVERIFY(both("running"));

        ask(store->tasks().first().id, Decision::Kind::approval, u"Quer rodar make"_s);
        QVERIFY(redrawn());
        QCOMPARE(icon.toolTip(), u"Varnel · 3 agentes trabalhando · 1 pedido esperando você"_s);
        QVERIFY(both("one-waiting"));

        running(99);
        QVERIFY(redrawn());
        QCOMPARE(shown(), TrayIconState::draw({99, 1}, 64, true));
        const QImage ninetyNine = shown();
        QVERIFY(both("ninety-nine"));
        running(150);
        QVERIFY(redrawn());
        QCOMPARE(icon.toolTip(), u"Varnel · 150 agentes trabalhando · 1 pedido esperando você"_s);
        // Beyond 99 the picture says "99+", whatever the number.
        QVERIFY(shown() != ninetyNine);
        QCOMPARE(shown(), TrayIconState::draw({100, 1}, 64, true));
        QVERIFY(both("capped"));

        // Hidden: neither counts nor a theme draw; shown again, both are in.
        icon.setActive(false);
        running(0);
        store->live().setDecisions({});
        store->settings().setTheme(AppTheme::light);
        QTest::qWait(20);
        QCOMPARE(icon.drawings(), drawn);
        icon.setActive(true);
        QCOMPARE(icon.drawings(), drawn + 1);
        QCOMPARE(shown(), TrayIconState::draw({0, 0}, 64, false));
        QCOMPARE(icon.toolTip(), u"Varnel"_s);
    }
};

QTEST_MAIN(TrayPanelTest)
#include "tst_traypanel.moc"
