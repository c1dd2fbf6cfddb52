// The island with a plan waiting for approval, on screen over a real store
// and real approval channels: the plan arrives as an agent's request file,
// and each way out (approve, ask for changes, cancel, open) is clicked and
// typed through, down to the answer file the agent's hook reads.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/FakeTerminals.h"
#include "support/ItemTree.h"
#include "support/RollingGlyphs.h"
#include "support/ScreenTest.h"

#include "Channels/AgentChannels.h"
#include "Design/Motion.h"
#include "Island/IslandSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Mixes a heading, nested lists, a link, a code block and a raw image tag. Its length matters too:
// approve() expects a box of 294, which is 15 rows × 18 + 24 of padding, so adding or removing a
// line here changes that height.
const QString kPlan = u"## Plano\n\n"
                      "Vou corrigir o redirecionamento depois do login sem mexer no banco.\n\n"
                      "1. Ler `src/auth/login.ts` e o **teste** que falha\n"
                      "2. Guardar a rota pedida antes do login\n"
                      "   - usar `returnTo` na sessão\n"
                      "   - aceitar só caminhos internos, [nunca endereços de fora](https://exemplo.com)\n"
                      "3. Voltar pra rota guardada depois do login\n\n"
                      "```ts\n"
                      "if (!returnTo.startsWith(\"/\")) returnTo = \"/\";\n"
                      "```\n"
                      "<img src=\"https://exemplo.com/x.png\"> fica como texto"_s;

} // namespace

// Each case plays both sides of the approval. agentSendsPlan() writes a request file and polls the
// store, the channels turn it into a decision, and the island shows that decision as a card. A
// click or key on the card then leads to an answer file, which answerTo() reads back as the
// agent's hook would.
class PlanReviewScreenTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<AppStore> store;
    // Built on a reference to the store, so it must go before the store does: cleanup() resets it
    // first, and the order of these two members gives the same result on destruction.
    std::unique_ptr<AgentChannels> channels;
    FakeTerminals terminals;
    TaskItem task;
    // Number of the last request written in this case. It is raised before writing, so the first
    // plan is request 1 and its answer is answerTo(1).
    int requests = 0;

    QString approvals() const { return dir.filePath(u"approvals"_s); }
    // The stem shared by a request and its answer: the task id in capitals without braces, then
    // ".100." and the number. Request 2 is "<ID>.100.2.req", and its answer is expected at
    // "<ID>.100.2.res".
    QString requestPath(int n) const
    {
        return approvals() + u"/"_s + task.id.toString(QUuid::WithoutBraces).toUpper() + u".100."_s
            + QString::number(n);
    }

    // The agent asks to leave plan mode: its hook writes the request file.
    void agentSendsPlan(const QString &plan)
    {
        ++requests;
        QFile file(requestPath(requests) + u".req"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{u"tool_name"_s, u"ExitPlanMode"_s},
                                             {u"tool_input"_s, QJsonObject{{u"plan"_s, plan}}}})
                       .toJson(QJsonDocument::Compact));
        // Closed before the poll, so that the whole JSON is on disk when the store looks for it.
        file.close();
        // Polled by hand instead of waiting for a timer, so the decision is already there when
        // this returns; approve() counts it on the next line.
        store->pollBridge();
    }

    // Gives an empty object when there is no answer file or when a level of the JSON is missing. A
    // comparison with "allow" or "deny" then fails with a readable message.
    QJsonObject answerTo(int n) const
    {
        QFile file(requestPath(n) + u".res"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())
            .object()[u"hookSpecificOutput"_s]
            .toObject()[u"decision"_s]
            .toObject();
    }

    // Like the other helpers that return bool, it leaves the QVERIFY to the test: a QVERIFY that
    // fails inside a helper leaves the helper but lets the test run on.
    [[nodiscard]] bool show(ScreenTest &screen)
    {
        // The island draws no background of its own: the panel behind it does.
        return screen.loadText(R"(
            import QtQuick
            import Varnel.Design
            import Varnel.Screens
            Rectangle {
                color: Theme.panel
                Island { anchors.top: parent.top; anchors.topMargin: 8; anchors.horizontalCenter: parent.horizontalCenter }
            })", {640, 520});
    }

    [[nodiscard]] bool planShown(ScreenTest &screen)
    {
        return screen.waitUntil([&] {
            // Looked up again at each try, since the card may not exist yet when the wait begins.
            auto *card = screen.window()->findChild<QQuickItem *>(u"planDecision"_s);
            return card && card->isVisible();
        }, u"the plan card"_s);
    }

    // The request field has slid all the way in.
    [[nodiscard]] bool fieldOpen(ScreenTest &screen)
    {
        return screen.waitUntil([&] {
            QQuickItem *slot = nullptr;
            QQuickItem *box = nullptr;
            // The tree is walked afresh at each try, because the field's parts come and go with it
            // and a pointer kept from an earlier try could be stale.
            for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
                if (item->objectName() == u"feedbackSlot"_s)
                    slot = item;
                else if (item->objectName() == u"feedbackBox"_s)
                    box = item;
            }
            // All parts of the movement must be over: the slot as tall as the box, the box fully
            // opaque, and its top at the top of the slot. The height above zero rules out a slot
            // and a box that are equal because neither has been laid out yet.
            return slot && box && box->height() > 0 && slot->height() == box->height() && box->opacity() == 1.0
                && box->mapToItem(slot, QPointF(0, 0)).y() == 0.0;
        }, u"the request field open"_s);
    }

    // The request field is gone from the card.
    [[nodiscard]] bool fieldGone(ScreenTest &screen)
    {
        // A hidden field still counts as there; it has to be out of the item tree. This also holds
        // at once for a card whose field was never opened.
        return screen.waitUntil([&] {
            for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem())) {
                if (item->objectName() == u"feedbackField"_s)
                    return false;
            }
            return true;
        }, u"the request field gone"_s);
    }

    QString textOf(ScreenTest &screen, const QString &name)
    {
        // A missing item and an item without text both give an empty string, so an empty result
        // doesn't show that the item exists.
        QQuickItem *item = screen.item(name);
        return item ? item->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        // Set before init() creates the first store, so that the app's own files stay inside the
        // temporary folder.
        qputenv("VARNEL_HOME", dir.path().toUtf8());
        Motion::instance()->setReduceMotion(true); // still pictures
    }

    void init()
    {
        resetCase();
        IslandSettings::instance()->reload();
        // The folder lives as long as the test object while the request numbers start over in each
        // case, so requests and answers left by the previous case have to go first.
        QDir(approvals()).removeRecursively();
        QDir().mkpath(approvals());
        requests = 0;
        store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        const Project project = makeProject(u"loja"_s);
        store->catalog().setProjects({project});
        task = makeTask(project.id, u"Corrigir o login"_s, TaskStatus::running);
        // The flag the two answers treat differently: approving the plan clears it, asking for
        // changes keeps it.
        task.planFirst = true;
        store->setTasks({task});
        terminals.clear();
        terminals.run(task.id);
        // Watches the same folder agentSendsPlan() writes to.
        channels = std::make_unique<AgentChannels>(*store, dir.filePath(u"rpc"_s), approvals());
        channels->install();
    }

    void cleanup()
    {
        // The channels refer to the store, so they go first; the shared pointer is cleared before
        // the store itself is destroyed.
        channels.reset();
        AppStore::setShared(nullptr);
        store.reset();
    }

    void approve()
    {
        // Local to the test, so the island is torn down before cleanup() takes the store away from
        // under it.
        ScreenTest screen;
        QVERIFY(show(screen));
        agentSendsPlan(kPlan);
        QCOMPARE(store->live().decisions().size(), 1);
        QVERIFY(planShown(screen));
        QCOMPARE(textOf(screen, u"planTitle"_s), u"Plano pronto pra revisar"_s);
        QCOMPARE(textOf(screen, u"planSubtitle"_s), u"Claude Code · Corrigir o login"_s);
        // Offered because the task isn't the selected one; openTheTask() checks that it hides once
        // it is.
        QVERIFY(screen.item(u"planOpen"_s));
        // 14 lines, one of them longer than a row: 15 rows of 18 and the padding.
        QCOMPARE(screen.item(u"planBox"_s)->height(), 294.0);
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"planreview"_s, u"waiting"_s));

        QVERIFY(screen.click(u"planApprove"_s));
        // Read straight after the click, without a wait: the answer file is written while the
        // click is handled.
        QCOMPARE(answerTo(1)[u"behavior"_s].toString(), u"allow"_s);
        QVERIFY(store->live().decisions().isEmpty());
        // planFirst is an optional, so this asks for it to be empty, which a stored false would
        // not satisfy.
        QVERIFY(!store->task(task.id)->planFirst);
        QVERIFY(screen.waitUntil([&] {
            // The card may be destroyed or merely hidden; either counts as gone.
            auto *card = screen.window()->findChild<QQuickItem *>(u"planDecision"_s);
            return !card || !card->isVisible();
        }, u"the plan card gone"_s));
    }

    void askForChanges()
    {
        ScreenTest screen;
        QVERIFY(show(screen));
        // Two other questions wait behind the plan.
        Decision other = Decision::make(task.id, u"Editar package.json?"_s, Decision::Kind::approval, store->now());
        // These are in the list before the plan arrives, yet the plan is the one on the card: it
        // goes ahead of ordinary approvals.
        store->live().setDecisions({other, Decision::make(task.id, u"Rodar npm?"_s, Decision::Kind::approval, store->now())});
        agentSendsPlan(u"1. Ler o código\n2. Mudar o login"_s);
        QVERIFY(planShown(screen));
        QCOMPARE(textOf(screen, u"planMore"_s).isEmpty(), true); // a pill, its text is inside
        QCOMPARE(screen.item(u"planMore"_s)->property("visible").toBool(), true);
        // Two lines would need 2 × 18 + 24 = 60, so the 70 is the box's lower limit and not a
        // height taken from the text.
        QVERIFY(screen.waitUntil([&] { return screen.item(u"planBox"_s)->height() == 70.0; }, u"the smallest box"_s));

        QVERIFY(screen.click(u"planChanges"_s));
        QVERIFY(fieldOpen(screen));
        QVERIFY(!screen.item(u"planSend"_s)->isEnabled());
        // Blanks only: nothing can be sent, neither by the button nor by the keys.
        QVERIFY(screen.click(u"feedbackField"_s));
        QVERIFY(screen.type(u"   "_s));
        QVERIFY(!screen.item(u"planSend"_s)->isEnabled());
        // The keys are a second way to send, with a check of their own to pass: a disabled button
        // alone wouldn't stop them. No answer file may appear.
        QVERIFY(screen.key(Qt::Key_Return, Qt::ControlModifier));
        QVERIFY(!QFile::exists(requestPath(1) + u".res"_s));
        // Typed after the three blanks, which are not part of the message expected below: the text
        // is trimmed before it is sent.
        QVERIFY(screen.type(u"sem mexer no banco"_s));
        QVERIFY(screen.item(u"planSend"_s)->isEnabled());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"planreview"_s, u"asking"_s));

        QVERIFY(screen.click(u"planSend"_s));
        QCOMPARE(answerTo(1)[u"behavior"_s].toString(), u"deny"_s);
        QCOMPARE(answerTo(1)[u"message"_s].toString(),
                 u"O usuário pediu mudanças no plano: sem mexer no banco\nRevise o plano e apresente de novo."_s);
        // The agent has to present a new plan, so the task stays in plan-first mode, the opposite
        // of what approving does.
        QCOMPARE(store->task(task.id)->planFirst, std::optional<bool>(true));
        // Three were waiting; the answered plan is gone and the two ordinary questions are
        // untouched.
        QCOMPARE(store->live().decisions().size(), 2);

        // The revised plan comes back as a new decision: a closed card.
        agentSendsPlan(u"1. Ler o código\n2. Mudar o login em duas etapas"_s);
        QVERIFY(planShown(screen));
        QVERIFY(screen.item(u"planChanges"_s));
        QVERIFY(screen.click(u"planChanges"_s));
        QVERIFY(fieldOpen(screen));
        // What was typed belongs to the first plan's decision, now answered, and must not turn up
        // under the new one. Cancelling is different: there the decision is the same and its text
        // is kept.
        QCOMPARE(textOf(screen, u"feedbackField"_s), QString());
    }

    void cancelKeepsTheText()
    {
        ScreenTest screen;
        QVERIFY(show(screen));
        agentSendsPlan(u"1. Ler o código"_s);
        QVERIFY(planShown(screen));
        QVERIFY(screen.click(u"planChanges"_s));
        QVERIFY(fieldOpen(screen));
        QVERIFY(screen.click(u"feedbackField"_s));
        QVERIFY(screen.type(u"faz em duas etapas"_s));
        QVERIFY(screen.nextFrame()); // the card has laid out its new parts
        QVERIFY(screen.click(u"planCancel"_s));
        QVERIFY(fieldGone(screen));
        QVERIFY(screen.item(u"planApprove"_s));
        // Cancelling closes the field and nothing more: no answer is written and the decision
        // stays, so the agent is still waiting.
        QVERIFY(!QFile::exists(requestPath(1) + u".res"_s));
        QCOMPARE(store->live().decisions().size(), 1);
        QVERIFY(screen.nextFrame()); // the card has laid out its new parts
        QVERIFY(screen.click(u"planChanges"_s));
        QVERIFY(fieldOpen(screen));
        QCOMPARE(textOf(screen, u"feedbackField"_s), u"faz em duas etapas"_s);
        // Return in the field sends it.
        QVERIFY(screen.click(u"feedbackField"_s));
        // Plain Return, without Control, sends the text that survived the cancel.
        QVERIFY(screen.key(Qt::Key_Return));
        QCOMPARE(answerTo(1)[u"message"_s].toString(),
                 u"O usuário pediu mudanças no plano: faz em duas etapas\nRevise o plano e apresente de novo."_s);
    }

    // With motion on, the request field slides in under the plan and fades
    // in, and closing it runs back until the field is gone; the count of
    // decisions waiting behind rolls to its new number.
    void fieldAndCountMove()
    {
        Motion::instance()->setReduceMotion(false);
        // The motion setting is one instance for the whole process, so it is put back even when a
        // check fails halfway; the other cases count on still pictures.
        auto still = qScopeGuard([] { Motion::instance()->setReduceMotion(true); });
        ScreenTest screen;
        QVERIFY(show(screen));
        agentSendsPlan(u"1. Ler o código"_s);
        QVERIFY(planShown(screen));
        QVERIFY(fieldGone(screen));

        QVERIFY(screen.click(u"planChanges"_s));
        // The field is there at once and takes the keyboard.
        QQuickItem *field = screen.item(u"feedbackField"_s);
        QVERIFY(field);
        QVERIFY(screen.waitUntil([&] { return field->hasActiveFocus(); }, u"the field focused"_s));
        QVERIFY(fieldOpen(screen));
        // Typed without a click on the field, so the text arrives only because opening it moved
        // the focus there.
        QVERIFY(screen.type(u"faz em duas etapas"_s));

        QVERIFY(screen.click(u"planCancel"_s));
        // With motion on, the field stays in the tree while it slides out, so this waits for the
        // whole closing movement.
        QVERIFY(fieldGone(screen));
        QCOMPARE(store->live().decisions().size(), 1);
        QVERIFY(screen.click(u"planChanges"_s));
        QVERIFY(fieldOpen(screen));
        QCOMPARE(textOf(screen, u"feedbackField"_s), u"faz em duas etapas"_s);

        // Decisions queue up behind the plan: "+2", then "+3".
        QList<Decision> waiting = store->live().decisions();
        waiting.append(Decision::make(task.id, u"Editar package.json?"_s, Decision::Kind::approval, store->now()));
        waiting.append(Decision::make(task.id, u"Rodar npm?"_s, Decision::Kind::approval, store->now()));
        store->live().setDecisions(waiting);
        // Kept outside the lambda, because the later checks follow this same item while it rolls.
        QQuickItem *count = nullptr;
        QVERIFY(screen.waitUntil([&] {
            count = screen.window()->findChild<QQuickItem *>(u"planMoreCount"_s);
            // The plan itself isn't counted: three decisions give "+2", and a fourth gives "+3".
            return count && count->isVisible() && RollingGlyphs::resting(count) == u"+2"_s;
        }, u"the count at +2"_s));
        waiting.append(Decision::make(task.id, u"Apagar dist?"_s, Decision::Kind::approval, store->now()));
        store->live().setDecisions(waiting);
        // The start of the roll is awaited before its end. Waiting for rest alone could succeed
        // before the roll begins, with "+2" still showing.
        QVERIFY(screen.waitUntil([&] { return count->property("rolling").toBool(); }, u"the count rolling"_s));
        QVERIFY(screen.waitUntil([&] { return !count->property("rolling").toBool(); }, u"the count at rest"_s));
        QCOMPARE(RollingGlyphs::resting(count), u"+3"_s);
        // No glyph of the old number may be left behind once the count is at rest.
        QVERIFY(!RollingGlyphs::leaving(count));
    }

    void openTheTask()
    {
        ScreenTest screen;
        QVERIFY(show(screen));
        agentSendsPlan(u"1. Ler o código"_s);
        QVERIFY(planShown(screen));
        QVERIFY(screen.click(u"planOpen"_s));
        QCOMPARE(store->navigation().selectedTaskID(), std::optional<QUuid>(task.id));
        // Here the button must still exist and be hidden, unlike the wait in approve(), where a
        // missing card is accepted.
        QVERIFY(screen.waitUntil([&] {
            auto *open = screen.window()->findChild<QQuickItem *>(u"planOpen"_s);
            return open && !open->isVisible();
        }, u"Abrir hidden for the selected task"_s));
        // Opening the task is not an answer: the plan goes on waiting for one.
        QCOMPARE(store->live().decisions().size(), 1);
    }
};

// The island is loaded into a real window, so this needs the full GUI application.
QTEST_MAIN(PlanReviewScreenTest)
#include "tst_planreview.moc"
