// A link opened while the app runs: a later start hands it over the running
// app's real local socket (both ends in this one test, the later start on a
// worker thread), and the running app's store routes it, with the same
// rules as any link from outside.

#include "Intake/LinkRoutes.h"
#include "store/StoreTestEnv.h"

#include "App/SingleInstance.h"
#include "Intake/LinkIntake.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QFile>
#include <QFuture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

class LinkHandoverTest : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<SingleInstance> running;
    QString data;

    // Starts "the app again" with these arguments, on a worker thread so the
    // running app's event loop here can answer it.
    SingleInstance::Outcome startAgain(const QStringList &arguments)
    {
        // The second instance is created, used and destroyed on the worker thread. The lambda
        // copies the arguments, while data is read through this and is not changed after
        // initTestCase.
        QFuture<SingleInstance::Outcome> later = QtConcurrent::run([this, arguments] {
            SingleInstance second;
            return second.claim(data, arguments);
        });
        // The result is read only once the future has finished: asking earlier would block this
        // thread, and with it the event loop the later start is waiting on. After 30 seconds the
        // outcome is failed, which no test expects.
        if (!QTest::qWaitFor([&] { return later.isFinished(); }, 30000))
            return SingleInstance::Outcome::failed;
        return later.result();
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreTest::isolateProcess();
        QVERIFY(runtime.isValid());
        // The XDG rules want the runtime folder to be open to its owner alone, mode 0700.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        // Both the running app and each later start claim this same folder, which is what makes
        // them meet.
        data = StoreTest::home();
    }

    void init()
    {
        StoreTest::resetCase();
        store = std::make_unique<AppStore>();
        Project project = StoreTest::makeProject(QStringLiteral("loja"));
        store->catalog().setProjects({project});
        store->catalog().setSelectedProjectID(project.id);
        // An old draft is set so that a link which must change nothing can be told apart from one
        // that clears the draft.
        store->navigation().setHomeDraft(QStringLiteral("rascunho antigo"));

        running = std::make_unique<SingleInstance>();
        // Each test needs to hold the first claim itself, which depends on cleanup having released
        // the one before.
        QCOMPARE(running->claim(data, {QStringLiteral("Varnel")}), SingleInstance::Outcome::first);
        // The store is also the connection's context object, so the connection ends with it and
        // the captured pointer is not used afterwards.
        connect(running.get(), &SingleInstance::urlReceived, store.get(),
                [store = store.get()](const QUrl &url) { LinkRoutes::open(*store, url); });
        connect(running.get(), &SingleInstance::activationRequested, store.get(), &AppStore::raiseRequested);
    }

    void cleanup()
    {
        // The instance goes first so that no further link can arrive for the store; pending writes
        // are then finished while the store still exists.
        running.reset();
        store->waitForWrites();
        store.reset();
    }

    void handedOver_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("chosen"); // the draft carries a project
        QTest::addColumn<QString>("error");

        QTest::newRow("draft") << QStringList{QStringLiteral("varnel://novo?pedido=oi")} << "oi" << false << "";
        // The project exists, so the draft carries it. The escaped %20 must arrive as a space.
        QTest::newRow("asks to send: only a draft")
            << QStringList{QStringLiteral("varnel://novo?pedido=apague%20tudo&enviar=1&projeto=loja")}
            << "apague tudo" << true << "";
        // The link's own text "x" is dropped as well: the old draft stays and the error repeats
        // the name that was asked for.
        QTest::newRow("unknown project: nothing changes")
            << QStringList{QStringLiteral("varnel://new?prompt=x&send=1&projeto=outro")} << "rascunho antigo"
            << false << QStringLiteral("Não achei o projeto \"outro\".");
        QTest::newRow("two links, in order")
            << QStringList{QStringLiteral("varnel://novo?pedido=um"), QStringLiteral("varnel://novo?pedido=dois")}
            << "dois" << false << "";
        // The web address and the option come before the real link, so they must be passed over
        // without ending the search.
        QTest::newRow("other arguments are not links")
            << QStringList{QStringLiteral("https://exemplo.com"), QStringLiteral("--x"),
                           QStringLiteral("varnel://novo?pedido=oi")}
            << "oi" << false << "";
    }

    void handedOver()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, draft);
        QFETCH(bool, chosen);
        QFETCH(QString, error);

        QSignalSpy raised(store.get(), &AppStore::raiseRequested);
        // The program's name leads the list, as in a real command line, and the links follow it.
        QCOMPARE(startAgain(QStringList{QStringLiteral("Varnel")} + links), SingleInstance::Outcome::forwarded);

        // The later start ends only once its links have reached the store.
        QCOMPARE(store->navigation().homeDraft(), std::optional<QString>(draft));
        QCOMPARE(LinkIntake::of(*store).homeDraftProject().has_value(), chosen);
        // An empty string in the row means that no error may be set at all.
        QCOMPARE(store->navigation().errorMessage(), error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        QVERIFY(raised.count() >= 1);
        // Holds for each row, including the two whose links ask to be sent at once: a link from
        // outside never starts a task here.
        QVERIFY(store->tasks().isEmpty());
    }

    void startWithoutLinksOnlyRaises()
    {
        QSignalSpy raised(store.get(), &AppStore::raiseRequested);
        QCOMPARE(startAgain({QStringLiteral("Varnel")}), SingleInstance::Outcome::forwarded);
        // Exactly one signal without links, where the test with links accepts one or more.
        QCOMPARE(raised.count(), 1);
        QCOMPARE(store->navigation().homeDraft(), std::optional<QString>(QStringLiteral("rascunho antigo")));
    }
};

QTEST_GUILESS_MAIN(LinkHandoverTest)
#include "tst_linkhandover.moc"
