// Links of the app's own scheme: which are taken, how the route and the
// query are read, and what each route changes in the store.

#include "store/StoreTestEnv.h"

#include "Store/AppStore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Tasks in store order; the first is archived, the third a demo task, the
// last one is selected before every link.
const QStringList taskIds{QStringLiteral("ab12cd00-0000-4000-8000-000000000001"),
                          QStringLiteral("ab12cd11-0000-4000-8000-000000000002"),
                          QStringLiteral("dd000000-0000-4000-8000-000000000003"),
                          QStringLiteral("ff000000-0000-4000-8000-000000000004")};
constexpr int archivedTask = 0;
constexpr int demoTask = 2;
constexpr int startSelected = 3;
constexpr int noTask = -1;

const QString unchanged = QStringLiteral("<unchanged>");

} // namespace

class UrlRoutingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        const Project project = StoreTest::makeProject(QStringLiteral("loja"));
        QList<TaskItem> tasks;
        for (const QString &id : taskIds) {
            TaskItem t = StoreTest::makeTask(project.id, id.left(4));
            t.id = QUuid::fromString(id);
            tasks << t;
        }
        tasks[archivedTask].archived = true;
        tasks[demoTask].demo = true;
        store->setProjects({project});
        store->setTasks(tasks);
        store->setSelectedTaskID(tasks[startSelected].id);
        store->setHomeDraft(QStringLiteral("rascunho antigo"));
    }

    void cleanup()
    {
        store->waitForWrites();
        store.reset();
    }

    void routes_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<QString>("draft");   // the composer's text, or `unchanged`
        QTest::addColumn<int>("selected");    // index into taskIds, or noTask
        QTest::addColumn<bool>("costs");
        QTest::addColumn<bool>("daily");

        const int same = startSelected;
        // Other schemes and links without one change nothing, not even the focus.
        QTest::newRow("other scheme") << "https://novo?pedido=x" << false << unchanged << same << false << false;
        QTest::newRow("no scheme") << "novo?pedido=x" << false << unchanged << same << false << false;
        QTest::newRow("empty") << "" << false << unchanged << same << false << false;

        // Drafts: home, with the text replacing the composer's.
        QTest::newRow("novo, no query clears") << "varnel://novo" << true << "" << noTask << false << false;
        QTest::newRow("scheme in capitals") << "VARNEL://novo?pedido=a" << true << "a" << noTask << false << false;
        QTest::newRow("route in capitals") << "varnel://NOVO?pedido=a" << true << "a" << noTask << false << false;
        QTest::newRow("trailing slash") << "varnel://novo/?pedido=a" << true << "a" << noTask << false << false;
        QTest::newRow("no host, path route") << "varnel:novo?pedido=a" << true << "a" << noTask << false << false;
        QTest::newRow("empty host, slashes") << "varnel:///novo//?pedido=a" << true << "a" << noTask << false << false;
        QTest::newRow("alias new") << "varnel://new?prompt=b" << true << "b" << noTask << false << false;
        QTest::newRow("pedido before prompt") << "varnel://novo?prompt=b&pedido=a" << true << "a" << noTask << false << false;
        QTest::newRow("empty pedido still wins") << "varnel://novo?pedido&prompt=b" << true << "" << noTask << false << false;
        QTest::newRow("names keep their case") << "varnel://novo?Pedido=a" << true << "" << noTask << false << false;
        QTest::newRow("last of a name wins") << "varnel://novo?pedido=1&pedido=2" << true << "2" << noTask << false << false;
        QTest::newRow("plus stays plus") << "varnel://novo?pedido=a+b" << true << "a+b" << noTask << false << false;
        QTest::newRow("percent-decoded, not trimmed")
            << "varnel://novo?pedido=%20fa%C3%A7a%20o%20rodap%C3%A9%2B%26%0A" << true
            << QStringLiteral(" faça o rodapé+&\n") << noTask << false << false;
        // A link never sends by itself: asking to send still only drafts.
        QTest::newRow("enviar=1 drafts") << "varnel://novo?pedido=x&enviar=1&projeto=loja" << true << "x" << noTask
                                         << false << false;
        QTest::newRow("send=1 drafts") << "varnel://new?prompt=x&send=1" << true << "x" << noTask << false << false;
        QTest::newRow("enviar=true drafts") << "varnel://novo?pedido=x&enviar=true" << true << "x" << noTask << false
                                            << false;

        // Opening a task by the start of its id.
        QTest::newRow("two characters are too few") << "varnel://abrir?tarefa=ab" << true << unchanged << same << false
                                                    << false;
        QTest::newRow("short id, archived skipped") << "varnel://abrir?tarefa=AB12CD" << true << unchanged << 1
                                                    << false << false;
        QTest::newRow("three characters") << "varnel://abrir?tarefa=dd0" << true << unchanged << demoTask << false
                                          << false;
        QTest::newRow("full id, alias open")
            << "varnel://open?task=AB12CD11-0000-4000-8000-000000000002" << true << unchanged << 1 << false << false;
        QTest::newRow("tarefa before task") << "varnel://abrir?task=dd0&tarefa=ab1" << true << unchanged << 1 << false
                                            << false;
        QTest::newRow("only an archived task matches") << "varnel://abrir?tarefa=ab12cd00" << true << unchanged
                                                       << same << false << false;
        QTest::newRow("no task matches") << "varnel://abrir?tarefa=abc999" << true << unchanged << same << false
                                         << false;
        QTest::newRow("no id") << "varnel://abrir" << true << unchanged << same << false << false;

        // Sheets over the current screen.
        QTest::newRow("custos") << "varnel://custos" << true << unchanged << same << true << false;
        QTest::newRow("costs") << "varnel:costs" << true << unchanged << same << true << false;
        QTest::newRow("resumo") << "varnel://resumo" << true << unchanged << same << false << true;
        QTest::newRow("today") << "varnel://today/" << true << unchanged << same << false << true;

        // Known but not yet served, and unknown routes: the window only
        // comes forward.
        QTest::newRow("navegador") << "varnel://navegador?url=exemplo.com" << true << unchanged << same << false
                                   << false;
        QTest::newRow("unknown route") << "varnel://desconhecido?pedido=x" << true << unchanged << same << false
                                       << false;
        QTest::newRow("bare scheme") << "varnel:" << true << unchanged << same << false << false;
    }

    void routes()
    {
        QFETCH(QString, link);
        QFETCH(bool, raised);
        QFETCH(QString, draft);
        QFETCH(int, selected);
        QFETCH(bool, costs);
        QFETCH(bool, daily);

        const QList<TaskItem> before = store->tasks();
        QSignalSpy raise(store.get(), &AppStore::raiseRequested);
        store->handleURL(QUrl(link));

        QCOMPARE(raise.count(), raised ? 1 : 0);
        QCOMPARE(store->homeDraft(), std::optional<QString>(draft == unchanged ? QStringLiteral("rascunho antigo")
                                                                               : draft));
        QCOMPARE(store->selectedTaskID(),
                 selected == noTask ? std::nullopt : std::optional<QUuid>(QUuid::fromString(taskIds.at(selected))));
        QCOMPARE(store->showingCosts(), costs);
        QCOMPARE(store->showingDaily(), daily);
        // Nothing is started or reported from a link.
        QCOMPARE(store->tasks(), before);
        QCOMPARE(store->errorMessage(), std::nullopt);
        QCOMPARE(store->creating(), false);
    }

    void draftLeavesOtherScreens()
    {
        store->setShowingAgents(true);
        store->handleURL(QUrl(QStringLiteral("varnel://novo?pedido=oi")));
        QCOMPARE(store->showingAgents(), false);
        QCOMPARE(store->showingBrowser(), false);
        QCOMPARE(store->selectedTaskID(), std::nullopt);
        QCOMPARE(store->homeDraft(), std::optional<QString>(QStringLiteral("oi")));
    }
};

QTEST_GUILESS_MAIN(UrlRoutingTest)
#include "tst_urlrouting.moc"
