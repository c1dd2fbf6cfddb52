/*
 * Derives the labels, pull-request badge and single action of a task's branch bar. A task change
 * reaches refresh(), which replaces a cached copy and signals, while pull-request status and line
 * counts are read from the store when a getter runs. The project's branch comes from git on a
 * queue, so it arrives later and is accepted only if no newer read has begun. action() picks what
 * the bar offers, and deliver() goes ahead only when that answer is "deliver".
 */
#include "BranchBarModel.h"

#include "Delivery/PullRequestFollowUp.h"
#include "Delivery/PullRequestStatus.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Steps/TaskChanges.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QCoroTask>
#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

namespace {

// The short name of the checkout's branch; none for a detached head, a
// missing folder or a failing git.
std::optional<QString> currentBranch(const QString &repo)
{
    // loadTarget() passes an empty path when it finds no project; that counts as no branch,
    // without asking git.
    if (repo.isEmpty())
        return std::nullopt;
    try {
        // symbolic-ref reads where HEAD points without needing a commit, so a new repository
        // already has a branch name.
        const QString name = Git::run({QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"),
                                       QStringLiteral("--short"), QStringLiteral("HEAD")},
                                      repo)
                                 .trimmed();
        if (name.isEmpty())
            return std::nullopt;
        return name;
    } catch (const GitError &) {
        return std::nullopt;
    }
}

// The checks as the follow-up stored them, for their summary.
PullRequests::Summary checksSummary(const QVariantMap &status)
{
    QList<PullRequests::Check> checks;
    // A missing key converts to an empty list, and a missing field to an empty string, so partial
    // status maps need no special case.
    for (const QVariant &c : status.value(QStringLiteral("checks")).toList()) {
        const QVariantMap m = c.toMap();
        checks.append({m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("bucket")).toString(),
                       m.value(QStringLiteral("link")).toString()});
    }
    return PullRequests::summary(checks);
}

// The arguments are taken by value because loadTarget() returns while git may still be running;
// the coroutine frame keeps its own copies. With no store, or once the model is gone, the callback
// is not called.
QCoro::Task<void> loadInto(QPointer<BranchBarModel> model, QString repo,
                           std::function<void(std::optional<QString>)> done)
{
    AppStore *store = AppStore::shared();
    if (!store)
        co_return;
    auto work = [repo] { return currentBranch(repo); };
    std::optional<QString> name = co_await store->runGit(std::move(work));
    if (model)
        done(std::move(name));
}

} // namespace

BranchBarModel::BranchBarModel(QObject *parent)
    : QObject(parent)
{
    if (AppStore *s = store()) {
        connect(m_followed, &FollowedTask::changed, this, &BranchBarModel::refresh);
        // This signal is passed on without a filter: the badge getters look up their own task's
        // status when read again.
        connect(s, &AppStore::prStatusChanged, this, &BranchBarModel::changed);
        // The change counts arrive from git after the task changed.
        connect(&TaskChanges::of(*s), &TaskChanges::counted, this, [this](const QUuid &id) {
            if (m_task && m_task->id == id)
                Q_EMIT changed();
        });
    }
}

AppStore *BranchBarModel::store() const { return AppStore::shared(); }

QString BranchBarModel::taskId() const
{
    return m_followed->idText();
}

void BranchBarModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    // Dropped at once, so the label shows its placeholder, not the previous task's target, until
    // git answers.
    m_target.reset();
    Q_EMIT taskIdChanged();
    // refresh() must come before loadTarget(), which finds the repository through m_task. It
    // signals only if the task differs, so the explicit signal after it covers the cleared target.
    refresh();
    Q_EMIT changed();
    loadTarget();
}

void BranchBarModel::refresh()
{
    std::optional<TaskItem> now = m_followed->task();
    if (now == m_task)
        return;
    m_task = std::move(now);
    Q_EMIT changed();
}

void BranchBarModel::loadTarget()
{
    if (!store() || m_followed->isNull())
        return;
    QString repo;
    // Without a task or project the path stays empty and the read still runs, so targetLoaded() is
    // emitted with no name.
    if (m_task)
        if (const auto project = store()->project(m_task->projectID))
            repo = project->path;
    // Only the latest read counts: a task switch while git runs drops the
    // older answer.
    const quint64 load = ++m_load;
    QPointer<BranchBarModel> self(this);
    loadInto(self, repo, [self, load](std::optional<QString> name) {
        // Two quick switches start loads 1 and 2; when answer 1 arrives, 1 != 2 and it is dropped.
        if (!self || load != self->m_load)
            return;
        self->m_target = std::move(name);
        Q_EMIT self->changed();
        Q_EMIT self->targetLoaded();
    });
}

QString BranchBarModel::targetLabel() const
{
    return m_target.value_or(QStringLiteral("projeto"));
}

QString BranchBarModel::branchTooltip() const
{
    return QStringLiteral("O branch da tarefa (") + branch() + QStringLiteral(") vai pro ")
        + (m_target ? QStringLiteral("branch ") + *m_target : QStringLiteral("branch atual do projeto"));
}

bool BranchBarModel::newSteps() const
{
    if (!m_task || !m_task->prPushedTurn)
        return false;
    // With pushed turn 5 and last turn 7 there are new steps; with both at 7 there are none.
    // Without turns the last index counts as 0.
    const qint64 last = m_task->turns.isEmpty() ? 0 : m_task->turns.last().index;
    return *m_task->prPushedTurn < last;
}

bool BranchBarModel::delivered() const
{
    if (!m_task || !m_task->deliveredAt)
        return false;
    if (m_task->turns.isEmpty())
        return true;
    // A turn later than the delivery makes the task undelivered again; one at the very same moment
    // still counts as delivered.
    return m_task->turns.last().date <= *m_task->deliveredAt;
}

bool BranchBarModel::canDeliver() const
{
    if (!m_task)
        return false;
    // A shell task's turns do not count here, so it becomes deliverable only through the review
    // status.
    if (!m_task->ownTurns().isEmpty() && m_task->agent != AgentKind::shell)
        return true;
    return m_task->status == TaskStatus::review;
}

QString BranchBarModel::action() const
{
    if (!m_task || m_task->isDemo())
        return QString();
    // The order is the rule: a pull request hides a delivery, and a delivery hides the offer to
    // deliver. A delivered task with a newer turn falls through to "deliver" if canDeliver()
    // allows it.
    if (m_task->prURL)
        return QStringLiteral("pr");
    if (delivered())
        return QStringLiteral("delivered");
    if (canDeliver())
        return QStringLiteral("deliver");
    return QString();
}

QString BranchBarModel::deliverKind() const
{
    return m_task && m_task->status == TaskStatus::review ? QStringLiteral("primary")
                                                          : QStringLiteral("secondary");
}

std::optional<qint64> BranchBarModel::prNumber(const QString &url)
{
    static const QRegularExpression pull(QStringLiteral("/pull/(\\d+)"));
    const QRegularExpressionMatch m = pull.match(url);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits too large for 64 bits fail the conversion and give no number; prName() then shows a
    // plain "PR".
    const qint64 n = m.captured(1).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

QString BranchBarModel::prName() const
{
    if (!m_task || !m_task->prURL)
        return QString();
    const auto n = prNumber(*m_task->prURL);
    return n ? QStringLiteral("PR #") + QString::number(*n) : QStringLiteral("PR");
}

QVariantMap BranchBarModel::status() const
{
    if (!store() || m_followed->isNull())
        return {};
    // A task without an entry yields an empty map, which prWord() and prHelp() take as "nothing
    // known yet".
    return store()->live().prStatus().value(m_followed->id()).toMap();
}

std::optional<BranchBarModel::PrWord> BranchBarModel::prWord(const QVariantMap &status)
{
    if (status.isEmpty())
        return std::nullopt;
    // The hosting service's own words, compared exactly: anything else is
    // an open pull request.
    const QString state = status.value(QStringLiteral("state")).toString();
    // Merged or closed settles the word before the checks are looked at, so a merged pull request
    // with failing checks still reads as merged.
    if (state == QLatin1String("MERGED"))
        return PrWord{QStringLiteral("juntado"), QStringLiteral("green")};
    if (state == QLatin1String("CLOSED"))
        return PrWord{QStringLiteral("fechado"), QStringLiteral("text3")};
    if (status.value(QStringLiteral("checks")).toList().isEmpty())
        return std::nullopt;
    const PullRequests::Summary s = checksSummary(status);
    // Failing is tested before pending: one failed check and two still running give "CI ✗".
    if (s.failing)
        return PrWord{QStringLiteral("CI ✗"), QStringLiteral("red")};
    if (s.pending)
        return PrWord{QStringLiteral("CI …"), QStringLiteral("amber")};
    return PrWord{QStringLiteral("CI ✓"), QStringLiteral("green")};
}

QString BranchBarModel::prHelp(const QVariantMap &status)
{
    if (status.isEmpty())
        return QStringLiteral("Abrir o PR no navegador");
    return checksSummary(status).text;
}

QString BranchBarModel::prState() const
{
    const auto word = prWord(status());
    return word ? word->text : QString();
}

QString BranchBarModel::prStateColor() const
{
    const auto word = prWord(status());
    return word ? word->color : QString();
}

QString BranchBarModel::prTooltip() const
{
    return prHelp(status());
}

void BranchBarModel::deliver(bool inDetachedWindow)
{
    if (store() && action() == QLatin1String("deliver"))
        store()->navigation().askToDeliver(m_followed->id(), inDetachedWindow);
}

void BranchBarModel::updatePullRequest()
{
    if (m_updating || !m_task || !m_task->prURL || !store())
        return;
    // Set before the coroutine starts, so a second call while the first runs returns at the guard
    // above.
    m_updating = true;
    Q_EMIT changed();
    // The lambda captures nothing and takes its state as parameters: the lambda object dies at the
    // end of this statement, while parameters are copied into the coroutine frame and last across
    // the await.
    [](QPointer<BranchBarModel> self, QPointer<AppStore> store, QUuid id) -> QCoro::Task<> {
        const std::optional<QString> failure = co_await PullRequestFollowUp::updatePullRequest(store, id);
        // The failure depends on the store alone, so it is reported even if the bar has gone
        // meanwhile.
        if (failure && store)
            store->navigation().reportError(QStringLiteral("Não deu pra atualizar o PR.\n\n") + *failure);
        if (self) {
            self->m_updating = false;
            Q_EMIT self->changed();
        }
    }(this, store(), m_followed->id());
}

void BranchBarModel::openPullRequest()
{
    if (!m_task || !m_task->prURL)
        return;
    const QUrl url(*m_task->prURL, QUrl::StrictMode);
    // The address is stored text, so anything but http or https with a host is ignored and never
    // reaches the desktop's handlers.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return;
    QDesktopServices::openUrl(url);
}

int BranchBarModel::added() const
{
    // Zero stands for no task or store as well as for no added lines; the counted signal makes QML
    // read again when git's numbers arrive.
    return m_task && store() ? int(TaskChanges::of(*store()).lines(*m_task).added) : 0;
}

int BranchBarModel::deleted() const
{
    return m_task && store() ? int(TaskChanges::of(*store()).lines(*m_task).deleted) : 0;
}
