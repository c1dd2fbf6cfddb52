// The delivery queue sheet's rules: the set-up's words and start gate, the
// warnings gathered from ticked tasks and when they ask for a fresh
// acknowledgement, the task rows in the user's order (moves, drops, ticks,
// the message editor) over real task copies, and the running queue's rows,
// blocked item and footer.

#include "screens/QueueSheetFixture.h"
#include "Store/Navigation.h"

#include "DeliveryQueue/DeliveryQueueSheetModel.h"
#include "DeliveryQueue/QueueSheetTexts.h"

#include <QAbstractItemModelTester>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

using namespace QueueSheetTexts;
using State = DeliveryQueue::State;
using Kind = DeliveryQueue::StateKind;

Q_DECLARE_METATYPE(DeliverMode)
Q_DECLARE_METATYPE(DeliveryQueue::State)

namespace {

DeliveryWarning warning(DeliveryWarning::Kind kind, const QString &file, std::optional<int> line = std::nullopt)
{
    DeliveryWarning w;
    w.kind = kind;
    w.file = file;
    w.line = line;
    w.detail = QStringLiteral("detalhe");
    return w;
}

QStringList rowIds(const QAbstractItemModel *model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data(CandidateRowsModel::IdRole).toString();
    return out;
}

QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

} // namespace

class DeliveryQueueSheetModelTest : public QObject
{
    Q_OBJECT

    QueueSheetFixture::Env env;

    // A sheet that has finished loading (the git queue drained).
    std::unique_ptr<DeliveryQueueSheetModel> openSheet()
    {
        auto sheet = std::make_unique<DeliveryQueueSheetModel>(env.store.get());
        sheet->setProjectId(idText(env.project.id));
        env.drain();
        if (!QTest::qWaitFor([&] { return sheet->target().has_value(); }, 60000))
            qFatal("the branch was never read");
        if (!QTest::qWaitFor([&] { return !sheet->checking(); }, 60000))
            qFatal("the warnings were never read");
        env.drain();
        QCoreApplication::processEvents();
        return sheet;
    }

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }
    void init() { env.init(); }
    void cleanup() { env.cleanup(); }

    void setupTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << startLabel(1) << QStringLiteral("Levar");
        QTest::newRow("none") << startLabel(0) << QStringLiteral("Levar");
        QTest::newRow("three") << startLabel(3) << QStringLiteral("Levar 3");
        QTest::newRow("count") << countText(2, 5) << QStringLiteral("2 de 5");
        QTest::newRow("mark all") << toggleAllLabel(1, 3) << QStringLiteral("Marcar todas");
        QTest::newRow("unmark all") << toggleAllLabel(3, 3) << QStringLiteral("Desmarcar todas");
        QTest::newRow("merge unknown") << mergeTitle(std::nullopt) << QStringLiteral("Juntar em …");
        QTest::newRow("merge main") << mergeTitle(QStringLiteral("main")) << QStringLiteral("Juntar em main");
        QTest::newRow("pr remote") << pullRequestDetail(true) << QStringLiteral("um PR por tarefa (não abre o navegador)");
        QTest::newRow("pr none") << pullRequestDetail(false) << QStringLiteral("o projeto não tem remoto (origin)");
        QTest::newRow("explain merge unknown")
            << explanation(DeliverMode::merge, std::nullopt)
            << QStringLiteral("Cada tarefa vira um commit no branch dela e é juntada em seu branch, uma de cada vez. "
                              "Se der conflito, a fila para e pergunta.");
        QTest::newRow("explain pr")
            << explanation(DeliverMode::pullRequest, QStringLiteral("main"))
            << QStringLiteral("Cada tarefa vira um commit, o branch vai pro origin e o PR é aberto. Os links ficam na lista.");
        QTest::newRow("subtitle gone") << subtitle(std::nullopt, std::nullopt) << QStringLiteral("Projeto");
        QTest::newRow("subtitle") << subtitle(QStringLiteral("loja"), QStringLiteral("main")) << QStringLiteral("loja · main");
        QTest::newRow("one warning") << warningTip(1) << QStringLiteral("1 aviso antes de levar");
        QTest::newRow("warnings") << warningTip(4) << QStringLiteral("4 avisos antes de levar");
        QTest::newRow("one file") << filesTip(1) << QStringLiteral("1 arquivo");
        QTest::newRow("files") << filesTip(1200) << QStringLiteral("1200 arquivos");
    }
    void setupTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void startGate_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<DeliverMode>("mode");
        QTest::addColumn<bool>("hasTarget");
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<bool>("can");
        QTest::newRow("merge ready") << 2 << DeliverMode::merge << true << false << false << true;
        QTest::newRow("nothing ticked") << 0 << DeliverMode::merge << true << false << false << false;
        QTest::newRow("branch unknown") << 1 << DeliverMode::merge << false << false << false << false;
        QTest::newRow("pr ignores branch") << 1 << DeliverMode::pullRequest << false << false << false << true;
        QTest::newRow("blocking unacknowledged") << 1 << DeliverMode::merge << true << true << false << false;
        QTest::newRow("blocking acknowledged") << 1 << DeliverMode::merge << true << true << true << true;
    }
    void startGate()
    {
        QFETCH(int, selected);
        QFETCH(DeliverMode, mode);
        QFETCH(bool, hasTarget);
        QFETCH(bool, blocks);
        QFETCH(bool, acknowledged);
        QFETCH(bool, can);
        QCOMPARE(canStart({selected, mode, hasTarget, blocks, acknowledged}), can);
    }

    void warningsOfTickedTasksOnly()
    {
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
        const QMap<QUuid, QList<DeliveryWarning>> found{
            {a, {warning(DeliveryWarning::Kind::debug, QStringLiteral("a.js"), 3)}},
            {b, {warning(DeliveryWarning::Kind::secret, QStringLiteral("k.txt"), 7)}},
            {c, {warning(DeliveryWarning::Kind::envFile, QStringLiteral(".env"))}}};
        const auto title = [&](const QUuid &id) { return id == a ? QStringLiteral("A") : id == b ? QStringLiteral("B") : QString(); };
        // C is unticked; the list is in queue order (B was moved first).
        const QList<DeliveryWarning> all = aggregatedWarnings({b, c, a}, {a, b}, found, title);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].file, QStringLiteral("B › k.txt"));
        QCOMPARE(all[0].line, std::optional<int>(7));
        QCOMPARE(all[1].file, QStringLiteral("A › a.js"));
        QCOMPARE(blockingKey(all), QStringList{QStringLiteral("secret|B › k.txt|7|detalhe")});
        // A task the store no longer has keeps its warnings, under an empty title.
        const QList<DeliveryWarning> withGone = aggregatedWarnings({c}, {c}, found, title);
        QCOMPARE(withGone.first().file, QStringLiteral(" › .env"));
        QCOMPARE(blockingKey(withGone), QStringList{QStringLiteral("envFile| › .env|0|detalhe")});
    }

    void stateLines_data()
    {
        QTest::addColumn<DeliveryQueue::State>("state");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("icon");
        QTest::newRow("merged") << State::merged(QStringLiteral("main")) << false << QStringLiteral("Juntada em main")
                                << QStringLiteral("checkmark.circle.fill");
        QTest::newRow("pr") << State::pullRequest(QStringLiteral("https://x/1")) << false << QStringLiteral("PR aberto")
                            << QStringLiteral("arrow.up.forward.app.fill");
        QTest::newRow("conflict one") << State::conflict({QStringLiteral("a")}, QStringLiteral("main")) << false
                                      << QStringLiteral("Conflito com main em 1 arquivo")
                                      << QStringLiteral("exclamationmark.triangle.fill");
        QTest::newRow("conflict two") << State::conflict({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("dev"))
                                      << false << QStringLiteral("Conflito com dev em 2 arquivos")
                                      << QStringLiteral("exclamationmark.triangle.fill");
        QTest::newRow("failed lines") << State::failed(QStringLiteral("\n  \nPrimeira\nSegunda")) << false
                                      << QStringLiteral("Primeira") << QStringLiteral("xmark.octagon.fill");
        QTest::newRow("failed blank") << State::failed(QStringLiteral(" \n ")) << false << QStringLiteral(" \n ")
                                      << QStringLiteral("xmark.octagon.fill");
        QTest::newRow("handed off gone") << State::handedOff(QUuid::createUuid()) << false
                                         << QStringLiteral("Um agente vai juntar em \"outra tarefa\"")
                                         << QStringLiteral("person.crop.circle.badge.checkmark");
        QTest::newRow("waiting") << State::waiting() << false << QStringLiteral("Na fila") << QStringLiteral("circle");
        QTest::newRow("running") << State::running() << false << QStringLiteral("Levando…") << QString();
        QTest::newRow("skipped") << State::skipped() << false << QStringLiteral("Pulada") << QStringLiteral("forward.fill");
        QTest::newRow("agent working") << State::waitingAgent() << false
                                       << QStringLiteral("O agente está juntando a tarefa — entra quando ele terminar")
                                       << QStringLiteral("hourglass");
        QTest::newRow("agent ready") << State::waitingAgent() << true
                                     << QStringLiteral("Pronta: junta a tarefa quando a fila continuar")
                                     << QStringLiteral("hourglass");
    }
    void stateLines()
    {
        QFETCH(DeliveryQueue::State, state);
        QFETCH(bool, ready);
        QFETCH(QString, line);
        QFETCH(QString, icon);
        Names names;
        names.title = [](const QUuid &) { return std::optional<QString>(); };
        names.ready = [ready](const QUuid &) { return ready; };
        QCOMPARE(stateText({QUuid::createUuid(), state, std::nullopt}, names), line);
        QCOMPARE(stateIcon(state.kind), icon);
    }

    void footers_data()
    {
        QTest::addColumn<QList<DeliveryQueue::State>>("states");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("text");
        using L = QList<DeliveryQueue::State>;
        QTest::newRow("running") << L{State::running(), State::waiting()} << true
                                 << QStringLiteral("Levando uma de cada vez… dá pra fechar: a fila segue sozinha.");
        QTest::newRow("blocked") << L{State::merged(QStringLiteral("main")), State::conflict({QStringLiteral("a")}, QStringLiteral("main"))}
                                 << false << QStringLiteral("1 juntada · 1 com problema");
        QTest::newRow("paused") << L{State::merged(QStringLiteral("main")), State::waiting()} << false
                                << QStringLiteral("Fila parada. 1 juntada · 1 na fila");
        QTest::newRow("agent") << L{State::handedOff(QUuid::createUuid()), State::waitingAgent()} << false
                               << QStringLiteral("1 com um agente resolvendo. A fila continua quando o agente terminar de juntar.");
        QTest::newRow("finished") << L{State::merged(QStringLiteral("main")), State::skipped()} << false
                                  << QStringLiteral("Pronto: 1 juntada · 1 pulada.");
    }
    void footers()
    {
        QFETCH(QList<DeliveryQueue::State>, states);
        QFETCH(bool, running);
        QFETCH(QString, text);
        DeliveryQueue q;
        for (const State &s : states)
            q.items.append({QUuid::createUuid(), s, std::nullopt});
        q.running = running;
        QCOMPARE(footerText(q), text);
    }

    void openableAddresses()
    {
        QVERIFY(openableAddress(QStringLiteral("https://github.com/o/r/pull/3")));
        QVERIFY(!openableAddress(QStringLiteral("não é endereço")));
        QVERIFY(!openableAddress(QStringLiteral("file:///etc/passwd")));
        QVERIFY(!openableAddress(QStringLiteral("javascript:alert(1)")));
    }

    // Rows over real task copies: the default selection, moves that are
    // moves (never a reset), drops, ticks and the message editor.
    void rowsFollowTheUsersOrder()
    {
        const TaskItem a = env.addTask(QStringLiteral("A"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = env.addTask(QStringLiteral("B"), {{QStringLiteral("b.txt"), "b\nbb\n"}});
        const TaskItem c = env.addTask(QStringLiteral("C"), {{QStringLiteral("c.txt"), "c\n"}});
        auto sheet = openSheet();
        CandidateRowsModel *rows = sheet->rows();
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowIds(rows), (QStringList{idText(a.id), idText(b.id), idText(c.id)}));
        QCOMPARE(sheet->countText(), QStringLiteral("3 de 3"));
        QCOMPARE(sheet->startLabel(), QStringLiteral("Levar 3"));
        QCOMPARE(sheet->mergeTitle(), QStringLiteral("Juntar em main"));
        QCOMPARE(sheet->subtitle(), QStringLiteral("loja · main"));
        QVERIFY(!sheet->hasRemote());
        QVERIFY(sheet->canStart());
        QTRY_VERIFY(rows->index(1, 0).data(CandidateRowsModel::StatKnownRole).toBool());
        QCOMPARE(rows->index(1, 0).data(CandidateRowsModel::AddedRole).toString(), QStringLiteral("+2"));
        QCOMPARE(rows->index(1, 0).data(CandidateRowsModel::DeletedRole).toString(), QStringLiteral("−0"));
        QCOMPARE(rows->index(1, 0).data(CandidateRowsModel::FilesTipRole).toString(), QStringLiteral("1 arquivo"));

        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy moves(rows, &QAbstractItemModel::rowsMoved);
        sheet->move(idText(c.id), -1);
        QCOMPARE(rowIds(rows), (QStringList{idText(a.id), idText(c.id), idText(b.id)}));
        QCOMPARE(moves.size(), 1);
        // At either end an arrow changes nothing.
        sheet->move(idText(a.id), -1);
        sheet->move(idText(b.id), +1);
        QCOMPARE(moves.size(), 1);
        // Drops: a non-UUID is refused, onto itself changes nothing.
        QVERIFY(!sheet->drop(QStringLiteral("rm -rf /"), idText(a.id)));
        QVERIFY(sheet->drop(idText(a.id), idText(a.id)));
        QCOMPARE(moves.size(), 1);
        QVERIFY(sheet->drop(idText(b.id), idText(a.id)));
        QCOMPARE(rowIds(rows), (QStringList{idText(b.id), idText(a.id), idText(c.id)}));
        QCOMPARE(resets.size(), 0);

        // Unticking the middle one renumbers the ones after it.
        sheet->setTicked(idText(a.id), false);
        QCOMPARE(rows->index(1, 0).data(CandidateRowsModel::PositionRole).toString(), QStringLiteral("–"));
        QCOMPARE(rows->index(2, 0).data(CandidateRowsModel::PositionRole).toString(), QStringLiteral("2"));
        QCOMPARE(sheet->toggleAllLabel(), QStringLiteral("Marcar todas"));
        sheet->toggleAll();
        QCOMPARE(sheet->selected().size(), 3);
        QCOMPARE(sheet->toggleAllLabel(), QStringLiteral("Desmarcar todas"));
        sheet->toggleAll();
        QVERIFY(sheet->selected().isEmpty());
        QVERIFY(!sheet->canStart());

        // The message editor opens with the suggested message, keeps edits,
        // and only one is open at a time.
        sheet->toggleEditor(idText(b.id));
        QVERIFY(rows->index(0, 0).data(CandidateRowsModel::EditingRole).toBool());
        QVERIFY(!sheet->messages().value(b.id).isEmpty());
        sheet->setMessage(idText(b.id), QStringLiteral("Minha mensagem"));
        sheet->toggleEditor(idText(c.id));
        QVERIFY(!rows->index(0, 0).data(CandidateRowsModel::EditingRole).toBool());
        QVERIFY(rows->index(2, 0).data(CandidateRowsModel::EditingRole).toBool());
        sheet->toggleEditor(idText(c.id));
        sheet->toggleEditor(idText(b.id));
        QCOMPARE(rows->index(0, 0).data(CandidateRowsModel::MessageRole).toString(), QStringLiteral("Minha mensagem"));
    }

    // A task whose change holds a likely secret holds the start back until
    // acknowledged; unticking it lifts the block.
    void secretNeedsAcknowledgement()
    {
        const TaskItem a = env.addTask(QStringLiteral("Chaves"),
                                       {{QStringLiteral("config.txt"), "token = \"ghp_0123456789abcdefghijABCDEFGHIJ012345\"\n"}});
        const TaskItem b = env.addTask(QStringLiteral("Limpa"), {{QStringLiteral("b.txt"), "b\n"}});
        auto sheet = openSheet();
        QTRY_VERIFY(!sheet->warnings().isEmpty());
        QVERIFY(sheet->warnings().first().file.startsWith(QStringLiteral("Chaves › ")));
        QVERIFY(!sheet->canStart());
        QVERIFY(sheet->rows()->index(0, 0).data(CandidateRowsModel::WarningBlocksRole).toBool());
        sheet->setAcknowledged(true);
        QVERIFY(sheet->canStart());
        sheet->setTicked(idText(a.id), false);
        QVERIFY(sheet->warnings().isEmpty());
        QVERIFY(!sheet->acknowledged());
        QVERIFY(sheet->canStart());
        // The row keeps its warning symbol when unticked.
        QCOMPARE(sheet->rows()->index(0, 0).data(CandidateRowsModel::WarningCountRole).toInt(), 1);
        sheet->setTicked(idText(a.id), true);
        QVERIFY(!sheet->canStart());
        Q_UNUSED(b);
    }

    // Until every ticked task's warnings are read nothing can start, and the
    // sheet says it is checking.
    void nothingStartsBeforeTheScansAnswer()
    {
        const TaskItem a = env.addTask(QStringLiteral("Chaves"),
                                       {{QStringLiteral("config.txt"), "token = \"ghp_0123456789abcdefghijABCDEFGHIJ012345\"\n"}});
        auto sheet = std::make_unique<DeliveryQueueSheetModel>(env.store.get());
        std::shared_ptr<QSemaphore> gate;
        // Held the moment the branch is known, before the scans are queued.
        connect(sheet.get(), &DeliveryQueueSheetModel::changed, sheet.get(), [&] {
            if (gate || !sheet->target())
                return;
            gate = std::make_shared<QSemaphore>(0);
            env.store->runGit([gate] { gate->acquire(); });
        });
        sheet->setProjectId(idText(env.project.id));
        QVERIFY(QTest::qWaitFor([&] { return gate != nullptr; }, 60000));
        QVERIFY(sheet->checking());
        QCOMPARE(sheet->checkingText(), QStringLiteral("Conferindo os avisos antes de levar…"));
        QVERIFY(!sheet->canStart());
        sheet->start();
        QVERIFY(!sheet->hasQueue());
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return !sheet->checking(); }, 60000));
        QVERIFY(!sheet->canStart());
        sheet->setAcknowledged(true);
        QVERIFY(sheet->canStart());
        Q_UNUSED(a);
    }

    void emptyProjectShowsTheEmptyText()
    {
        auto sheet = openSheet();
        QVERIFY(sheet->loaded());
        QVERIFY(sheet->emptyShown());
        QVERIFY(!sheet->countShown());
    }

    // Starting queues the ticked tasks in order; the running face then
    // shows the queue until it finishes, with the tasks really merged.
    void startDeliversTheTickedTasks()
    {
        const TaskItem a = env.addTask(QStringLiteral("A"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = env.addTask(QStringLiteral("B"), {{QStringLiteral("b.txt"), "b\n"}});
        const TaskItem c = env.addTask(QStringLiteral("C"), {{QStringLiteral("c.txt"), "c\n"}});
        auto sheet = openSheet();
        sheet->setTicked(idText(b.id), false);
        sheet->move(idText(c.id), -2);
        sheet->setArchiveAfter(false);
        QAbstractItemModelTester tester(sheet->items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        sheet->start();
        QVERIFY(sheet->hasQueue());
        QCOMPARE(sheet->items()->rowCount(), 2);
        QCOMPARE(sheet->items()->index(0, 0).data(QueueItemsModel::TitleRole).toString(), QStringLiteral("C"));
        QTRY_COMPARE_WITH_TIMEOUT(sheet->phase(), QStringLiteral("finished"), 120000);
        env.drain();
        QCOMPARE(sheet->items()->index(0, 0).data(QueueItemsModel::LineRole).toString(), QStringLiteral("Juntada em main"));
        QCOMPARE(sheet->items()->index(1, 0).data(QueueItemsModel::NumberRole).toString(), QStringLiteral("2"));
        QCOMPARE(sheet->footerText(), QStringLiteral("Pronto: 2 juntadas."));
        QVERIFY(QFile::exists(env.repo->path() + QStringLiteral("/a.txt")));
        QVERIFY(QFile::exists(env.repo->path() + QStringLiteral("/c.txt")));
        QVERIFY(!QFile::exists(env.repo->path() + QStringLiteral("/b.txt")));
        // "Montar outra fila": the set-up again with the current candidates.
        sheet->buildAnother();
        QVERIFY(!sheet->hasQueue());
        env.drain();
        QTRY_COMPARE(sheet->rows()->rowCount(), 1);
        QCOMPARE(rowIds(sheet->rows()), QStringList{idText(b.id)});
    }

    // A blocked item: its panel, its skip, and the pause written when the
    // sheet closes at a conflict.
    void blockedItems()
    {
        const TaskItem a = env.addTask(QStringLiteral("A"), {{QStringLiteral("a.txt"), "a\n"}});
        const TaskItem b = env.addTask(QStringLiteral("B"), {{QStringLiteral("b.txt"), "b\n"}});
        auto sheet = openSheet();
        DeliveryQueue q = DeliveryQueue::make(env.project.id, {a.id, b.id}, DeliverMode::merge, false);
        q.set(a.id, State::conflict({QStringLiteral("x.txt"), QStringLiteral("y.txt")}, QStringLiteral("main")));
        DeliveryQueues::put(*env.store, q);
        QCOMPARE(sheet->blockedKind(), QStringLiteral("conflict"));
        QCOMPARE(sheet->blockedTitle(), QStringLiteral("Deu conflito com main ao levar A"));
        QCOMPARE(sheet->blockedFiles(), (QStringList{QStringLiteral("x.txt"), QStringLiteral("y.txt")}));
        QCOMPARE(sheet->footerText(), QStringLiteral("1 com problema · 1 na fila"));
        QVERIFY(!sheet->canContinue());
        sheet->resolveHere();
        QVERIFY(sheet->resolverShown());
        QCOMPARE(sheet->sheetWidth(), 780);

        env.store->navigation().setDeliveryQueueProjectID(env.project.id);
        sheet->closed();
        env.drain();
        QVERIFY(!env.store->navigation().deliveryQueueProjectID().has_value());
        QTRY_COMPARE(DeliveryQueues::queue(*env.store, env.project.id)->state(a.id), std::optional(State::waiting()));
        QCOMPARE(DeliveryQueues::queue(*env.store, env.project.id)->notice,
                 std::optional(QStringLiteral("O merge de A foi desfeito quando a folha fechou. Continue quando quiser.")));

        // Opened again: the notice, the paused footer, and a failed item's panel.
        auto again = openSheet();
        QCOMPARE(again->notice(), QStringLiteral("O merge de A foi desfeito quando a folha fechou. Continue quando quiser."));
        QCOMPARE(again->footerText(), QStringLiteral("Fila parada. 2 na fila"));
        QVERIFY(again->canContinue());
        DeliveryQueues::setState(*env.store, env.project.id, a.id, State::failed(QStringLiteral("Primeira\nSegunda")));
        QCOMPARE(again->blockedTitle(), QStringLiteral("Não deu pra levar A"));
        QCOMPARE(again->blockedMessage(), QStringLiteral("Primeira\nSegunda"));
        QCOMPARE(again->items()->index(0, 0).data(QueueItemsModel::LineRole).toString(), QStringLiteral("Primeira"));
        again->skipBlocked();
        QTRY_COMPARE_WITH_TIMEOUT(again->phase(), QStringLiteral("finished"), 120000);
        env.drain();
        QCOMPARE(again->items()->index(0, 0).data(QueueItemsModel::LineRole).toString(), QStringLiteral("Pulada"));
        QCOMPARE(again->items()->index(1, 0).data(QueueItemsModel::LineRole).toString(), QStringLiteral("Juntada em main"));
    }
};

QTEST_MAIN(DeliveryQueueSheetModelTest)
#include "tst_deliveryqueuesheetmodel.moc"
