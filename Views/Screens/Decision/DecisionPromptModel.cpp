/*
 * Presents the decision currently on screen for one followed task and sends the user's answer to
 * it. Signals from the store and the followed task all lead to refresh(), which takes a snapshot
 * of the decision, its task and the selection, and emits changed() only if something differs. The
 * getters read that snapshot and not the store, so they agree with each other between refreshes.
 * answer() goes back to the store's pending list before sending, since the snapshot may be out of
 * date.
 */
#include "DecisionPromptModel.h"

#include "Attention/DecisionAnswer.h"
#include "Attention/DecisionAnswering.h"
#include "Attention/DecisionShortcuts.h"
#include "DetailText.h"
#include "Foundation/IdText.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <algorithm>

namespace {

// The key as the buttons show it: the caps Facts.keycapSplit draws.
QString keysOf(DecisionKey key) { return DecisionKeys::shortcutText(key); }

} // namespace

DecisionPromptModel::DecisionPromptModel(QObject *parent)
    : QObject(parent)
{
    const StoreParts &s = store();
    // Without a store nothing is connected, and refresh() and answer() make the same test, so the
    // prompt stays empty.
    if (!s)
        return;
    // The keys answer from anywhere in the application once a prompt exists.
    DecisionShortcuts::install(s.store());
    connect(s.live, &LiveState::decisionsChanged, this, &DecisionPromptModel::refresh);
    connect(s.live, &LiveState::answeredChanged, this, &DecisionPromptModel::refresh);
    connect(m_followed, &FollowedTask::changed, this, &DecisionPromptModel::refresh);
    connect(s.navigation, &Navigation::selectedTaskIDChanged, this, &DecisionPromptModel::refresh);
}

StoreParts DecisionPromptModel::store() const { return StoreParts::shared(); }

// Picks one decision for the whole store, not per task; refresh() decides whether it belongs to
// the followed task.
std::optional<DecisionPromptModel::OnScreen> DecisionPromptModel::onScreen(const StoreParts &store)
{
    const QList<Decision> &pending = store.live->decisions();
    const QVariant answered = store.live->answered();
    if (answered.canConvert<DecisionAnswer>()) {
        const DecisionAnswer a = answered.value<DecisionAnswer>();
        // While the answered decision is still in the pending list, the confirmation is held back
        // and the first pending decision is shown as usual.
        const bool stillPending = std::any_of(pending.cbegin(), pending.cend(),
                                              [&](const Decision &d) { return d.id == a.decision.id; });
        // The answered decision has left the list, so all pending ones count as others: with three
        // pending, more is 3 here but 2 in the return below, where the first of them is the one
        // shown.
        if (!stillPending)
            return OnScreen{a.decision, true, a.approve, a.id, int(pending.size())};
    }
    if (pending.isEmpty())
        return std::nullopt;
    return OnScreen{pending.first(), false, false, QUuid(), int(pending.size()) - 1};
}

QString DecisionPromptModel::questionText(const QString &text)
{
    // Only the leading sentence is swapped: "Claude needs your permission to use Bash" becomes
    // "Quer usar Bash". Text with any other beginning passes through unchanged.
    static const QString prefix = QStringLiteral("Claude needs your permission to use ");
    if (text.startsWith(prefix))
        return QStringLiteral("Quer usar ") + text.mid(prefix.size());
    return text;
}

QString DecisionPromptModel::taskId() const { return m_followed->idText(); }

void DecisionPromptModel::setTaskId(const QString &id)
{
    // An id that changes nothing ends here, with no signal and no refresh.
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

void DecisionPromptModel::refresh()
{
    std::optional<OnScreen> next;
    std::optional<TaskItem> task;
    bool selected = false;
    if (const StoreParts &s = store(); s && !m_followed->isNull()) {
        // The decision is chosen before the task filter applies. If the first pending decision
        // belongs to another task, this prompt stays empty even when its own task has one further
        // down the list.
        next = onScreen(*s.store());
        // Plans have their own card; another task's decision is not ours.
        if (next && (next->decision.plan || next->decision.taskID != m_followed->id()))
            next.reset();
        if (next) {
            task = s.tasks->task(next->decision.taskID);
            selected = s.navigation->selectedTaskID() == next->decision.taskID;
        }
    }
    // Compares field by field, and two empty values count as equal. The answer id is included, so
    // a new answer to an otherwise equal decision still notifies.
    const auto same = [](const std::optional<OnScreen> &a, const std::optional<OnScreen> &b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a
            || (a->decision == b->decision && a->answered == b->answered && a->approve == b->approve
                && a->answerID == b->answerID && a->more == b->more);
    };
    if (same(next, m_shown) && task == m_task && selected == m_selected)
        return;
    // All three members are replaced before changed() is emitted, so no getter can mix the old
    // decision with the new task.
    m_shown = std::move(next);
    m_task = std::move(task);
    m_selected = selected;
    Q_EMIT changed();
}

QString DecisionPromptModel::decisionId() const { return m_shown ? IdText::of(m_shown->decision.id) : QString(); }
QString DecisionPromptModel::kind() const { return m_shown ? m_shown->decision.kindName() : QString(); }

QString DecisionPromptModel::symbol() const
{
    if (!m_shown)
        return QString();
    switch (m_shown->decision.kind) {
    case Decision::Kind::budget: return QStringLiteral("gauge.with.dots.needle.67percent");
    case Decision::Kind::browse: return QStringLiteral("globe");
    case Decision::Kind::trust: return QStringLiteral("folder.badge.questionmark");
    case Decision::Kind::permission:
    case Decision::Kind::approval: break;
    }
    // Permission and approval share this symbol.
    return QStringLiteral("hand.raised.fill");
}

QString DecisionPromptModel::question() const
{
    return m_shown ? questionText(m_shown->decision.text) : QString();
}

bool DecisionPromptModel::questionStrong() const
{
    return is(Decision::Kind::approval) || is(Decision::Kind::browse);
}

QString DecisionPromptModel::reason() const
{
    return m_shown ? m_shown->decision.reason.value_or(QString()) : QString();
}

QString DecisionPromptModel::detail() const
{
    // hasDetail() also covers the case of no decision, which makes both dereferences valid.
    return hasDetail() ? DetailText::visible(*m_shown->decision.detail) : QString();
}

// There is nothing to open when the decision's task is already the selected one.
bool DecisionPromptModel::openShown() const { return m_shown && !m_selected; }

bool DecisionPromptModel::alwaysShown() const
{
    return m_shown && DecisionKeys::hasAlways(m_shown->decision);
}

QString DecisionPromptModel::allowTitle() const
{
    if (is(Decision::Kind::trust))
        return QStringLiteral("Confiar");
    if (is(Decision::Kind::budget))
        return QStringLiteral("Continuar");
    // Also the result when nothing is shown, because is() is then false for each kind.
    return QStringLiteral("Permitir");
}

QString DecisionPromptModel::denyTitle() const
{
    if (is(Decision::Kind::trust))
        return QStringLiteral("Não");
    if (is(Decision::Kind::budget))
        return QStringLiteral("Parar");
    return QStringLiteral("Negar");
}

// Permission, trust and budget questions are answered with a key in the
// agent's terminal; approvals and browse requests get a reply.
bool DecisionPromptModel::quietKind() const
{
    // True when no decision is shown as well, so the tooltips then use the terminal wording.
    return !is(Decision::Kind::approval) && !is(Decision::Kind::browse);
}

QString DecisionPromptModel::alwaysTooltip() const
{
    if (is(Decision::Kind::browse))
        return QStringLiteral("Libera esse site pra essa tarefa (%1)").arg(alwaysKeys());
    return QStringLiteral("Permite e não pergunta de novo por isso nesta tarefa (%1)").arg(alwaysKeys());
}

QString DecisionPromptModel::allowTooltip() const
{
    if (quietKind())
        return QStringLiteral("Aperta Enter no terminal do agente (%1)").arg(allowKeys());
    return QStringLiteral("Libera só desta vez (%1)").arg(allowKeys());
}

QString DecisionPromptModel::denyTooltip() const
{
    if (quietKind())
        return QStringLiteral("Aperta Esc no terminal do agente (%1)").arg(denyKeys());
    return QStringLiteral("O agente recebe um \"não\" e segue (%1)").arg(denyKeys());
}

QString DecisionPromptModel::alwaysKeys() const { return keysOf(DecisionKey::always); }
QString DecisionPromptModel::allowKeys() const { return keysOf(DecisionKey::allow); }
QString DecisionPromptModel::denyKeys() const { return keysOf(DecisionKey::deny); }

QString DecisionPromptModel::answerId() const { return answered() ? IdText::of(m_shown->answerID) : QString(); }

bool DecisionPromptModel::answer(const QString &key)
{
    const StoreParts &s = store();
    // The confirmation state refuses further answers, so a second click on a button sends nothing.
    if (!s || !m_shown || m_shown->answered)
        return false;
    DecisionKey which;
    if (key == QLatin1String("always"))
        which = DecisionKey::always;
    else if (key == QLatin1String("allow"))
        which = DecisionKey::allow;
    else if (key == QLatin1String("deny"))
        which = DecisionKey::deny;
    else
        return false;
    // The store's own record, if it is still waiting: answered elsewhere
    // (a key, a notification, the phone) means there is nothing to send.
    const QUuid id = m_shown->decision.id;
    const QList<Decision> &pending = s.live->decisions();
    const auto it = std::find_if(pending.cbegin(), pending.cend(),
                                 [&](const Decision &d) { return d.id == id; });
    // The key is checked against the store's record and not the snapshot, so a key that does not
    // apply to this decision is refused.
    if (it == pending.cend() || !DecisionKeys::applies(which, *it))
        return false;
    // Copied out of the list, because a change to the pending list during answering could leave
    // the iterator dangling.
    const Decision decision = *it;
    // The two flags are approve and always: "always" sends true and true, "allow" true and false,
    // "deny" false and false.
    DecisionAnswering::answer(*s.store(), decision, which != DecisionKey::deny, which == DecisionKey::always);
    return true;
}

QString DecisionPromptModel::doneTitle(const QString &title) { return DecisionAnswer::doneTitle(title); }

void DecisionPromptModel::openTask()
{
    // A confirmed answer stays on screen for a while, but its task can no longer be opened from
    // here.
    if (const StoreParts &s = store(); s && m_shown && !m_shown->answered)
        s.navigation->openTask(m_shown->decision.taskID);
}

QString DecisionPromptModel::fittedDetail(qreal width, const QFont &font) const
{
    // With no usable width, as before the box has been laid out, the unfitted detail is returned,
    // or an empty string when there is none.
    if (!hasDetail() || width <= 0)
        return detail();
    return DetailText::fitted(*m_shown->decision.detail, font, width, 4);
}
