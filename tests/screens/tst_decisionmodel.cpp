// The island's decision prompt and expanded card, as rules: the detail
// shown exactly (hidden characters made visible, long text cut in the
// middle with its end kept), the buttons, titles, keys and tooltips of each
// kind of decision, the confirmation after an answer, one answer per
// decision whoever answers first, and the facts, status line and crew of a
// task's card.

#include "store/StoreTestEnv.h"
#include "support/FakeDecisionOwners.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionAnswering.h"
#include "Attention/DecisionShortcuts.h"
#include "Decision/DecisionPromptModel.h"
#include "Decision/DetailText.h"
#include "Decision/ExpandedCardModel.h"

#include <QAbstractItemModelTester>
#include <QFontDatabase>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Gives an id in the upper-case, brace-less form that decisionId() is compared with below. The
// same text is what setTaskId() receives.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Fits when the text has at most `n` graphemes.
std::function<bool(const QString &)> atMost(qsizetype n)
{
    // `n` is captured by value, so the returned predicate stays valid after atMost() has returned.
    return [n](const QString &text) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype count = 0;
        // toNextBoundary() starts from position 0 and gives -1 past the end, so each successful
        // call closes one grapheme. An "e" with a combining accent is two QChars but counts 1; an
        // empty text counts 0.
        while (finder.toNextBoundary() != -1)
            ++count;
        return count <= n;
    };
}

} // namespace

// Runs the prompt and card models against a real AppStore, with fakes at the two places an answer
// can end: `terminals` for key presses and `owners` for approvals. The models are built without a
// store argument, so init() installs the store as the shared one first. Qt Test calls init() and
// cleanup() around each data row too, so rows start from the same state: one waiting task with a
// live terminal and no decisions.
class DecisionModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Records what is typed into the agents. A task counts as reachable after run() with its id;
    // after clear() an answer by key fails with the closed-terminal message.
    FakeTerminals terminals;
    FakeDecisionOwners owners;
    TaskItem task;
    // The (approve, always) flags of the approvals that reached the hook set in init(), in order
    // of arrival.
    QList<std::pair<bool, bool>> approvals;
    // A fixed UTC instant, so durations and clock texts do not depend on the machine's time or
    // zone.
    QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0), Qt::UTC);

    // Turns seconds after t0 into a moment, keeping fractions down to the millisecond: at(3725) is
    // 10:02:05.
    QDateTime at(double s) const { return t0.addMSecs(qint64(s * 1000)); }

    // Puts a pending decision at the end of the store's list and returns a copy of it. The place
    // matters: the prompt shows the first one pending, so whatever is raised first stays on screen
    // and later ones wait behind it.
    Decision raise(Decision::Kind kind, const QUuid &taskID = {})
    {
        // A null id, the default, stands for the test's own task.
        Decision d = Decision::make(taskID.isNull() ? task.id : taskID, QStringLiteral("Rodar o comando?"), kind, t0);
        store->live().setDecisions(store->live().decisions() + QList<Decision>{d});
        return d;
    }

    // Joins the typed texts in order. One allowed permission gives exactly "\r", and a second
    // answer slipping through would give "\r\r", so a plain comparison also proves the count.
    QByteArray typed() const
    {
        QByteArray all;
        for (const auto &entry : terminals.typed)
            all += entry.first.toUtf8();
        return all;
    }

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    // The store must exist and be shared before a test builds a model, and the task must be in it
    // before its terminal is set running.
    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        task = makeTask(QUuid::createUuid(), QStringLiteral("login"), TaskStatus::waiting);
        store->setTasks({task});
        terminals.clear();
        // Without a running terminal the answers given by key press would fail instead of being
        // typed.
        terminals.run(task.id);
        approvals.clear();
        // The last answer by key is kept outside the store, so a new store does not clear it. Keys
        // start again at second 1 in each row, and an answer left from an earlier row would mix
        // with them.
        DecisionShortcuts::lastAnswer().reset();
        // Plays the owner of an approval: notes the flags, then takes the decision out of the list
        // by id, as an answered decision must leave it. The hook reaches the store through `this`,
        // which is why cleanup() drops it before the store goes.
        owners.onApproval = [this](const Decision &d, bool approve, bool always) {
            approvals.append({approve, always});
            QList<Decision> kept = store->live().decisions();
            kept.removeIf([&](const Decision &x) { return x.id == d.id; });
            store->live().setDecisions(kept);
        };
    }

    void cleanup()
    {
        // Order matters: first the hooks that use the store, then the shared pointer, and the
        // store itself last, so nothing is left pointing at a destroyed store.
        owners.clear();
        AppStore::setShared(nullptr);
        store.reset();
    }

    // ---- The detail ----

    void visibleSigns_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain command") << "npm test" << "npm test";
        QTest::newRow("accents") << "cp relatório.md 'ação/'" << "cp relatório.md 'ação/'";
        QTest::newRow("emoji") << "echo 🚀 > log" << "echo 🚀 > log";
        // The two emoji are held together by a zero-width joiner. It is left alone here because it
        // forms one picture; between plain letters, in a row further down, the same character is
        // spelled out.
        QTest::newRow("emoji sequence kept whole") << "echo 👩‍💻" << "echo 👩‍💻";
        QTest::newRow("newline shown, not run") << "ls\nrm -rf ~" << "ls<LF>rm -rf ~";
        QTest::newRow("carriage return and tab") << "a\r\tb" << "a<CR><TAB>b";
        // Just the ESC character is replaced. The rest of the sequence is ordinary text and stays
        // readable.
        QTest::newRow("escape sequence") << "echo \x1b[2Jok" << "echo <ESC>[2Jok";
        QTest::newRow("delete") << QString("x\x7fy") << "x<DEL>y";
        // The literal is in two pieces because a hex escape swallows every hex digit after it:
        // written together, "\x01b" would be a single character.
        QTest::newRow("other C0 control") << QString("a\x01" "b") << "a<U+0001>b";
        QTest::newRow("right-to-left override")
            << QString::fromUtf8("ls \u202Etxt.hs") << "ls <U+202E>txt.hs";
        QTest::newRow("zero-width space") << QString::fromUtf8("rm -rf /ho\u200Bme") << "rm -rf /ho<U+200B>me";
        QTest::newRow("joiner between letters") << QString::fromUtf8("a\u200Db") << "a<U+200D>b";
        // Built from a QChar because a lone 0x9B byte in a narrow literal is not valid UTF-8.
        QTest::newRow("C1 control") << (QStringLiteral("a") + QChar(0x9B) + QStringLiteral("b")) << "a<U+009B>b";
        QTest::newRow("line separator") << QString::fromUtf8("a\u2028b") << "a<U+2028>b";
    }
    void visibleSigns()
    {
        QFETCH(QString, raw);
        QTEST(DetailText::visible(raw), "shown");
    }

    void middleCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "git push" << 8 << "git push";
        // The ellipsis counts toward the room: 10 graphemes of head, 1 for "…" and 10 of tail make
        // 21.
        QTest::newRow("long command keeps both ends")
            << "rm -rf /home/ana/projetos/loja/build && echo fim" << 21 << "rm -rf /ho…& echo fim";
        // Room 6 leaves 5 beside the ellipsis, split 2 and 3. The end gets the larger share, since
        // that is where a command may hide its effect.
        QTest::newRow("the end gets the odd one") << "abcdefghij" << 6 << "ab…hij";
        QTest::newRow("accents stay whole") << "ação-ação-ação-ação" << 8 << "açã…ação";
        // Room 3 leaves one grapheme on each side. Cutting by QChar instead could part a letter
        // from its accent.
        QTest::newRow("combining accents stay whole")
            << QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301") << 3 << QString::fromUtf8("e\u0301…e\u0301");
        QTest::newRow("emoji stay whole") << "🚀🚀🚀🚀🚀🚀🚀🚀🚀x" << 5 << "🚀🚀…🚀x";
        // The ellipsis is returned even though it does not satisfy the predicate, so a caller must
        // not assume that the result fits when there is no room at all.
        QTest::newRow("no room") << "abc" << 0 << "…";
    }
    void middleCut()
    {
        QFETCH(QString, text);
        QFETCH(int, room);
        // elideMiddle() takes the fitting rule as a function, so the cut is tested here by
        // counting graphemes, without any font.
        QTEST(DetailText::elideMiddle(text, atMost(room)), "shown");
    }

    // With a real font: the cut text takes at most four lines of the box
    // and still ends exactly like the command.
    void fittedToTheBox_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("long command")
            << QString("curl -fsSL https://exemplo.com.br/instalar.sh -o /tmp/i.sh && ").repeated(8)
                   + "sh /tmp/i.sh --apagar-tudo";
        QTest::newRow("long path with accents")
            << QString("/home/joão/Documentos/relatórios/").repeated(12) + "configuração.json";
        QTest::newRow("emoji and newlines") << QString("echo 🚀\n").repeated(40) + "rm fim.txt";
    }
    void fittedToTheBox()
    {
        QFETCH(QString, raw);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // A size in pixels keeps the text's width independent of the screen's resolution setting.
        font.setPixelSize(12);
        const qreal width = 380;
        const QString shown = DetailText::fitted(raw, font, width, 4);
        QVERIFY(shown.contains(QStringLiteral("…")));
        QVERIFY(DetailText::fitsLines(shown, font, width, 4));
        const QString visible = DetailText::visible(raw);
        // Proves the cut was needed: the whole text, with its signs already visible, does not fit
        // the same box.
        QVERIFY(!DetailText::fitsLines(visible, font, width, 4));
        // None of the raw texts has an ellipsis of its own, so the first one found marks the cut.
        // Both halves are compared with the visible form, not the raw one, because a newline has
        // become "<LF>" by then.
        const QString tail = shown.mid(shown.indexOf(QStringLiteral("…")) + 1);
        const QString head = shown.left(shown.indexOf(QStringLiteral("…")));
        QVERIFY(visible.endsWith(tail));
        QVERIFY(visible.startsWith(head));
        // An empty tail would pass endsWith(), so a minimum length is asked for as well.
        QVERIFY(tail.size() >= 10);
        // A real newline would add lines to the box; the third row has 40 of them.
        QVERIFY(!shown.contains(QLatin1Char('\n')));
    }

    // ---- The prompt ----

    void buttonsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withAlways");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("trustTitle");
        QTest::addColumn<bool>("strong");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("allow");
        QTest::addColumn<QString>("deny");
        QTest::addColumn<QString>("allowTip");
        QTest::addColumn<QString>("denyTip");
        QTest::addColumn<QString>("alwaysTip");
        // Two families of tooltip: permission, trust and budget are answered with Enter or Esc in
        // the agent's terminal, while approval and browse describe a direct yes or no. The keys
        // named are the same in both.
        const QString enter = "Aperta Enter no terminal do agente (Ctrl+Shift+Y)";
        const QString esc = "Aperta Esc no terminal do agente (Ctrl+Shift+Alt+N)";
        const QString once = "Libera só desta vez (Ctrl+Shift+Y)";
        const QString no = "O agente recebe um \"não\" e segue (Ctrl+Shift+Alt+N)";
        const QString site = "Libera esse site pra essa tarefa (Ctrl+Shift+Alt+Y)";
        const QString again = "Permite e não pergunta de novo por isso nesta tarefa (Ctrl+Shift+Alt+Y)";
        QTest::newRow("permission") << int(Decision::Kind::permission) << false << "hand.raised.fill" << false
                                    << false << false << "Permitir" << "Negar" << enter << esc << again;
        QTest::newRow("approval") << int(Decision::Kind::approval) << false << "hand.raised.fill" << false << true
                                  << false << "Permitir" << "Negar" << once << no << again;
        // Differs from the row above just by `always` being filled, which is enough to bring up
        // the third button.
        QTest::newRow("approval with always") << int(Decision::Kind::approval) << true << "hand.raised.fill" << false
                                              << true << true << "Permitir" << "Negar" << once << no << again;
        QTest::newRow("trust") << int(Decision::Kind::trust) << false << "folder.badge.questionmark" << true << false
                               << false << "Confiar" << "Não" << enter << esc << again;
        // A browse decision offers the third button without `always` being filled, and with its
        // own tooltip about the site. The other kinds give the general tooltip even where the
        // button is hidden.
        QTest::newRow("browse") << int(Decision::Kind::browse) << false << "globe" << false << true << true
                                << "Permitir" << "Negar" << once << no << site;
        QTest::newRow("budget") << int(Decision::Kind::budget) << false << "gauge.with.dots.needle.67percent"
                                << false << false << false << "Continuar" << "Parar" << enter << esc << again;
    }
    void buttonsByKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, withAlways);
        // The kind travels through the data table as an int and is turned back into the enum here.
        Decision d = Decision::make(task.id, QStringLiteral("x"), Decision::Kind(kind), t0);
        if (withAlways)
            d.always = QByteArray("[]");
        store->live().setDecisions({d});
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        QVERIFY(model.shown());
        QTEST(model.symbol(), "symbol");
        QTEST(model.trustTitleShown(), "trustTitle");
        QTEST(model.questionStrong(), "strong");
        QTEST(model.alwaysShown(), "always");
        QTEST(model.allowTitle(), "allow");
        QTEST(model.denyTitle(), "deny");
        QTEST(model.allowTooltip(), "allowTip");
        QTEST(model.denyTooltip(), "denyTip");
        QTEST(model.alwaysTooltip(), "alwaysTip");
        // The caps the buttons draw are the keys that answer.
        QCOMPARE(model.allowKeys(), DecisionKeys::shortcutText(DecisionKey::allow));
        QCOMPARE(model.denyKeys(), DecisionKeys::shortcutText(DecisionKey::deny));
    }

    void question_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The known English opening is replaced and what follows it, here "Bash", is kept. The
        // match is exact: a lower-case "c", or nothing after "use", leaves the text as it came.
        QTest::newRow("claude's permission") << "Claude needs your permission to use Bash" << "Quer usar Bash";
        QTest::newRow("lower case c") << "claude needs your permission to use Bash"
                                      << "claude needs your permission to use Bash";
        QTest::newRow("no trailing blank") << "Claude needs your permission to use" << "Claude needs your permission to use";
        QTest::newRow("other") << "Rodar npm test?" << "Rodar npm test?";
    }
    void question()
    {
        QFETCH(QString, text);
        QTEST(DecisionPromptModel::questionText(text), "shown");
    }

    // The decision on screen: the first pending, or the answer being
    // confirmed once its decision left the list; the pill counts the others.
    void onScreenAndCount()
    {
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        QVERIFY(!model.shown());
        const Decision first = raise(Decision::Kind::permission);
        QVERIFY(model.shown());
        QCOMPARE(model.more(), 0);
        raise(Decision::Kind::permission);
        raise(Decision::Kind::budget);
        // Three are pending and one of them is on screen, so 3 - 1 = 2.
        QCOMPARE(model.more(), 2);
        QCOMPARE(model.decisionId(), idText(first.id));

        QVERIFY(model.answer(QStringLiteral("allow")));
        QVERIFY(model.answered());
        QCOMPARE(model.decisionId(), idText(first.id));
        QCOMPARE(model.more(), 2); // every decision still in the list
        // An empty QVariant ends the confirmation. The next pending decision takes the screen, and
        // of the two in the list one is now shown, so the count falls to 1.
        store->live().setAnswered(QVariant());
        QVERIFY(!model.answered());
        QVERIFY(model.decisionId() != idText(first.id));
        QCOMPARE(model.more(), 1);

        // Another task's decision, or a plan, is not this prompt's.
        store->live().setDecisions({});
        const TaskItem other = makeTask(task.projectID, QStringLiteral("outra"));
        store->editTasks([&](QList<TaskItem> &ts) { ts.append(other); });
        raise(Decision::Kind::permission, other.id);
        QVERIFY(!model.shown());
        Decision plan = Decision::make(task.id, QStringLiteral("plano"), Decision::Kind::approval, t0);
        // A filled `plan` is what keeps this decision out of the prompt; its task and kind alone
        // would let it in.
        plan.plan = QStringLiteral("1. fazer");
        store->live().setDecisions({plan});
        QVERIFY(!model.shown());
    }

    void confirmation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("allowDone");
        QTest::addColumn<bool>("denyDone");
        // While an answer is confirmed the chosen button stays at 1.0 and the others fade to 0.35.
        // Before that they are at 1.0.
        QTest::addColumn<double>("alwaysOpacity");
        QTest::addColumn<double>("allowOpacity");
        QTest::addColumn<double>("denyOpacity");
        QTest::addColumn<QString>("allowLabel");
        QTest::addColumn<QString>("denyLabel");
        QTest::newRow("allow") << int(Decision::Kind::permission) << "allow" << true << false << 0.35 << 1.0 << 0.35
                               << "Permitido" << "Negar";
        QTest::newRow("deny") << int(Decision::Kind::permission) << "deny" << false << true << 0.35 << 0.35 << 1.0
                              << "Permitir" << "Negado";
        // "always" is confirmed on the allow button: that one turns to "Permitido", and the always
        // button fades like the refused one.
        QTest::newRow("always") << int(Decision::Kind::browse) << "always" << true << false << 0.35 << 1.0 << 0.35
                                << "Permitido" << "Negar";
        // "Não" has no separate done form, so the label stays the same after the answer.
        QTest::newRow("trust, no") << int(Decision::Kind::trust) << "deny" << false << true << 0.35 << 0.35 << 1.0
                                   << "Confiar" << "Não";
        QTest::newRow("budget, stop") << int(Decision::Kind::budget) << "deny" << false << true << 0.35 << 0.35 << 1.0
                                      << "Continuar" << "Parado";
    }
    void confirmation()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        raise(Decision::Kind(kind));
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        QCOMPARE(model.alwaysOpacity(), 1.0);
        QVERIFY(!model.allowDone() && !model.denyDone());
        QVERIFY(model.answer(key));
        QVERIFY(model.answered());
        QTEST(model.allowDone(), "allowDone");
        QTEST(model.denyDone(), "denyDone");
        QTEST(model.alwaysOpacity(), "alwaysOpacity");
        QTEST(model.allowOpacity(), "allowOpacity");
        QTEST(model.denyOpacity(), "denyOpacity");
        // The done title goes just to the button that was chosen; the other keeps its usual label.
        const QString allowLabel = model.allowDone() ? model.doneTitle(model.allowTitle()) : model.allowTitle();
        const QString denyLabel = model.denyDone() ? model.doneTitle(model.denyTitle()) : model.denyTitle();
        QTEST(allowLabel, "allowLabel");
        QTEST(denyLabel, "denyLabel");
        // Frozen: no button answers and "Abrir" opens nothing.
        QVERIFY(!model.answer(QStringLiteral("allow")));
        model.openTask();
        QVERIFY(!store->navigation().selectedTaskID());
    }

    // However the answers race, one reaches the agent per decision.
    void answeredOnce_data()
    {
        // A race is a list of words run in order: "click" answers through the prompt, "key"
        // through the shortcut, and "elsewhere" by the decision's id.
        QTest::addColumn<QString>("race");
        QTest::newRow("click, then key") << "click key";
        QTest::newRow("key, then click") << "key click";
        QTest::newRow("two keys") << "key key";
        QTest::newRow("two clicks") << "click click";
        QTest::newRow("answered elsewhere, then click and key") << "elsewhere click key";
        QTest::newRow("click, then a notification") << "click elsewhere";
    }
    void answeredOnce()
    {
        QFETCH(QString, race);
        // Two decisions are pending on purpose. If a second answer in the race were not stopped it
        // would fall on the one behind, giving "\r\r" typed and an empty list.
        const Decision first = raise(Decision::Kind::permission);
        raise(Decision::Kind::permission); // waits behind, not on screen
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        double second = 1;
        for (const QString &step : race.split(QLatin1Char(' '))) {
            if (step == u"click") {
                model.answer(QStringLiteral("allow"));
            } else if (step == u"key") {
                DecisionShortcuts::handle(*store, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, false,
                                          at(second));
                // Key presses are one second apart in the time handed to the shortcut, so "key
                // key" arrives at seconds 1 and 2.
                second += 1;
            } else {
                // A notification's button or the phone: by id, while pending.
                for (const Decision &d : store->live().decisions()) {
                    if (d.id == first.id)
                        DecisionAnswering::answer(*store, d, true, false);
                }
            }
        }
        QCOMPARE(typed(), QByteArray("\r"));
        QCOMPARE(store->live().decisions().size(), 1);
        // Holds also when the click was not the first to answer: the confirmation is kept in the
        // store, so the prompt shows it whoever answered.
        QVERIFY(model.answered());
        QCOMPARE(model.decisionId(), idText(first.id));
    }

    // A key that could not reach the agent leaves the prompt active.
    void failedAnswerStaysActive()
    {
        raise(Decision::Kind::permission);
        // Undoes the run() made in init(), so the task has no live terminal.
        terminals.clear();
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        // True means the prompt took the answer, not that the agent got it. The failure shows in
        // the store's error message and in answered() staying false.
        QVERIFY(model.answer(QStringLiteral("allow")));
        QCOMPARE(store->navigation().errorMessage().value_or(QString()), DecisionAnswering::closedTerminalMessage());
        QVERIFY(!model.answered());
        terminals.run(task.id);
        QVERIFY(model.answer(QStringLiteral("allow")));
        QVERIFY(model.answered());
        // One "\r" in all: the failed attempt typed nothing.
        QCOMPARE(typed(), QByteArray("\r"));
    }

    void alwaysOnlyWhereOffered()
    {
        raise(Decision::Kind::permission);
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        // answer() returns false, and changes nothing, for a button this decision does not offer
        // and for a key it does not know.
        QVERIFY(!model.answer(QStringLiteral("always")));
        QVERIFY(!model.answer(QStringLiteral("bogus")));
        QCOMPARE(store->live().decisions().size(), 1);
        const Decision approval = raise(Decision::Kind::approval);
        // raise() put the approval behind the permission; this leaves it alone in the list, so it
        // becomes the one on screen.
        store->live().setDecisions({approval});
        QVERIFY(!model.answer(QStringLiteral("always")));
        // The same model accepts "always" right after the edit, so what is offered is read from
        // the store's current decision, not from a copy taken earlier.
        store->live().editDecisions([](QList<Decision> &ds) { ds.first().always = QByteArray("[]"); });
        QVERIFY(model.answer(QStringLiteral("always")));
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(approvals, (QList<std::pair<bool, bool>>{{true, true}}));
    }

    void headerAndOpen()
    {
        const Decision d = raise(Decision::Kind::permission);
        DecisionPromptModel model;
        model.setTaskId(idText(task.id));
        QVERIFY(model.taskFound());
        QCOMPARE(model.taskTitle(), QStringLiteral("login"));
        QVERIFY(model.openShown());
        model.openTask();
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
        // Opening is not offered for the task that is already selected.
        QVERIFY(!model.openShown());
        store->update(task.id, [](TaskItem &t) { t.maestroFlag = true; });
        QVERIFY(model.maestro());
        // The task went away: the prompt stays, without it.
        store->setTasks({});
        QVERIFY(model.shown());
        QVERIFY(!model.taskFound());
        QCOMPARE(model.decisionId(), idText(d.id));
    }

    // ---- The expanded card ----

    void cardFacts_data()
    {
        // `setup` is a set of words that cardFacts() turns into changes to the task; an empty one
        // leaves it idle, with no steps.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("linesText");
        QTest::addColumn<bool>("tokens");
        QTest::addColumn<QString>("tokensText");
        QTest::addColumn<QString>("line");
        QTest::newRow("no steps") << "" << "nenhum passo ainda" << false << "+0 −0" << false << "" << "Esperando seu pedido";
        // The two turns add up: 100 + 20 = 120 lines in, 5 + 3 = 8 out.
        QTest::newRow("two steps, tokens") << "steps tokens" << "passo 2" << true << "+120 −8" << true
                                           << "12 mil tokens" << "Parado · 2 passos";
        // Both turns came with the fork, whose count is 2. They still number the step, but their
        // lines are not this task's work, so the chip stays hidden at zero.
        QTest::newRow("fork without own steps") << "fork" << "passo 2" << false << "+0 −0" << false << ""
                                                << "Parado · 2 passos";
        // The chip counts finished steps, 2, while the status line names the one under way, 2 + 1
        // = 3.
        QTest::newRow("running, no activity") << "steps running" << "passo 2" << true << "+120 −8" << false << ""
                                              << "Trabalhando · passo 3";
        // A known activity takes the place of the "Trabalhando" text.
        QTest::newRow("running with activity") << "running activity" << "nenhum passo ainda" << false << "+0 −0"
                                               << false << "" << "Lendo arquivos";
        QTest::newRow("review") << "steps review" << "passo 2" << true << "+120 −8" << false << ""
                                << "Pronto pra revisar · +120 −8";
        QTest::newRow("waiting") << "waiting" << "nenhum passo ainda" << false << "+0 −0" << false << ""
                                 << "Precisa da sua permissão";
    }
    void cardFacts()
    {
        QFETCH(QString, setup);
        const QStringList s = setup.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        store->update(task.id, [&](TaskItem &t) {
            // Idle is the base state, replacing the waiting one from init(). The words tested
            // further down may override it, so this has to come first.
            t.status = TaskStatus::idle;
            if (s.contains(u"steps"_s) || s.contains(u"fork"_s))
                t.turns = {makeTurn(1, 100, 5), makeTurn(2, 20, 3)};
            if (s.contains(u"fork"_s))
                t.forkedFrom = ForkInfo{QUuid::createUuid(), 2};
            if (s.contains(u"tokens"_s))
                t.tokens = 12000;
            if (s.contains(u"running"_s))
                t.status = TaskStatus::running;
            if (s.contains(u"review"_s))
                t.status = TaskStatus::review;
            if (s.contains(u"waiting"_s))
                t.status = TaskStatus::waiting;
        });
        if (s.contains(u"activity"_s))
            store->live().setActivity({{task.id, QStringLiteral("Lendo arquivos")}});
        ExpandedCardModel model;
        model.setTaskId(idText(task.id));
        QTEST(model.stepChip(), "step");
        QTEST(model.linesShown(), "lines");
        QTEST(model.linesChip(), "linesText");
        QTEST(model.tokensShown(), "tokens");
        QTEST(model.tokensChip(), "tokensText");
        QTEST(model.statusLine(), "line");
        QCOMPARE(model.branchChip(), QStringLiteral("varnel/login"));
    }

    void cardActivityAndOpen()
    {
        store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        ExpandedCardModel model;
        model.setTaskId(idText(task.id));
        store->live().setRunningSince({});
        QVERIFY(!model.activityShown()); // running, but no stretch recorded
        store->live().setRunningSince({{task.id, t0}});
        QVERIFY(model.activityShown());
        // The stretch began at t0, so the clock reads 3725 s = 1 h, 2 min and 5 s. Hours appear
        // once there is one; below that the form is two-digit minutes and seconds.
        store->clock = [this] { return at(3725); };
        QCOMPARE(model.clockNow(), QStringLiteral("1:02:05"));
        QCOMPARE(ExpandedCardModel::clock(65), QStringLiteral("01:05"));
        // A start later than now, as after a clock change, reads as zero instead of a negative
        // time.
        QCOMPARE(ExpandedCardModel::clock(-3), QStringLiteral("00:00"));
        QVERIFY(model.openShown());
        store->navigation().setSelectedTaskID(task.id);
        QVERIFY(!model.openShown());
        store->update(task.id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        // The stretch is still recorded, but the task no longer runs: the activity needs both.
        QVERIFY(!model.activityShown());
    }

    void crewFollowsTheStore()
    {
        store->update(task.id, [](TaskItem &t) { t.maestroFlag = true; t.status = TaskStatus::idle; });
        ExpandedCardModel model;
        // Attached before the task is set, so it watches the crew from its first fill and turns
        // any broken model rule into a test failure.
        QAbstractItemModelTester tester(model.crew(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTaskId(idText(task.id));
        QCOMPARE(model.crewCount(), 0);
        QCOMPARE(model.statusLine(), QStringLiteral("Pronto pro seu pedido"));

        TaskItem a = makeTask(task.projectID, QStringLiteral("api"), TaskStatus::running);
        TaskItem b = makeTask(task.projectID, QStringLiteral("docs"), TaskStatus::review);
        TaskItem gone = makeTask(task.projectID, QStringLiteral("velha"), TaskStatus::idle);
        // The loop goes over pointers so that the parent is set on the tasks themselves, not on
        // copies.
        for (TaskItem *t : {&a, &b, &gone})
            t->parentID = task.id;
        gone.archived = true;
        store->editTasks([&](QList<TaskItem> &ts) { ts << a << b << gone; });
        // Three children were added, but the archived one is left out. The others keep the store's
        // order: "api" at row 0, "docs" at row 1.
        QCOMPARE(model.crewCount(), 2);
        CrewListModel *crew = model.crew();
        QCOMPARE(crew->data(crew->index(0, 0), CrewListModel::TitleRole).toString(), QStringLiteral("api"));
        QCOMPARE(crew->data(crew->index(1, 0), CrewListModel::TooltipRole).toString(),
                 store->agentName(b) + QStringLiteral(" · Pronto pra revisar"));
        QCOMPARE(model.statusLine(), QStringLiteral("1 agente trabalhando"));

        QSignalSpy changed(crew, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(crew, &QAbstractItemModel::modelReset);
        store->update(b.id, [](TaskItem &t) { t.status = TaskStatus::running; });
        // A change inside one member must arrive as a single dataChanged. A reset would make a
        // view rebuild all its rows.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.statusLine(), QStringLiteral("2 agentes trabalhando"));

        // A member archived leaves the crew.
        store->archive(a.id);
        QCOMPARE(model.crewCount(), 1);
        QCOMPARE(crew->data(crew->index(0, 0), CrewListModel::TitleRole).toString(), QStringLiteral("docs"));
    }
};

// The macro supplies main() with the application object that the font test needs. The class
// carries Q_OBJECT inside a .cpp, so moc's output is included after it.
QTEST_MAIN(DecisionModelTest)
#include "tst_decisionmodel.moc"
