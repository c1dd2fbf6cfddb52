// The delivery queue sheet on screen over real task copies: the set-up
// (pictures in both appearances), ticking, reordering by the arrows and
// by keyboard, starting a queue that really merges, and the running face
// with a conflict and with a failed item.

#include "screens/QueueSheetFixture.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "DeliveryQueue/DeliveryQueueSheetModel.h"
#include "Delivery/DeliveryJournal.h"
#include "Foundation/Paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using State = DeliveryQueue::State;

namespace {

const QByteArray paneQml = "import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                           "Rectangle {\n  color: Theme.panel\n"
                           "  readonly property DeliveryQueueSheetModel model: DeliveryQueueSheetModel {}\n"
                           "  DeliveryQueuePane { width: 600; focus: true; model: parent.model }\n}\n";

DeliveryQueueSheetModel *sheetOf(ScreenTest &screen)
{
    return screen.rootObject()->property("model").value<DeliveryQueueSheetModel *>();
}

} // namespace

class DeliveryQueueSheetTest : public QObject
{
    Q_OBJECT

    QueueSheetFixture::Env env;

    bool open(ScreenTest &screen)
    {
        env.store->navigation().setDeliveryQueueProjectID(env.project.id);
        if (!screen.loadText(paneQml, {600, 640}))
            return false;
        env.drain();
        return screen.waitUntil([&] { return sheetOf(screen)->target().has_value(); }, u"the branch"_s, 60000)
            && screen.waitUntil([&] { env.drain(); return sheetOf(screen)->rows()->rowCount() == 0
                                          || sheetOf(screen)->rows()->rows().last().statKnown; },
                                u"the sizes"_s, 60000)
            && screen.nextFrame();
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void init() { env.init(); }
    void cleanup() { env.cleanup(); }

    void setUpReorderAndStart()
    {
        const TaskItem a = env.addTask(u"Corrigir o login"_s, {{u"a.txt"_s, "a\n"}});
        const TaskItem b = env.addTask(u"Tela de <b>perfil</b>"_s, {{u"b.txt"_s, "b\n"}});
        const TaskItem c = env.addTask(u"Ajustar o rodapé"_s, {{u"c.txt"_s, "c\n"}});
        ScreenTest screen;
        QVERIFY(open(screen));
        DeliveryQueueSheetModel *sheet = sheetOf(screen);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliveryqueuesheet"_s, u"setup"_s));
        QCOMPARE(screen.item(u"queueCount"_s)->property("text").toString(), u"3 de 3"_s);

        // Untick the first, move the last up with its arrow, then by keyboard.
        QList<QQuickItem *> ticks, ups;
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
            if (item->objectName() == u"queueTick"_s && item->isVisible())
                ticks << item;
            if (item->objectName() == u"queueUp"_s && item->isVisible())
                ups << item;
        }
        QCOMPARE(ticks.size(), 3);
        QVERIFY(screen.click(ticks[0]));
        QVERIFY(screen.waitUntil([&] { return sheet->selected().size() == 2; }, u"unticked"_s));
        QVERIFY(screen.click(ups[2]));
        QCOMPARE(sheet->order(), (QList<QUuid>{a.id, c.id, b.id}));
        ticks[1]->forceActiveFocus(); // the row of b, now last
        QVERIFY(screen.key(Qt::Key_Up, Qt::AltModifier));
        QCOMPARE(sheet->order(), (QList<QUuid>{a.id, b.id, c.id}));

        QVERIFY(screen.click(u"queueArchiveAfter"_s));
        QVERIFY(screen.click(u"queueStart"_s));
        QVERIFY(screen.waitUntil([&] { return sheet->phase() == u"finished"_s; }, u"the queue"_s, 120000));
        env.drain();
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"queueFooter"_s)->property("text").toString(), u"Pronto: 2 juntadas."_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliveryqueuesheet"_s, u"finished"_s));
        QVERIFY(QFile::exists(env.repo->path() + u"/b.txt"_s));
        QVERIFY(!QFile::exists(env.repo->path() + u"/a.txt"_s));
    }

    // The app ends right after a queued task was delivered and archived,
    // before the queue's own record of it reached the disk: the queue the
    // next start finds still holds the item as in delivery. It counts as
    // delivered there, never as a failure, and is not delivered again.
    void aDeliveryRecordedBeforeTheEndIsNotRedone()
    {
        const TaskItem a = env.addTask(u"NOTAS"_s, {{u"notas.txt"_s, "n\n"}});
        {
            ScreenTest screen;
            QVERIFY(open(screen));
            DeliveryQueueSheetModel *sheet = sheetOf(screen);
            QVERIFY(sheet->archiveAfter());
            QVERIFY(screen.waitUntil([&] { return sheet->canStart(); }, u"the warnings"_s, 60000));
            QVERIFY(screen.click(u"queueStart"_s));
            QVERIFY(screen.waitUntil([&] { return sheet->phase() == u"finished"_s; }, u"the queue"_s, 120000));
            env.drain();
        }
        QVERIFY(env.store->task(a.id)->archived);
        const QString mergedHead = env.repo->git({"rev-parse", "HEAD"}).trimmed();
        env.store->waitForWrites();

        // The state as the end left it: the task recorded, its item not.
        QFile file(Paths::state());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonArray queues = root.value(u"deliveryQueues"_s).toArray();
        QCOMPARE(queues.size(), 1);
        QJsonObject q = queues.at(0).toObject();
        QJsonArray items = q.value(u"items"_s).toArray();
        QJsonObject item = items.at(0).toObject();
        item.insert(u"state"_s, QJsonObject{{u"kind"_s, u"running"_s}});
        items.replace(0, item);
        q.insert(u"items"_s, items);
        q.insert(u"running"_s, true);
        queues.replace(0, q);
        root.insert(u"deliveryQueues"_s, queues);
        env.store.reset();
        AppStore::setShared(nullptr);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
        file.close();

        // The next start.
        env.store = std::make_unique<AppStore>();
        env.store->load();
        AppStore::setShared(env.store.get());
        bool settled = false;
        auto start = [&]() -> QCoro::Task<> {
            co_await DeliveryJournal::settleAtStart(env.store.get());
            settled = true;
        };
        start();
        QVERIFY(QTest::qWaitFor([&] { return settled; }, 60000));

        ScreenTest screen;
        QVERIFY(open(screen));
        DeliveryQueueSheetModel *sheet = sheetOf(screen);
        if (sheet->canContinue()) {
            QVERIFY(screen.click(u"queueContinue"_s));
            QVERIFY(screen.waitUntil([&] { return sheet->phase() != u"running"_s; }, u"the queue"_s, 120000));
        }
        env.drain();
        QVERIFY(screen.nextFrame());
        QCOMPARE(sheet->blockedMessage(), QString());
        QCOMPARE(sheet->phase(), u"finished"_s);
        QCOMPARE(screen.item(u"queueFooter"_s)->property("text").toString(), u"Pronto: 1 juntada."_s);
        QCOMPARE(env.repo->git({"rev-parse", "HEAD"}).trimmed(), mergedHead);
    }

    void runningConflictAndFailure()
    {
        const TaskItem a = env.addTask(u"Corrigir o login"_s, {{u"a.txt"_s, "a\n"}});
        const TaskItem b = env.addTask(u"Ajustar o rodapé"_s, {{u"b.txt"_s, "b\n"}});
        const TaskItem c = env.addTask(u"Novo menu"_s, {{u"c.txt"_s, "c\n"}});
        ScreenTest screen;
        QVERIFY(open(screen));
        DeliveryQueue q = DeliveryQueue::make(env.project.id, {a.id, b.id, c.id}, DeliverMode::merge, true);
        q.set(a.id, State::merged(u"main"_s));
        q.set(b.id, State::running());
        q.running = true;
        DeliveryQueues::put(*env.store, q);
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"queueFooter"_s)->property("text").toString(),
                 u"Levando uma de cada vez… dá pra fechar: a fila segue sozinha."_s);
        QVERIFY(screen.render(u"deliveryqueuesheet"_s, u"running"_s));

        q.running = false;
        q.set(b.id, State::conflict({u"src/app.ts"_s, u"README.md"_s}, u"main"_s));
        DeliveryQueues::put(*env.store, q);
        QVERIFY(screen.nextFrame());
        QCOMPARE(screen.item(u"queueBlockedTitle"_s)->property("text").toString(),
                 u"Deu conflito com main ao levar Ajustar o rodapé"_s);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliveryqueuesheet"_s, u"conflict"_s));
        // "Resolver aqui" puts the conflict resolver in the sheet.
        QVERIFY(screen.click(u"queueResolveHere"_s));
        QVERIFY(screen.waitUntil([&] { return screen.window()->contentItem()->findChild<QQuickItem *>(u"conflictHeader"_s); },
                                 u"the resolver"_s));
        QCOMPARE(screen.item(u"queueResolver"_s)->property("item").value<QObject *>()->property("files").toStringList(),
                 (QStringList{u"src/app.ts"_s, u"README.md"_s}));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliveryqueuesheet"_s, u"resolver"_s));

        q.set(b.id, State::failed(u"O git recusou o merge.\n\nfatal: detalhe"_s));
        DeliveryQueues::put(*env.store, q);
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"deliveryqueuesheet"_s, u"failed"_s));
        QVERIFY(screen.click(u"queueSkip"_s));
        QVERIFY(screen.waitUntil([&] { return sheetOf(screen)->phase() == u"finished"_s; }, u"the rest"_s, 120000));
        env.drain();
        QCOMPARE(DeliveryQueues::queue(*env.store, env.project.id)->state(b.id), std::optional(State::skipped()));
    }
};

QTEST_MAIN(DeliveryQueueSheetTest)
#include "tst_deliveryqueuesheet.moc"
