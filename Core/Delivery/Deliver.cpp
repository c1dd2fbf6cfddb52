#include "Delivery/Deliver.h"

#include "Delivery/DeliveryGit.h"
#include "Delivery/DeliveryJournal.h"
#include "Delivery/DeliveryWarnings.h"
#include "Delivery/PullRequestShots.h"
#include "Delivery/StepFirst.h"

#include "Git/Git.h"
#include "Git/GitDirs.h"
#include "Git/GitError.h"
#include "Lifecycle/Cleanup.h"
#include "Lifecycle/MemberCopies.h"
#include "Lifecycle/StepJobs.h"
#include "Steps/Snapshots.h"
#include "Steps/Transcript.h"
#include "Usage/ClaudeHome.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Store/StatusChanges.h"

#include <QDesktopServices>
#include <QTimer>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QUrl>

#include <QCoroFuture>

#include <future>
#include <memory>

namespace {

// The desktop's browser.
class DesktopBrowser final : public DeliveryBrowser
{
public:
    void open(const QString &url) override { QDesktopServices::openUrl(QUrl(url)); }
};

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Algo deu errado ao levar a tarefa. Tente de novo.");
    }
}

void addBusy(AppStore &store, const QUuid &id)
{
    store.live().editBusy([&](QSet<QUuid> &s) { s.insert(id); });
}

void removeBusy(AppStore &store, const QUuid &id)
{
    store.live().editBusy([&](QSet<QUuid> &s) { s.remove(id); });
}

// The lines of a message without the empty ones.
QStringList nonEmptyLines(const QString &message)
{
    QStringList out;
    for (const QString &line : message.split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

struct MergeWork
{
    Delivery::MergeResult result;
    QString target;
    // The merge moved the checkout: it brought something in.
    bool broughtIn = true;
    // The journal entry of a merge that went in, removed once recorded.
    QUuid journal;
};

// Keeps the journal entry of a merge under way: its file is on disk before
// the merge starts and is written again with the git program's id once that
// is running; a merge that does not go in (refused, failed, left in conflict
// for the person) leaves no entry behind, one that went in leaves it until
// the delivery is recorded.
//
// The first write is begun while the branch moves, beside it (what it holds
// does not depend on the move), and waited for before the merge starts; the
// checkout's commit is looked at again once the branch has moved, and an
// entry that no longer names it is written again first.
class MergeJournal
{
public:
    explicit MergeJournal(DeliveryJournal::Entry entry) : m_entry(std::move(entry))
    {
        m_writing = std::async(std::launch::async, [e = m_entry] { return DeliveryJournal::write(e); });
    }
    ~MergeJournal()
    {
        if (m_writing.valid())
            m_writing.get();
        if (!m_kept)
            DeliveryJournal::remove(m_entry.id);
    }
    MergeJournal(const MergeJournal &) = delete;
    MergeJournal &operator=(const MergeJournal &) = delete;

    // Right before the merge: the entry is on disk, naming `before`. A
    // merge whose entry could not be written is not started: cut short, it
    // would be left half-done with nothing to tell the next start of it.
    void ready(const QString &before)
    {
        bool written = m_writing.get();
        if (before != m_entry.before) {
            m_entry.before = before;
            written = DeliveryJournal::write(m_entry);
        }
        if (!written)
            throw GitError(Deliver::journalUnwrittenText(DeliveryJournal::folder()));
    }
    void started(qint64 pid)
    {
        m_entry.gitPid = pid;
        m_entry.gitStart = DeliveryJournal::processStart(pid).value_or(0);
        DeliveryJournal::write(m_entry);
    }
    // The merge went in: the entry stays until the delivery is recorded.
    // What it says is all a start needs (it looks at the checkout itself),
    // so it is not written again.
    QUuid keep()
    {
        m_kept = true;
        return m_entry.id;
    }

private:
    DeliveryJournal::Entry m_entry;
    std::future<bool> m_writing;
    bool m_kept = false;
};

// The checkout's commit right before the merge, or empty when it has none
// yet: from the HEAD and branch files where they hold it (what git itself
// would answer, without a program of its own), else asked of git.
QString headOf(const QString &repo)
{
    try {
        if (const std::optional<QString> head = GitDirs::headCommit(GitDirs::of(repo)))
            return *head;
    } catch (const GitError &) {
    }
    try {
        return Git::run({QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                         QStringLiteral("HEAD")},
                        repo)
            .trimmed();
    } catch (const GitError &) {
        return {};
    }
}

struct PullRequestWork
{
    QString url;
    std::optional<QString> shotWarning;
};

// What a delivery reads of the task copy before it moves anything: whether
// the copy is still its last step (only asked for), whether that step's
// warnings let it go (when a scan was asked for), and the copy's settings
// for the index reset once the branch has moved.
struct CopyRead
{
    bool kept = false;
    bool clear = true;
    std::optional<Git::Settings> settings;
};

// Whether the warnings found hold nothing back beyond those acknowledged.
bool clearedBy(const QList<DeliveryWarning> &found, const DeliveryClearance &clearance)
{
    for (const DeliveryWarning &warning : found) {
        if (warning.blocks() && !clearance.acknowledged.contains(warning.id()))
            return false;
    }
    return true;
}

// The last step's commit needs its own scan before it is delivered: the
// person saw the warnings of another one, or none.
bool needsScan(const TaskItem &task, const std::optional<DeliveryClearance> &clearance)
{
    return clearance && !task.turns.isEmpty() && task.turns.last().commit != clearance->scannedCommit;
}

// What a delivery reads of the person's checkout: the checkout itself (none
// when git cannot read it), the merge command made ready, and the settings
// read for both, which the commands after a failed merge use too.
struct CheckoutRead
{
    std::optional<Delivery::Checkout> checkout;
    std::optional<Git::Invocation> merge;
    std::optional<Git::Settings> settings;
};

// The copy's settings are read once for its status, the scan of its last
// step (which runs beside the status) and its reset, all moments apart in
// the same delivery. An altered copy and a failed status tell what they did
// before: not kept (the full save decides and reports), and a reset that
// prepares itself again. A scan that cannot run holds the step back.
CopyRead readCopy(const TaskItem &task, bool onlyIfKept, const std::optional<DeliveryClearance> &clearance)
{
    CopyRead out;
    try {
        out.settings = Git::readSettings(task.worktree);
    } catch (const std::exception &) {
        return out;
    }
    if (!onlyIfKept)
        return out;
    std::future<bool> clearing;
    if (needsScan(task, clearance)) {
        clearing = std::async(std::launch::async, [task, clearance = *clearance, settings = *out.settings] {
            return clearedBy(DeliveryGuard::scan(task.worktree, task.baseCommit, task.turns.last().commit, settings),
                             clearance);
        });
    }
    out.kept = Snapshots::unchangedSinceLastStep(task, *out.settings);
    if (clearing.valid()) {
        try {
            out.clear = clearing.get();
        } catch (...) {
            out.clear = false;
        }
    }
    return out;
}

// Brings the copy's index in line with the moved branch, prepared with the
// settings the delivery read (or, when there are none or they no longer
// fit, preparing itself again).
void resetCopy(const Delivery::Squash &squash, const std::optional<Git::Settings> &settings)
{
    std::optional<Git::Invocation> reset;
    if (squash.moves && settings) {
        try {
            reset = Delivery::prepareCopyReset(squash.folder, *settings);
        } catch (const std::exception &) {
        }
    }
    Delivery::resetCopyIndex(squash, reset);
}

// The checkout's settings are read once for its status and the merge.
CheckoutRead readCheckout(const QString &repo, const QString &branch, const QString &mergeMessage)
{
    CheckoutRead out;
    try {
        out.settings = Git::readSettings(repo);
        out.checkout = Delivery::readCheckout(repo, *out.settings);
    } catch (const std::exception &) {
        // A checkout git cannot read has no branch either.
        return out;
    }
    try {
        out.merge = Delivery::prepareMerge(repo, branch, mergeMessage, *out.settings);
    } catch (const std::exception &) {
        // The merge prepares itself again and reports what fails.
    }
    return out;
}

// A merge delivery's git work, on the git queue. One look at the checkout
// answers the target branch and what the merge must refuse. It only reads
// the checkout, so it runs while the squash commit is made in the copy; the
// branch moves only once the checkout is known to be on a branch. The
// merge's settings are read with the checkout's: that read only reads, and
// the merge itself still waits for every check.
//
// With onlyIfKept, the work goes on only when the copy is still exactly the
// task's last step, which one read-only status tells beside the checkout's
// and the squash commit: none otherwise, with nothing moved (the squash
// commit made meanwhile is left unreferenced), and the step is saved first.
// With a clearance, that step's warnings are read beside the status unless
// the person saw them, and blocking ones nobody acknowledged hold it back,
// with nothing moved.
std::optional<MergeWork> mergeWork(const TaskItem &task, const QString &repo, const QString &message,
                                   const QString &title, bool onlyIfKept, bool archive,
                                   const std::optional<DeliveryClearance> &clearance = std::nullopt)
{
    // The copy's status is the longest of the three reads: it runs on this
    // thread, which needs no start, while the others start beside it.
    std::future<Delivery::Squash> squashing
        = std::async(std::launch::async, [task, message] { return Delivery::makeSquash(task, message); });
    const QString mergeMessage = QStringLiteral("Varnel: ") + title;
    std::future<CheckoutRead> checkoutReading = std::async(
        std::launch::async, [repo, branch = task.branch, mergeMessage] { return readCheckout(repo, branch, mergeMessage); });

    const CopyRead copy = readCopy(task, onlyIfKept, clearance);
    std::optional<Delivery::Squash> squash;
    std::exception_ptr squashFailure;
    try {
        squash = squashing.get();
    } catch (...) {
        squashFailure = std::current_exception();
    }
    if (onlyIfKept && !copy.kept)
        return std::nullopt;
    if (!copy.clear)
        throw GitError(Deliver::unclearedWarningsText());
    const CheckoutRead read = checkoutReading.get();
    const Delivery::Checkout checkout = read.checkout.value_or(Delivery::Checkout{});
    if (!checkout.branch) {
        throw GitError(QStringLiteral("O projeto não está em nenhum branch agora (HEAD solto). Faça "
                                      "checkout de um branch e tente de novo."));
    }
    if (squashFailure)
        std::rethrow_exception(squashFailure);
    // What is about to happen is written down first: should the app end
    // while git merges, the next start finishes or undoes it.
    DeliveryJournal::Entry entry;
    entry.id = QUuid::createUuid();
    entry.taskID = task.id;
    entry.projectID = task.projectID;
    entry.repo = repo;
    entry.target = *checkout.branch;
    entry.before = headOf(repo);
    entry.taskCommit = squash->commit;
    entry.phase = QStringLiteral("merging");
    entry.archive = archive;
    entry.started = QDateTime::currentDateTimeUtc();
    std::optional<Delivery::MergeResult> result;
    QUuid journal;
    QString before;
    std::future<void> resetting;
    {
        MergeJournal kept(entry);
        Delivery::moveBranch(*squash);
        before = headOf(repo);
        // The copy's index and the checkout are apart: the copy is brought
        // in line while the merge runs.
        resetting = std::async(std::launch::async,
                               [squash, settings = copy.settings] { resetCopy(*squash, settings); });
        kept.ready(before);
        const ProcessRunner::StartWatch watch([&kept](qint64 pid) { kept.started(pid); });
        try {
            result = Delivery::merge(repo, task.branch, mergeMessage, true, checkout, read.merge, read.settings);
        } catch (...) {
            resetting.get();
            throw;
        }
        if (result->kind == Delivery::MergeResult::Kind::merged)
            journal = kept.keep();
    }
    resetting.get();
    const bool broughtIn = result->kind != Delivery::MergeResult::Kind::merged || before.isEmpty()
        || result->commit != before;
    return MergeWork{*result, *checkout.branch, broughtIn, journal};
}

// Whether the commit the task would deliver now (its last step) carries no
// blocking warning beyond those the person acknowledged. The commit their
// scan read needs no second scan; any other is scanned here, on the git
// queue. A scan that cannot run blocks, as it does in the sheet.
QCoro::Task<bool> cleared(QPointer<AppStore> store, TaskItem task, DeliveryClearance clearance)
{
    if (task.turns.isEmpty())
        co_return true;
    const QString commit = task.turns.last().commit;
    if (commit == clearance.scannedCommit)
        co_return true;
    auto scan = [task, commit] { return DeliveryGuard::scan(task.worktree, task.baseCommit, commit); };
    QList<DeliveryWarning> found;
    try {
        found = co_await store->runGit(std::move(scan));
    } catch (...) {
        co_return false;
    }
    co_return clearedBy(found, clearance);
}

} // namespace

QString Deliver::unclearedWarningsText()
{
    return QStringLiteral("Nada foi levado: o estado que iria pro projeto tem avisos que ainda não foram conferidos. "
                          "Confira os avisos e tente de novo.");
}

QString Deliver::journalUnwrittenText(const QString &folder)
{
    return QStringLiteral("Nada foi juntado ao projeto: não consegui anotar a entrega em \"%1\" (o disco pode estar "
                          "cheio ou a pasta sem permissão de escrita). Libere espaço ou confira a pasta e tente de novo.")
        .arg(folder);
}

QString Deliver::checkingWarningsText()
{
    return QStringLiteral("Conferindo os avisos antes de levar…");
}

QString rawText(DeliverMode mode)
{
    return mode == DeliverMode::merge ? QStringLiteral("merge") : QStringLiteral("pullRequest");
}

std::optional<DeliverMode> deliverModeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("merge"))
        return DeliverMode::merge;
    if (raw == QLatin1String("pullRequest"))
        return DeliverMode::pullRequest;
    return std::nullopt;
}

DeliveryBrowser::~DeliveryBrowser()
{
    uninstall(this);
}

DeliveryBrowser &DeliveryBrowser::fallback()
{
    static DesktopBrowser desktop;
    return desktop;
}

DeliverOutcome DeliverOutcome::merged(const QString &branch)
{
    DeliverOutcome o;
    o.kind = Kind::merged;
    o.branch = branch;
    return o;
}

DeliverOutcome DeliverOutcome::pullRequest(const QString &url)
{
    DeliverOutcome o;
    o.kind = Kind::pullRequest;
    o.url = url;
    return o;
}

DeliverOutcome DeliverOutcome::conflict(const QStringList &files, const QString &target)
{
    DeliverOutcome o;
    o.kind = Kind::conflict;
    o.files = files;
    o.target = target;
    return o;
}

DeliverOutcome DeliverOutcome::failed(const QString &message)
{
    DeliverOutcome o;
    o.kind = Kind::failed;
    o.message = message;
    return o;
}

namespace Deliver {

QString deliveryTitle(const QString &message, const QString &taskTitle)
{
    const QStringList lines = nonEmptyLines(message);
    if (lines.isEmpty())
        return taskTitle;
    const QString first = lines.first().trimmed();
    return first.isEmpty() ? taskTitle : first;
}

QString pullRequestBody(const QString &message, const QString &agentName, const std::optional<IssueRef> &issue)
{
    // Everything after the first line that is not empty.
    QString rest;
    const QStringList lines = message.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        rest = lines.mid(i + 1).join(QLatin1Char('\n'));
        break;
    }
    QString body = rest.trimmed();
    if (body.isEmpty())
        body = QStringLiteral("Feito por %1 no Varnel.").arg(agentName);
    if (issue) {
        const QString mark = QStringLiteral("#") + QString::number(issue->number);
        if (!body.contains(mark))
            body += QStringLiteral("\n\nCloses ") + mark;
    }
    return body;
}

void finishDelivery(AppStore &store, const QUuid &taskID, bool archive)
{
    const QDateTime moment = store.now();
    store.update(taskID, [moment](TaskItem &t) { t.deliveredAt = moment; });
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    if (!archive || task->prURL) {
        changeStatus(store, taskID, TaskStatusEvent::of(TaskStatusEvent::Kind::delivered));
        store.save();
        return;
    }
    store.archive(taskID);
    Cleanup::removeWorktreeAfterDelivery(store, taskID);
}

QString suggestedCommitMessage(const AppStore &store, const TaskItem &task)
{
    const QList<Turn> own = task.ownTurns();
    QString head = task.title;
    if (!own.isEmpty() && own.last().aiTitle && !own.last().aiTitle->isEmpty())
        head = *own.last().aiTitle;
    if (task.issue)
        head += QStringLiteral(" (#") + QString::number(task.issue->number) + QLatin1Char(')');

    std::optional<QString> answer;
    if (const std::optional<ClaudeTranscript> transcript = ClaudeTranscript::ofTask(task, store.profile(task.profileID)))
        answer = Transcript::lastAssistantText(*transcript, 1500);
    if (!answer)
        answer = task.lastMessage;
    if (!answer && !task.turns.isEmpty())
        answer = task.turns.last().summary;
    const QString trimmed = answer.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? head : head + QStringLiteral("\n\n") + trimmed;
}

QCoro::Task<DeliverOutcome> deliver(AppStore *storePointer, QUuid taskID, DeliverMode mode, QString message,
                                    bool archiveAfter, bool includeShots, bool openPR,
                                    std::optional<DeliveryClearance> clearance)
{
    const QString notFound = QStringLiteral("Tarefa não encontrada.");
    QPointer<AppStore> store(storePointer);
    if (!store)
        co_return DeliverOutcome::failed(notFound);
    std::optional<TaskItem> first = store->task(taskID);
    if (!first)
        co_return DeliverOutcome::failed(notFound);
    // A demonstration task has no branch in any repository: it ends here,
    // before any git or network work.
    if (first->isDemo())
        co_return DeliverOutcome::failed(QStringLiteral("Na demonstração nada é entregue de verdade."));
    const std::optional<Project> project = store->project(first->projectID);
    if (!project)
        co_return DeliverOutcome::failed(notFound);

    addBusy(*store, taskID);
    auto leave = [&](DeliverOutcome outcome) {
        if (store)
            removeBusy(*store, taskID);
        return outcome;
    };
    auto merged = [&](const MergeWork &done) {
        if (done.result.kind == Delivery::MergeResult::Kind::conflict)
            return leave(DeliverOutcome::conflict(done.result.files, done.target));
        // A merge that found nothing to bring in merged nothing: it is not
        // announced as one.
        if (done.broughtIn)
            store->showFlash(taskID, QStringLiteral("Juntado em ") + done.target, IslandFlash::Kind::merged);
        finishDelivery(*store, taskID, archiveAfter);
        // The journal goes once the delivery is on disk, and with it what
        // the caller records right after this answer in the same turn (a
        // queue's item): only a save asked for after that holds both.
        if (!done.journal.isNull()) {
            QTimer::singleShot(0, store.data(), [store, journal = done.journal] {
                if (store)
                    store->save([journal](bool ok) {
                        if (ok)
                            DeliveryJournal::remove(journal);
                    });
            });
        }
        return leave(DeliverOutcome::merged(done.target));
    };

    const bool stepFirst = !first->isMaestro() && !first->isDemo();
    const QString repo = project->path;
    // A team member's commits reach its branch, and what it left in the
    // shared git folder leaves it, before anything is delivered.
    co_await MemberCopies::tidy(store, taskID);
    if (!store)
        co_return DeliverOutcome::failed(notFound);
    if (const std::optional<TaskItem> fresh = store->task(taskID))
        first = fresh;

    // A merge usually finds the copy as its last step left it: that is
    // told while the checkout is read, and the delivery goes on in the
    // same work. Otherwise the step is saved first, as always.
    // The shortcut delivers the last step as it is: its warnings are read
    // in the same work when they are not the ones the person saw.
    std::optional<MergeWork> kept;
    if (mode == DeliverMode::merge && stepFirst && !first->turns.isEmpty()) {
        try {
            auto work = [task = *first, repo, message, title = deliveryTitle(message, first->title), archiveAfter,
                         clearance]() { return mergeWork(task, repo, message, title, true, archiveAfter, clearance); };
            kept = co_await store->runGit(std::move(work));
        } catch (...) {
            co_return leave(DeliverOutcome::failed(describe(std::current_exception())));
        }
        if (!store)
            co_return DeliverOutcome::failed(notFound);
        if (kept)
            co_return merged(*kept);
    }

    if (stepFirst) {
        const Delivery::StepFirst saved
            = co_await Delivery::keepStepFirst(store, taskID, QStringLiteral("Antes de levar pro projeto"));
        if (!store)
            co_return DeliverOutcome::failed(notFound);
        // The save took our mark away with its own; the delivery still runs.
        addBusy(*store, taskID);
        if (saved.failed) {
            // Delivering the previous step would leave the newest work out
            // while saying it was delivered.
            co_return leave(DeliverOutcome::failed(
                QStringLiteral("Não consegui salvar o estado atual da tarefa antes de levar, então nada foi levado. "
                               "Resolva o problema e tente de novo.\n\n")
                + saved.reason));
        }
    }

    const std::optional<TaskItem> current = store->task(taskID);
    if (!current)
        co_return leave(DeliverOutcome::failed(notFound));
    const TaskItem task = *current;
    if (clearance) {
        const bool clear = co_await cleared(store, task, *clearance);
        if (!store)
            co_return DeliverOutcome::failed(notFound);
        if (!clear)
            co_return leave(DeliverOutcome::failed(unclearedWarningsText()));
    }
    const QString agent = store->agentName(task);
    const QString title = deliveryTitle(message, task.title);

    if (mode == DeliverMode::merge) {
        MergeWork done;
        try {
            auto work = [task, repo, message, title, archiveAfter]() {
                return *mergeWork(task, repo, message, title, false, archiveAfter);
            };
            done = co_await store->runGit(std::move(work));
        } catch (...) {
            co_return leave(DeliverOutcome::failed(describe(std::current_exception())));
        }
        if (!store)
            co_return DeliverOutcome::failed(notFound);
        co_return merged(done);
    }

    PullRequestWork done;
    try {
        auto work = [task, repo, message, title, agent, shots = includeShots]() -> PullRequestWork {
            const QString base = Delivery::currentBranch(repo).value_or(QStringLiteral("main"));
            Delivery::commitTask(task, message);
            Delivery::push(repo, task.branch);
            QString body = pullRequestBody(message, agent, task.issue);
            std::optional<QString> warning;
            if (shots) {
                try {
                    if (const std::optional<QString> section = PRShots::section(task, repo, QStringLiteral("origin")))
                        body += QStringLiteral("\n\n") + *section;
                } catch (const GitError &error) {
                    warning = error.message();
                } catch (const std::exception &error) {
                    warning = QString::fromUtf8(error.what());
                }
            }
            const QString url = Delivery::createPR(repo, task.branch, base, title, body);
            return PullRequestWork{url, warning};
        };
        done = co_await store->runGit(std::move(work));
    } catch (...) {
        co_return leave(DeliverOutcome::failed(describe(std::current_exception())));
    }
    if (!store)
        co_return DeliverOutcome::failed(notFound);

    if (done.shotWarning) {
        store->navigation().reportError(QStringLiteral("O PR abriu, mas sem as fotos das telas: não deu pra enviá-las pro "
                                              "branch varnel/telas.\n\n")
                               + *done.shotWarning);
    }
    if (openPR) {
        const QUrl address(done.url, QUrl::StrictMode);
        if (address.isValid() && address.scheme().startsWith(QStringLiteral("http"))) {
            DeliveryBrowser::current().open(done.url);
        }
    }
    std::optional<qint64> pushedTurn;
    if (!task.turns.isEmpty())
        pushedTurn = task.turns.last().index;
    const QString url = done.url;
    store->update(taskID, [url, pushedTurn](TaskItem &t) {
        t.prURL = url;
        t.prPushedTurn = pushedTurn;
        t.prSeen = QStringList();
    });
    store->showFlash(taskID, QStringLiteral("PR aberto"), IslandFlash::Kind::pr);
    finishDelivery(*store, taskID, archiveAfter);
    co_return leave(DeliverOutcome::pullRequest(url));
}

} // namespace Deliver
