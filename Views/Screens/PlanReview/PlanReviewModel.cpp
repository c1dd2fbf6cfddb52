/*
 * Follows the decision on screen and exposes it to QML when it carries a plan that is still
 * unanswered. Signals from the live state lead to refresh, which replaces the held decision,
 * rebuilds the plan's blocks and resets the request field when the decision is another one. Task,
 * profile and navigation signals only announce a change, because the getters look those values up
 * on each read. Approving and sending changes both go through answerPlan and leave the held
 * decision alone; it changes at the next refresh.
 */
#include "PlanReviewModel.h"

#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"
#include "Decision/DecisionPromptModel.h"
#include "Model/TextRules.h"
#include "Store/Navigation.h"
#include "Model/QmlValue.h"
#include "Store/TaskRepository.h"
#include "Team/ActsAlone.h"
#include "Team/PlanAnswer.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int kRowHeight = 18;
constexpr int kBoxPadding = 24;
constexpr int kBoxMin = 70;
constexpr int kBoxMax = 300;
constexpr int kRowCharacters = 74;

// The plan split at line feeds, empty lines kept; a carriage return right
// before a line feed is one character with it and does not split.
QStringList lineFeedLines(const QString &plan)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (plan.at(i) != QLatin1Char('\n') || (i > 0 && plan.at(i - 1) == QLatin1Char('\r')))
            continue;
        lines.append(plan.mid(start, i - start));
        start = i + 1;
    }
    // The tail is added even when empty, so "a\n" gives two lines and an empty plan gives one.
    lines.append(plan.mid(start));
    return lines;
}

} // namespace

PlanReviewModel::PlanReviewModel(QObject *parent)
    : QObject(parent)
    , m_blocks(this)
{
    // store() returns by value; binding the result to a const reference keeps it alive to the end
    // of the scope.
    const StoreParts &s = store();
    if (!s)
        return;
    // These two can change which decision is on screen, so they choose it again; the connections
    // below need only a new read of the properties.
    connect(s.live, &LiveState::decisionsChanged, this, &PlanReviewModel::refresh);
    connect(s.live, &LiveState::answeredChanged, this, &PlanReviewModel::refresh);
    connect(s.tasks, &TaskRepository::taskChanged, this, &PlanReviewModel::changed);
    connect(s.tasks, &TaskRepository::taskListChanged, this, &PlanReviewModel::changed);
    connect(s.catalog, &Catalog::profilesChanged, this, &PlanReviewModel::changed);
    connect(s.navigation, &Navigation::selectedTaskIDChanged, this, &PlanReviewModel::changed);
    refresh();
}

StoreParts PlanReviewModel::store() const { return StoreParts::shared(); }

int PlanReviewModel::boxHeight(const QString &plan)
{
    qint64 rows = 0;
    for (const QString &line : lineFeedLines(plan)) {
        const qint64 characters = TextRules::graphemeCount(line);
        // Rounds up, with at least one row for an empty line: 74 characters give (74 + 73) / 74 =
        // 1 row, 75 give 2.
        rows += std::max<qint64>(1, (characters + kRowCharacters - 1) / kRowCharacters);
    }
    // One row gives 18 + 24 = 42, raised to 70; 15 rows give 294; 16 give 312, cut to 300.
    return int(std::clamp<qint64>(rows * kRowHeight + kBoxPadding, kBoxMin, kBoxMax));
}

// A task that is not found has neither a profile nor a way to act alone, so it gets the text about
// asking for permission.
QString PlanReviewModel::approveHelp(const StoreParts &store, const std::optional<TaskItem> &task)
{
    const std::optional<AgentProfile> profile = task ? store.catalog->profile(task->profileID) : std::nullopt;
    if ((profile && profile->autonomy == Autonomy::edits) || (task && actsAlone(store, *task)))
        return QStringLiteral("O agente sai do modo plano e edita sem perguntar, como no perfil dele");
    return QStringLiteral("O agente sai do modo plano e segue pedindo permissão pra editar, como de costume");
}

// When another kind of decision or a confirmation is on screen, next stays empty and the review
// hides.
void PlanReviewModel::refresh()
{
    std::optional<Decision> next;
    int more = 0;
    if (const StoreParts &s = store()) {
        // The island's decision: the confirmation of an answer outranks the
        // pending list, and a plan has no confirmation of its own.
        const auto onScreen = DecisionPromptModel::onScreen(*s.store());
        if (onScreen && !onScreen->answered && onScreen->decision.plan) {
            next = onScreen->decision;
            more = onScreen->more;
        }
    }
    // Must be worked out before the held decision is replaced. No decision counts as a null id, so
    // appearing and disappearing also count as a switch.
    const bool otherDecision = (next ? next->id : QUuid()) != (m_decision ? m_decision->id : QUuid());
    // The whole decision is compared, not just its id: a plan revised under the same id still
    // reaches the rows, while the request being typed is kept.
    if (next == m_decision && more == m_more)
        return;
    m_decision = std::move(next);
    m_more = more;
    // plan() reads the held decision, so this has to come after the assignment above.
    m_blocks.setPlan(plan());
    if (otherDecision) {
        // A new decision starts with the field closed and empty.
        setAsking(false);
        setFeedback(QString());
    }
    // Sent last, so listeners find the decision, the count, the rows and the field already in
    // agreement.
    Q_EMIT changed();
}

// Looked up on each call, so a removed task yields nothing and a renamed one shows its new title.
std::optional<TaskItem> PlanReviewModel::task() const
{
    const StoreParts &s = store();
    return s && m_decision ? s.tasks->task(m_decision->taskID) : std::nullopt;
}

QString PlanReviewModel::decisionId() const { return m_decision ? StoreQml::idText(m_decision->id) : QString(); }

QString PlanReviewModel::taskId() const { return m_decision ? StoreQml::idText(m_decision->taskID) : QString(); }

bool PlanReviewModel::taskFound() const { return task().has_value(); }

QString PlanReviewModel::title() const { return QStringLiteral("Plano pronto pra revisar"); }

QString PlanReviewModel::subtitle() const
{
    const std::optional<TaskItem> t = task();
    if (!t)
        return QString();
    return store().catalog->agentName(*t) + QStringLiteral(" · ") + t->title;
}

QString PlanReviewModel::moreText() const { return QStringLiteral("+") + QString::number(m_more); }

QString PlanReviewModel::plan() const { return m_decision ? m_decision->plan.value_or(QString()) : QString(); }

bool PlanReviewModel::openShown() const
{
    const StoreParts &s = store();
    // With no task selected the optional is empty and differs from any id, so the button shows; it
    // hides when the plan's task is already selected.
    return m_decision && s && s.navigation->selectedTaskID() != std::optional<QUuid>(m_decision->taskID);
}

QString PlanReviewModel::approveHelp() const
{
    const StoreParts &s = store();
    return s ? approveHelp(*s.store(), task()) : QString();
}

QString PlanReviewModel::changesHelp() const
{
    return QStringLiteral("Escreva o que mudar: o agente revisa o plano e manda de novo");
}

QString PlanReviewModel::placeholder() const
{
    return QStringLiteral("O que mudar no plano? (ex.: sem mexer no banco, faz em duas etapas)");
}

QString PlanReviewModel::sendKeys() const { return QStringLiteral("Ctrl ↩"); }

void PlanReviewModel::setFeedback(const QString &text)
{
    // Stopping on an equal value keeps a two-way binding with the text field from signalling
    // again. canSend shares this signal.
    if (text == m_feedback)
        return;
    m_feedback = text;
    Q_EMIT feedbackChanged();
}

void PlanReviewModel::setAsking(bool asking)
{
    if (asking == m_asking)
        return;
    m_asking = asking;
    Q_EMIT askingChanged();
}

void PlanReviewModel::approve()
{
    if (const StoreParts &s = store(); s && m_decision)
        answerPlan(*s.store(), *m_decision, true, std::nullopt);
}

void PlanReviewModel::askChanges()
{
    if (m_decision)
        setAsking(true);
}

void PlanReviewModel::cancel() { setAsking(false); }

void PlanReviewModel::sendChanges()
{
    // Checked here too, since submitting the field can arrive without a button that canSend
    // disables. Trimming serves the check alone; the text is sent as typed.
    if (!canSend())
        return;
    if (const StoreParts &s = store(); s && m_decision)
        answerPlan(*s.store(), *m_decision, false, m_feedback);
}

void PlanReviewModel::openTask()
{
    if (const StoreParts &s = store(); s && m_decision)
        s.navigation->openTask(m_decision->taskID);
}
