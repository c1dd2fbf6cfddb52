#include "Attention/DecisionAnswering.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionOwners.h"
#include "Attention/ScreenReading.h"
#include "Model/ApprovalAnswers.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/StatusChanges.h"
#include "Terminal/PlainMessage.h"
#include "Terminal/Terminals.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDesktopServices>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace DecisionAnswering {

namespace {

using Key = TerminalKey;
using namespace std::chrono_literals;

constexpr int kMaxArrowPresses = 8;
// Reads of the screen, 450 ms apart, before an arrow that moved nothing is
// pressed again another way.
constexpr int kReadsBeforeLost = 4;
// Reads of the screen, 200 ms apart, waiting for the menu to go once its
// answer was pressed.
constexpr int kRedrawReads = 25;

QSet<QUuid> &answeringTrust()
{
    static QSet<QUuid> tasks;
    return tasks;
}

void removeDecision(AppStore &store, const QUuid &id)
{
    QList<Decision> kept = store.live().decisions();
    kept.removeIf([&](const Decision &d) { return d.id == id; });
    if (kept.size() != store.live().decisions().size())
        store.live().setDecisions(kept);
}

QString screenOf(const QUuid &task, int lines)
{
    return Terminals::current().tail(task, lines).value_or(QString());
}

// An arrow or Escape as the bytes a terminal sends, in one cursor-key mode.
QString keyText(Key key, bool applicationMode)
{
    const QString esc = QStringLiteral("\x1b");
    switch (key) {
    case Key::Up: return esc + (applicationMode ? QStringLiteral("OA") : QStringLiteral("[A"));
    case Key::Down: return esc + (applicationMode ? QStringLiteral("OB") : QStringLiteral("[B"));
    case Key::Enter: return QStringLiteral("\r");
    case Key::Escape: return esc;
    }
    return {};
}

// Presses a key: way 0 through the terminal's keyboard, 1 as text in the
// program's own cursor-key mode, 2 as text in the other mode. A highlight
// that does not follow one way is tried with the next.
void pressKey(const QUuid &task, Key key, int way)
{
    Terminals &terminals = Terminals::current();
    if (!terminals.isRunning(task))
        return;
    if (way == 0) {
        terminals.press(key, task);
        return;
    }
    const bool own = terminals.applicationCursorKeys(task).value_or(false);
    terminals.type(keyText(key, way == 1 ? own : !own), task);
}

// Selects the accepting option of the trust menu, one arrow at a time and
// reading the screen again before each, then hands a waiting request to
// agents that take it only once they run.
QCoro::Task<> trustJob(QPointer<AppStore> store, QUuid task)
{
    // While the answer is on its way the menu stays on screen: read then,
    // it would raise the answered question again, and that second answer's
    // Enter would land on the next menu's first option, which may quit.
    answeringTrust().insert(task);
    const auto done = qScopeGuard([task] { answeringTrust().remove(task); });
    int stuck = 0;
    int attempts = 0;
    QString screen = screenOf(task, 40);
    QString enterPressedOn;
    if (ScreenReading::isTrustPrompt(screen)) {
        QList<Key> keys = ScreenReading::trustKeys(screen);
        if (keys.first() == Key::Enter) {
            enterPressedOn = screen;
            pressKey(task, Key::Enter, 0);
        } else {
            std::optional<int> lastCursor = ScreenReading::trustCursor(screen);
            pressKey(task, keys.first(), 0);
            int quietReads = 0;
            while (true) {
                co_await QCoro::sleepFor(450ms);
                if (!store)
                    co_return;
                const std::optional<int> cursor = ScreenReading::trustCursor(screenOf(task, 40));
                // A busy machine redraws late: the highlight gets a few reads
                // to follow the last press before that press counts as lost.
                // Pressed again too early, the arrow moves twice and the
                // menu's Enter lands on the answer that quits.
                if (cursor == lastCursor && ++quietReads < kReadsBeforeLost)
                    continue;
                if (cursor == lastCursor)
                    ++stuck;
                quietReads = 0;
                if (++attempts == kMaxArrowPresses)
                    break;
                screen = screenOf(task, 40);
                if (!ScreenReading::isTrustPrompt(screen))
                    break;
                keys = ScreenReading::trustKeys(screen);
                if (keys.first() == Key::Enter) {
                    enterPressedOn = screen;
                    pressKey(task, Key::Enter, 0);
                    break;
                }
                lastCursor = ScreenReading::trustCursor(screen);
                pressKey(task, keys.first(), stuck % 3);
            }
        }
        // The question counts as answered once the screen moved on (or,
        // on a machine too busy to redraw, after a while).
        for (int i = 0; i < kRedrawReads && !enterPressedOn.isEmpty(); ++i) {
            if (!store || screenOf(task, 40) != enterPressedOn)
                break;
            co_await QCoro::sleepFor(200ms);
        }
    }
    answeringTrust().remove(task);

    if (!store)
        co_return;
    const std::optional<TaskItem> t = store->task(task);
    if (!t || t->agent == AgentKind::claude || !t->initialPrompt)
        co_return;
    co_await QCoro::sleepFor(3s);
    if (!store)
        co_return;
    const std::optional<TaskItem> again = store->task(task);
    if (!again || !again->initialPrompt)
        co_return;
    // A menu still asking would take the request as its answer.
    if (ScreenReading::isTrustPrompt(screenOf(task, 40)))
        co_return;
    const QString shown = screenOf(task, 30).toLower();
    const bool ready = shown.contains(QStringLiteral("ask codex to do anything"))
        || shown.contains(QStringLiteral("type your message"));
    if (!ready && shown.contains(QStringLiteral("working"))) {
        store->update(task, [](TaskItem &x) { x.initialPrompt.reset(); });
        co_return;
    }
    // Typed as every message is: plain text for the agent, and only while
    // the agent, not the shell it falls back to, reads the keyboard.
    const QString prompt = PlainMessage::forAgent(*again->initialPrompt, again->agent);
    QCoro::Task<TerminalFront::Holder> looking = Terminals::current().front(task);
    const TerminalFront::Holder holder = co_await std::move(looking);
    if (!store || holder != TerminalFront::Holder::program || prompt.isEmpty())
        co_return;
    // The request is cleared only once it reached the terminal.
    if (!Terminals::current().type(prompt, task))
        co_return;
    co_await QCoro::sleepFor(350ms);
    if (!store || !Terminals::current().type(QStringLiteral("\r"), task))
        co_return;
    store->update(task, [](TaskItem &x) { x.initialPrompt.reset(); });
}

void showBanner(AppStore &store, const Decision &decision, bool approve)
{
    DecisionAnswer banner{decision, approve, QUuid::createUuid()};
    const QUuid id = banner.id;
    store.live().setAnswered(QVariant::fromValue(banner));
    QPointer<AppStore> guard(&store);
    QTimer::singleShot(bannerMs, &store, [guard, id] {
        if (!guard)
            return;
        const QVariant now = guard->live().answered();
        if (now.canConvert<DecisionAnswer>() && now.value<DecisionAnswer>().id == id)
            guard->live().setAnswered(QVariant());
    });
}

void answerApproval(AppStore &store, const Decision &decision, bool approve, bool always)
{
    if (ApprovalOwner::current().answer(decision, approve, always))
        return;
    if (decision.request
        && !ApprovalAnswers::answerUser(*decision.request, approve, always, decision.always)) {
        store.navigation().reportError(QStringLiteral(
            "Não consegui entregar a resposta ao agente. O pedido pode ter expirado; "
            "se o agente ainda estiver esperando, responda no terminal da tarefa."));
    }
    removeDecision(store, decision.id);
}

} // namespace

QString closedTerminalMessage()
{
    return QStringLiteral("O terminal dessa tarefa não está aberto. Abra a tarefa e responda por lá.");
}

bool isAnsweringTrust(const QUuid &taskID)
{
    return answeringTrust().contains(taskID);
}

void answer(AppStore &store, const Decision &decision, bool approve, bool always)
{
    // A question of a task whose hooks were changed has now been seen and
    // answered by the person (the phone is refused them before this): its
    // next questions may be decided as usual again.
    QSet<QUuid> held = store.live().hooksChanged();
    if (held.remove(decision.taskID))
        store.live().setHooksChanged(held);

    if (!decision.plan)
        showBanner(store, decision, approve);

    switch (decision.kind) {
    case Decision::Kind::approval:
        answerApproval(store, decision, approve, always);
        return;
    case Decision::Kind::browse:
        store.answerBrowse(decision, approve, always);
        return;
    case Decision::Kind::budget:
        if (!BudgetOwner::current().answer(decision, approve))
            removeDecision(store, decision.id);
        return;
    case Decision::Kind::trust:
        if (approve) {
            // Nothing could reach the agent's menu: the question stays.
            if (!Terminals::current().isRunning(decision.taskID)) {
                store.navigation().reportError(closedTerminalMessage());
                return;
            }
            removeDecision(store, decision.id);
            changeStatus(store, decision.taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::questionAnswered));
            trustJob(QPointer<AppStore>(&store), decision.taskID);
            return;
        }
        break;
    case Decision::Kind::permission:
        break;
    }

    if (!approve) {
        const AvatarMoment moment = AvatarMoment::make(AvatarMoment::Kind::droop, store.now());
        store.live().editAvatarMoments([&](IdMomentMap &m) { m.insert(decision.taskID, moment); });
    }
    const QString key = approve ? QStringLiteral("\r") : QStringLiteral("\x1b");
    if (!Terminals::current().type(key, decision.taskID)) {
        store.navigation().reportError(closedTerminalMessage());
        return;
    }
    removeDecision(store, decision.id);
    changeStatus(store, decision.taskID, TaskStatusEvent::of(approve ? TaskStatusEvent::Kind::questionAnswered
                                                                    : TaskStatusEvent::Kind::questionRefused));
}

void reveal(AppStore &store, const QUuid &taskID)
{
    const std::optional<TaskItem> t = store.task(taskID);
    if (!t || t->worktree.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(t->worktree));
}

} // namespace DecisionAnswering
