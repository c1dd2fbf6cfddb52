// What the review sends to a task's agent: the redo request of a block and
// the review comments, their texts, and their way through the channels'
// send command into the agent's terminal as plain text (no control
// characters), with a failure shown unchanged and never taken as sent.

#include "diffactions/DiffActionsTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeAppCommands.h"
#include "support/FakeTerminals.h"

#include "Channels/AppCommands.h"
#include "Channels/BridgeCommands.h"
#include "DiffActions/AgentMessage.h"
#include "DiffActions/DiffComments.h"
#include "DiffActions/RedoRequest.h"
#include "DiffDoc/DiffDoc.h"

#include <QtTest>

using namespace DiffActionsTest;

namespace {

DiffLine line(DiffLine::Kind kind, const QString &text)
{
    DiffLine l;
    l.kind = kind;
    l.text = text;
    return l;
}

// src/a.html with one block of new lines 12 to 18.
DiffDoc redoDoc()
{
    QList<DiffLine> lines{line(DiffLine::Kind::hunk, QStringLiteral("@@ -12 +12,7 @@")),
                          line(DiffLine::Kind::del, QStringLiteral("old"))};
    for (int i = 0; i < 7; ++i)
        lines.append(line(DiffLine::Kind::add, QStringLiteral("new")));
    return DiffDoc(QStringLiteral("src/a.html"), lines, false, false);
}

DiffComment comment(const QString &file, std::optional<int> number, const QString &code, const QString &text)
{
    return DiffComments::make(file, number, code, text);
}

} // namespace

// Each test sends through a chain built anew by init: the fake app commands run through the
// bridge, the bridge works on the store, and the text ends up in the fake terminals, where the
// test reads it back.
class AgentMessagesTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, unlike the pointers below. failedSendKeepsComments
    // replaces submitReaches on it, and redoRequestIsSentAsText later expects a submission to
    // succeed, so init has to bring back the default behaviour.
    FakeTerminals terminals;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<BridgeCommands> bridge;
    std::unique_ptr<FakeAppCommands> appCommands;
    TaskItem task;

private Q_SLOTS:
    void initTestCase() { StepsTest::isolateProcess(); }

    // The order matters: the task must be in the store with its terminal running before anything
    // is sent, the bridge needs the store, and the fake commands need the bridge. The new task id
    // keeps the tests apart from one another.
    void init()
    {
        terminals.clear();
        store = std::make_unique<AppStore>();
        task = TaskItem();
        task.id = QUuid::createUuid();
        task.title = QStringLiteral("Tarefa");
        task.agent = AgentKind::codex;
        task.status = TaskStatus::review;
        store->setTasks({task});
        terminals.run(task.id);
        bridge = std::make_unique<BridgeCommands>(*store);
        bridge->services().reopenPauseMs = 0;
        appCommands = std::make_unique<FakeAppCommands>();
        appCommands->runThrough(*bridge);
    }

    // Takes the chain down from its outer end, the reverse of init: the fake commands were given
    // the bridge by reference, and the bridge the store, so neither may outlive what it was given.
    void cleanup()
    {
        appCommands.reset();
        bridge.reset();
        store.reset();
    }

    // Runs of blanks and line breaks in a note fold into single blanks and its ends are trimmed. A
    // note with nothing left after that is replaced by a stock request, so the message never ends
    // at the colon.
    void redoMessages_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("message");
        QTest::newRow("note") << QStringLiteral("  use   a guard\n")
                              << QStringLiteral("Refaça o trecho de src/a.html, linhas 12–18: use a guard");
        QTest::newRow("blank note") << QStringLiteral(" \n\t")
                                    << QStringLiteral("Refaça o trecho de src/a.html, linhas 12–18: tente de outro jeito.");
        QTest::newRow("note over lines") << QStringLiteral("primeiro\nsegundo\r\nterceiro")
                                         << QStringLiteral("Refaça o trecho de src/a.html, linhas 12–18: primeiro segundo terceiro");
    }

    void redoMessages()
    {
        QFETCH(QString, note);
        QFETCH(QString, message);
        QCOMPARE(RedoRequest::redoMessage(redoDoc(), 0, note), message);
    }

    // An entry reads file:line (`code`) → remark, and entries are joined by " | ". A comment
    // without a line number drops the ":line" part, and blank code drops the parentheses together
    // with the backticks.
    void reviewMessages_data()
    {
        QTest::addColumn<QList<DiffComment>>("comments");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("Comentários da revisão no Varnel (ajuste cada um): ");
        QTest::newRow("two comments")
            << QList<DiffComment>{comment(QStringLiteral("src/a.c"), 12, QStringLiteral("\tif (x)\t\treturn  y;"),
                                          QStringLiteral("use o helper")),
                                  comment(QStringLiteral("README.md"), std::nullopt, QStringLiteral("# Título"),
                                          QStringLiteral("mais curto"))}
            << head + QStringLiteral("src/a.c:12 (`if (x) return y;`) → use o helper | README.md (`# Título`) → mais curto");
        QTest::newRow("blank code")
            << QList<DiffComment>{comment(QStringLiteral("a.txt"), 3, QStringLiteral("   "), QStringLiteral("apague"))}
            << head + QStringLiteral("a.txt:3 → apague");
        QTest::newRow("remark over lines")
            << QList<DiffComment>{comment(QStringLiteral("a.txt"), 1, QString(), QStringLiteral("um\n\ndois  três"))}
            << head + QStringLiteral("a.txt:1 → um dois três");
        // The limit of 80 applies to the quoted code alone: 100 x's become 80, while all 100 y's
        // of the remark stay.
        QTest::newRow("long code is cut, the remark never")
            << QList<DiffComment>{comment(QStringLiteral("a.txt"), 1, QString(100, QLatin1Char('x')), QString(100, QLatin1Char('y')))}
            << head + QStringLiteral("a.txt:1 (`") + QString(80, QLatin1Char('x')) + QStringLiteral("`) → ")
                   + QString(100, QLatin1Char('y'));
        // The emoji takes two UTF-16 units, numbers 80 and 81 after the 79 x's. A cut at 80 units
        // would leave half a surrogate pair; here the emoji counts as the 80th character and stays
        // whole, and the rest is dropped.
        QTest::newRow("cut between characters, never inside one")
            << QList<DiffComment>{comment(QStringLiteral("a.txt"), 1, QString(79, QLatin1Char('x')) + QStringLiteral("😀éz"),
                                          QStringLiteral("ok"))}
            << head + QStringLiteral("a.txt:1 (`") + QString(79, QLatin1Char('x')) + QStringLiteral("😀`) → ok");
    }

    void reviewMessages()
    {
        QFETCH(QList<DiffComment>, comments);
        QFETCH(QString, message);
        QCOMPARE(DiffComments::reviewMessage(comments), message);
    }

    void pendingCommentsList()
    {
        // make() trims the remark, so what is stored is already "um".
        const DiffComment a = comment(QStringLiteral("a.txt"), 1, QStringLiteral("x"), QStringLiteral("  um  \n"));
        QCOMPARE(a.text, QStringLiteral("um"));
        const DiffComment b = comment(QStringLiteral("b.txt"), std::nullopt, QStringLiteral("y"), QStringLiteral("dois"));
        // Removing from a task that has no list must not create an empty entry for it.
        DiffComments::removeDiffComment(*store, a.id, task.id);
        QVERIFY(!store->live().diffComments().contains(task.id));
        DiffComments::addDiffComment(*store, a, task.id);
        DiffComments::addDiffComment(*store, b, task.id);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(DiffComments::comments(*store, task.id), (QList<DiffComment>{a, b}));
        // An unknown id removes nothing.
        DiffComments::removeDiffComment(*store, QUuid::createUuid(), task.id);
        QCOMPARE(DiffComments::comments(*store, task.id).size(), 2);
        DiffComments::removeDiffComment(*store, a.id, task.id);
        QCOMPARE(DiffComments::comments(*store, task.id), (QList<DiffComment>{b}));
        // Clearing keeps the task's key with an empty list, so contains() stays true here, unlike
        // for a task that never had a comment. Code that asks whether something is pending has to
        // look at the list, not the key.
        DiffComments::clear(*store, task.id);
        QVERIFY(store->live().diffComments().contains(task.id));
        QVERIFY(DiffComments::comments(*store, task.id).isEmpty());
        // QML reads a comment's fields; a comment without a line has none.
        QCOMPARE(QVariant::fromValue(b).value<DiffComment>(), b);
        QVERIFY(!b.lineValue().isValid());
        QCOMPARE(a.lineValue().toInt(), 1);
    }

    // The comments reach the terminal as one line of text; control
    // characters of the file's content are gone; the list empties.
    void commentsAreSentAsText()
    {
        // Only the control characters ESC, 0x03 and DEL are taken out. The printable rest of the
        // escape sequence, "[2J", stays in the message as harmless-looking text.
        const QString code = QStringLiteral("x = 1 \x1b[2J\x03; rm -rf ~\x7f");
        DiffComments::addDiffComment(*store, comment(QStringLiteral("a.sh"), 4, code, QStringLiteral("troque")), task.id);
        QVERIFY(await(DiffComments::sendDiffComments(store.get(), task.id)));
        QCOMPARE(terminals.submitted.size(), 1);
        QCOMPARE(terminals.submitted.first().first,
                 QStringLiteral("Comentários da revisão no Varnel (ajuste cada um): a.sh:4 (`x = 1 [2J; rm -rf ~`) → troque"));
        QCOMPARE(terminals.submitted.first().second, task.id);
        QVERIFY(DiffComments::comments(*store, task.id).isEmpty());
        // The pulse marks a message that went out; failedSendKeepsComments checks that a failure
        // leaves none.
        QVERIFY(store->live().orchestraPulses().contains(task.id));
        QVERIFY(!store->navigation().errorMessage());
        // Nothing pending: nothing is sent.
        QVERIFY(!await(DiffComments::sendDiffComments(store.get(), task.id)));
        QCOMPARE(terminals.submitted.size(), 1);
    }

    void failedSendKeepsComments()
    {
        // The terminal reports that the text did not arrive. The send must then return false, put
        // the reply's text into errorMessage with the first six characters of the task id, and
        // leave the comment pending for another try.
        terminals.submitReaches = [](const QString &, const QUuid &) { return false; };
        DiffComments::addDiffComment(*store, comment(QStringLiteral("a.txt"), 1, QString(), QStringLiteral("um")), task.id);
        QVERIFY(!await(DiffComments::sendDiffComments(store.get(), task.id)));
        QCOMPARE(store->navigation().errorMessage(),
                 QStringLiteral("O agente de %1 ainda não estava pronto pra ler, então a mensagem não foi digitada. "
                                "Tente de novo em instantes.")
                     .arg(task.id.toString(QUuid::WithoutBraces).left(6)));
        QCOMPARE(DiffComments::comments(*store, task.id).size(), 1);
        QVERIFY(!store->live().orchestraPulses().contains(task.id));
    }

    // A comment added while the message is on its way is not in it and
    // stays pending.
    void commentAddedMeanwhileStays()
    {
        const DiffComment later = comment(QStringLiteral("b.txt"), 2, QString(), QStringLiteral("depois"));
        // Runs in the middle of the send, after the message text was built from the pending list.
        // Success must therefore remove just the comments that were sent; clearing the whole list
        // would lose this one.
        appCommands->onRun = [this, later](QString, QJsonObject) -> QCoro::Task<CommandReply> {
            DiffComments::addDiffComment(*store, later, task.id);
            co_return CommandReply{true, QStringLiteral("Mensagem enviada.")};
        };
        DiffComments::addDiffComment(*store, comment(QStringLiteral("a.txt"), 1, QString(), QStringLiteral("um")), task.id);
        QVERIFY(await(DiffComments::sendDiffComments(store.get(), task.id)));
        QCOMPARE(DiffComments::comments(*store, task.id), QList<DiffComment>{later});
    }

    void redoRequestIsSentAsText()
    {
        // A file name can carry control characters as well, so the path is filtered like the note:
        // ESC and BEL vanish, and "]0;x" remains.
        DiffDoc doc(QStringLiteral("src/a\x1b]0;x\x07.html"), redoDoc().lines(), false, false);
        QVERIFY(await(RedoRequest::send(store.get(), task.id, doc, 0, QStringLiteral("faça\x1b[A melhor"))));
        QCOMPARE(terminals.submitted.size(), 1);
        QCOMPARE(terminals.submitted.first().first,
                 QStringLiteral("Refaça o trecho de src/a]0;x.html, linhas 12–18: faça[A melhor"));
        QVERIFY(store->live().orchestraPulses().contains(task.id));
    }

    void redoFailureShowsTheReply()
    {
        // No task has this new id, so the command itself fails, and its reply must reach
        // errorMessage.
        QVERIFY(!await(RedoRequest::send(store.get(), QUuid::createUuid(), redoDoc(), 0, QString())));
        QVERIFY(store->navigation().errorMessage());
        QVERIFY2(store->navigation().errorMessage()->startsWith(QStringLiteral("Não achei a tarefa ")), qPrintable(*store->navigation().errorMessage()));
        QVERIFY(terminals.submitted.isEmpty());
    }

    void controlCharacters()
    {
        // Line feeds survive, but tabs and carriage returns are dropped rather than turned into
        // blanks, so text that must keep its word gaps has to be folded first. U+009B is a control
        // character too, while U+200B is a format character and stays. The literal is split
        // because "d" is a hex digit and would extend the \x9b escape.
        QCOMPARE(AgentMessage::withoutControls(QStringLiteral("a\tb\r\nc\x1b\x9b" "d\u200be")), QStringLiteral("ab\ncd\u200be"));
    }
};

// No window system is needed, but await() turns the event loop, so an application object must
// exist.
QTEST_GUILESS_MAIN(AgentMessagesTest)
#include "tst_agentmessages.moc"
