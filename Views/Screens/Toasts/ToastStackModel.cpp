/*
 * Adds display roles to the shared toast rows and keeps one timer running for the earliest
 * deadline in the store's queue. Changes go through the store: hovering, dismissing and expiring
 * edit the queue, and the store's toastsChanged signal leads back here to set the timer again and
 * announce the new layout. The hover flag lives here while the paused deadlines live in the queue,
 * so the two have to change together. The static functions give the geometry of the pile,
 * collapsed or fanned out.
 */
#include "ToastStackModel.h"

#include "Store/Catalog.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Attention/Inbox.h"
#include "Attention/ToastTiming.h"
#include "Foundation/IdText.h"
#include "Models.h"
#include "Model/QmlValue.h"

#include <algorithm>

namespace {

// The step of 52 in offsetAt is this height plus the gap of 8 that heightFor uses, so the three
// numbers have to change together.
constexpr qreal pillHeight = 44;

// The row is used directly as a position in the queue, so the source model's rows must follow the
// queue's order. A row outside the queue gives no toast, and data then answers with an invalid
// variant.
std::optional<Toast> toastAt(const StoreParts &store, int row)
{
    if (!store || row < 0 || row >= store.live->toasts().items.size())
        return std::nullopt;
    return store.live->toasts().items.at(row);
}

} // namespace

ToastStackModel::ToastStackModel()
    : ToastStackModel(StoreParts::shared())
{
}

ToastStackModel::ToastStackModel(const StoreParts &store, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_store(store)
{
    // Single shot, because rearm picks a new interval after each ring.
    m_clock.setSingleShot(true);
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &ToastStackModel::expireDue);
    // Without a store there is no source model and nothing is connected; the other methods check
    // the store for the same reason.
    if (!store)
        return;
    setSourceModel(Models::of(store.store())->toasts());
    // Taken once the source is set, so that the first toastsChanged compares with the real number
    // of rows.
    m_lastCount = rowCount();
    connect(store.live, &LiveState::toastsChanged, this, &ToastStackModel::toastsChanged);
    connect(store.live, &LiveState::confettiKeyChanged, this, &ToastStackModel::confettiKeyChanged);
    // Agent, branch and tooltip are read from the task and the catalog, not from the toast, so a
    // change there has to refresh rows whose toasts stayed the same.
    connect(store.tasks, &TaskRepository::tasksChanged, this, &ToastStackModel::refreshRows);
    connect(store.catalog, &Catalog::profilesChanged, this, &ToastStackModel::refreshRows);
    rearm();
}

QHash<int, QByteArray> ToastStackModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(ShownTextRole, "shownText");
    names.insert(InboxKindRole, "inboxKind");
    names.insert(GlyphRole, "glyph");
    names.insert(SymbolRole, "symbol");
    names.insert(SymbolColorRole, "symbolColor");
    names.insert(AgentRole, "agent");
    names.insert(BranchRole, "branch");
    names.insert(TaskExistsRole, "taskExists");
    names.insert(TooltipRole, "tooltip");
    names.insert(TaskIdRole, "taskId");
    return names;
}

QVariant ToastStackModel::data(const QModelIndex &index, int role) const
{
    // Roles below the first one added here belong to the source model and pass straight through.
    if (role < ShownTextRole)
        return QIdentityProxyModel::data(index, role);
    const std::optional<Toast> toast = toastAt(m_store, index.row());
    if (!toast)
        return {};
    const IslandFlash &flash = toast->flash;
    const InboxEvent::Kind kind = InboxEvent::flashKind(flash.kind, flash.text);
    const QString kindName = InboxEvent::kindName(kind);
    const QString shown = InboxEvent::flashText(flash.text, kind);
    // The task may be gone while its toast still shows; the task roles then turn empty or false,
    // and the tooltip falls back to the shown text.
    const std::optional<TaskItem> task = m_store.tasks->task(flash.taskID);
    switch (Role(role)) {
    case ShownTextRole:
        return shown;
    case InboxKindRole:
        return kindName;
    case GlyphRole:
        return kind == InboxEvent::Kind::finished ? QStringLiteral("check")
               : kind == InboxEvent::Kind::merged ? QStringLiteral("merge")
                                                  : QStringLiteral("symbol");
    case SymbolRole:
        return symbolFor(kindName);
    case SymbolColorRole:
        return symbolColorFor(flash);
    case AgentRole:
        if (!task)
            return QString();
        return task->isMaestro() ? QStringLiteral("Maestro") : m_store.catalog->agentName(*task);
    case BranchRole:
        return task ? branchShown(task->branch) : QString();
    case TaskExistsRole:
        return task.has_value();
    case TaskIdRole:
        return task ? task->idText() : QString();
    case TooltipRole:
        return task ? QStringLiteral("Abrir ") + task->title : shown;
    }
    return {};
}

void ToastStackModel::setHovering(bool on)
{
    // Repeating the same value does nothing, so one hover pauses the queue once and is matched by
    // one resume.
    if (on == m_hovering || !m_store)
        return;
    m_hovering = on;
    m_store.live->editToasts([&](ToastQueue &q) {
        if (on)
            ToastTiming::pause(q, m_store.clock->now());
        else
            ToastTiming::resume(q, m_store.clock->now());
    });
    Q_EMIT layoutChanged();
}

qreal ToastStackModel::heightFor(int n, bool fanned)
{
    if (n <= 0)
        return 0;
    if (fanned)
        return pillHeight * n + 8 * (n - 1);
    // Only three pills count while collapsed: 3 toasts take 44 + 9 * 2 = 62, and so do 5. Fanned
    // out, 3 take 44 * 3 + 8 * 2 = 148.
    return pillHeight + 9 * (std::min(n, 3) - 1);
}

qreal ToastStackModel::stackHeight() const
{
    return heightFor(count(), expanded());
}

QString ToastStackModel::confettiKey() const
{
    if (!m_store || !m_store.live->confettiKey())
        return {};
    return StoreQml::idText(*m_store.live->confettiKey());
}

qreal ToastStackModel::scaleAt(int depth, bool expanded)
{
    // Each level shrinks by 5 percent down to 0.85 at depth 3: depth 2 gives 0.9, and depth 5
    // still 0.85.
    return expanded ? 1.0 : 1.0 - 0.05 * std::min(std::max(depth, 0), 3);
}

qreal ToastStackModel::offsetAt(int depth, bool expanded)
{
    return (expanded ? 52.0 : 9.0) * std::max(depth, 0);
}

qreal ToastStackModel::opacityAt(int depth, bool expanded)
{
    // Hides the pills from depth 3 on while collapsed, matching the three that heightFor leaves
    // room for.
    return expanded || depth < 3 ? 1.0 : 0.0;
}

bool ToastStackModel::mutedAt(int depth, bool expanded)
{
    return depth > 0 && !expanded;
}

void ToastStackModel::dismiss(const QString &flashId)
{
    if (!m_store)
        return;
    const QUuid id = IdText::from(flashId);
    m_store.live->editToasts([&](ToastQueue &q) { ToastTiming::dismiss(q, id); });
}

void ToastStackModel::activate(const QString &flashId)
{
    if (!m_store)
        return;
    const QUuid id = IdText::from(flashId);
    for (const Toast &toast : m_store.live->toasts().items) {
        if (toast.flash.id == id && m_store.tasks->task(toast.flash.taskID)) {
            m_store.navigation->openTask(toast.flash.taskID);
            break;
        }
    }
    // Runs after the loop, because it edits the queue whose items the loop walks. It also runs
    // when the task is gone, so a click always asks for the toast to be removed.
    dismiss(flashId);
}

int ToastStackModel::waitMs() const
{
    if (!m_store)
        return -1;
    const std::optional<QDateTime> due = ToastTiming::nextDeadline(m_store.live->toasts());
    if (!due)
        return -1;
    // A deadline already past gives 0, so the timer rings at once. The cap of one day, 86,400,000
    // ms, keeps the value within an int.
    return int(std::clamp<qint64>(m_store.clock->now().msecsTo(*due), 0, 24 * 3600 * 1000));
}

void ToastStackModel::expireDue()
{
    if (!m_store)
        return;
    // Works on a copy and writes it back only if something expired, so a ring that removes nothing
    // leaves the store untouched.
    ToastQueue q = m_store.live->toasts();
    if (ToastTiming::expire(q, m_store.clock->now()))
        m_store.live->setToasts(q);
    // Needed even when nothing was removed: after an early ring, or one cut short by the one-day
    // cap, the same deadline is still ahead and the single-shot timer has stopped.
    rearm();
}

// One clock for every toast, set for the earliest deadline; a new deadline
// (or none, while paused) sets it again.
void ToastStackModel::rearm()
{
    const std::optional<QDateTime> due = m_store ? ToastTiming::nextDeadline(m_store.live->toasts())
                                                 : std::nullopt;
    // A null date stands for no deadline, so that having none can be compared with m_armedFor like
    // any other value.
    const QDateTime key = due.value_or(QDateTime());
    // The same deadline is skipped only while its timer still runs, or when there is none to wait
    // for. Comparing the dates alone would leave a timer that rang too early stopped for good.
    if (key == m_armedFor && (m_clock.isActive() || !due))
        return;
    m_armedFor = key;
    m_clock.stop();
    if (due)
        m_clock.start(waitMs());
}

void ToastStackModel::toastsChanged()
{
    const int n = rowCount();
    if (m_lastCount > 0 && n == 0 && m_hovering) {
        // The region stops taking the pointer once empty: no leave comes.
        m_hovering = false;
        // The flag is cleared before this edit, so if the edit leads back into this method the
        // condition no longer holds. Without the resume the queue would stay paused with no hover
        // left to end it.
        m_store.live->editToasts([&](ToastQueue &q) { ToastTiming::resume(q, m_store.clock->now()); });
    }
    m_lastCount = n;
    rearm();
    Q_EMIT layoutChanged();
}

void ToastStackModel::refreshRows()
{
    // An empty model has no first or last index to announce. No roles are named in the signal,
    // which tells views to read all of them again.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

QString ToastStackModel::symbolFor(const QString &kind)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("needsYou"), QStringLiteral("hand.raised.fill")},
        {QStringLiteral("budget"), QStringLiteral("gauge.with.dots.needle.67percent")},
        {QStringLiteral("ciFailed"), QStringLiteral("xmark.octagon.fill")},
        {QStringLiteral("pr"), QStringLiteral("arrow.up.forward.circle.fill")},
        {QStringLiteral("comment"), QStringLiteral("text.bubble.fill")},
        {QStringLiteral("problem"), QStringLiteral("exclamationmark.triangle.fill")},
        {QStringLiteral("info"), QStringLiteral("sparkles")},
    };
    // A kind not in the table gives an empty name; finished and merged are among these, as they
    // have glyphs of their own.
    return symbols.value(kind);
}

// The colour follows the flash, not the inbox kind.
QString ToastStackModel::symbolColorFor(const IslandFlash &flash)
{
    switch (flash.kind) {
    case IslandFlash::Kind::pr:
        return QStringLiteral("blue");
    case IslandFlash::Kind::blocked:
        // A blocked flash is red unless its text starts with the word for a comment, which makes
        // it neutral.
        return flash.text.startsWith(u"CI falhou") || !flash.text.startsWith(u"Comentário")
                   ? QStringLiteral("red")
                   : QStringLiteral("text3");
    case IslandFlash::Kind::done:
        return flash.text.startsWith(u"Pronto") ? QStringLiteral("green") : QStringLiteral("text3");
    case IslandFlash::Kind::merged:
        return QStringLiteral("green");
    }
    return QStringLiteral("text3");
}

QString ToastStackModel::branchShown(const QString &branch)
{
    // Drops the 7 characters of the prefix, so "varnel/login" shows as "login"; other branches are
    // shown whole.
    return branch.startsWith(u"varnel/") ? branch.mid(7) : branch;
}
