/*
 * Decorates the source inbox rows one to one with roles computed on demand. Nothing is cached:
 * data reads the event's fields through the base class, looks its task up in the store and derives
 * title, state and closed-project notes from it at that moment. Since those answers depend on
 * tasks, projects and the clock as well as on the source, refresh announces all rows as changed
 * when one of these moves. activate and reopen read the same roles, so a click is judged by the
 * row's current state.
 */
#include "InboxRowsModel.h"

#include "Attention/Inbox.h"
#include "Foundation/IdText.h"
#include "InboxListModel.h"
#include "Models.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Store/Catalog.h"
#include "Store/ClosedProjects.h"
#include "Store/Navigation.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

#include <QLocale>

namespace {

// Points at string literals, which outlive every copy; the texts are UTF-8.
struct KindLook
{
    const char *symbol;
    const char *color;
    const char *word;
};

const QHash<QString, KindLook> &looks()
{
    static const QHash<QString, KindLook> table{
        {QStringLiteral("finished"), {"checkmark.circle.fill", "green", "terminou"}},
        {QStringLiteral("needsYou"), {"hand.raised.fill", "amber", "precisa de você"}},
        {QStringLiteral("budget"), {"gauge.with.dots.needle.67percent", "amber", "orçamento passou"}},
        {QStringLiteral("ciFailed"), {"xmark.octagon.fill", "delText", "CI falhou"}},
        {QStringLiteral("merged"), {"arrow.triangle.merge", "green", "juntado"}},
        {QStringLiteral("pr"), {"arrow.up.forward.circle.fill", "blue", "PR"}},
        {QStringLiteral("comment"), {"text.bubble.fill", "blue", "comentário no PR"}},
        {QStringLiteral("problem"), {"exclamationmark.triangle.fill", "delText", "deu problema"}},
        {QStringLiteral("info"), {"sparkles", "text3", "aviso"}},
    };
    return table;
}

KindLook lookOf(const QString &kind)
{
    // An unknown kind takes the "info" look; without that entry it would get null pointers.
    return looks().value(kind, looks().value(QStringLiteral("info")));
}

} // namespace

InboxRowsModel::InboxRowsModel()
    : InboxRowsModel(StoreParts::shared())
{
}

InboxRowsModel::InboxRowsModel(const StoreParts &store, QObject *parent)
    : InboxRowsModel(store, store ? Models::of(store.store())->inbox() : nullptr, parent)
{
}

InboxRowsModel::InboxRowsModel(const StoreParts &store, QAbstractItemModel *rows, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_store(store)
{
    if (!store || !rows)
        return;
    setSourceModel(rows);
    // A renamed or archived task and a closed project change what rows show without any change in
    // the source model, so they are listened to here.
    connect(store.tasks, &TaskRepository::tasksChanged, this, &InboxRowsModel::refresh);
    connect(store.catalog, &Catalog::projectsChanged, this, &InboxRowsModel::refresh);
    connect(this, &QAbstractItemModel::rowsInserted, this, &InboxRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &InboxRowsModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &InboxRowsModel::countChanged);
    // "há 5 min" grows older by itself.
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &InboxRowsModel::refresh);
    m_minute.start();
}

QDateTime InboxRowsModel::now() const
{
    return m_store ? m_store.clock->now() : QDateTime::currentDateTimeUtc();
}

void InboxRowsModel::refresh()
{
    // Without this check an empty model would announce a range of invalid indexes. No roles are
    // named, which tells views to read all of them again.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

QHash<int, QByteArray> InboxRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    // These names are what QML delegates bind to, and some differ from the enum: ColorRole is
    // symbolColor, ArchivedRole is archivedNote and yields a bool.
    names.insert(SymbolRole, "symbol");
    names.insert(ColorRole, "symbolColor");
    names.insert(ShownTitleRole, "shownTitle");
    names.insert(ActiveRole, "active");
    names.insert(ArchivedRole, "archivedNote");
    names.insert(DetailRole, "detail");
    names.insert(WhenRole, "when");
    names.insert(DateHelpRole, "dateHelp");
    names.insert(AccessibleRole, "accessibleLabel");
    names.insert(ClosedNoteRole, "closedNote");
    names.insert(ReopenNameRole, "reopenName");
    return names;
}

QVariant InboxRowsModel::data(const QModelIndex &index, int role) const
{
    // Roles below SymbolRole belong to the source model and pass through untouched, so the
    // source's own roles must stay under Qt::UserRole + 100.
    if (role < SymbolRole)
        return QIdentityProxyModel::data(index, role);
    const auto source = [&](InboxListModel::Role r) { return QIdentityProxyModel::data(index, r); };
    const QString kind = source(InboxListModel::KindRole).toString();
    const QString taskText = source(InboxListModel::TaskIdRole).toString();
    const bool hasTask = !taskText.isEmpty();
    const std::optional<TaskItem> task = hasTask && m_store
                                             ? m_store.tasks->task(IdText::from(taskText))
                                             : std::nullopt;
    // Three cases: no task named gives neither active nor archived, a task that is gone or
    // archived gives archived, a live one gives active.
    const bool active = task && !task->archived;
    // Asked for active tasks alone, which also proves m_store is set before it is dereferenced.
    const std::optional<Project> closed = active ? ClosedProjects::of(*m_store.catalog, *task) : std::nullopt;
    const QDateTime date = source(InboxListModel::DateRole).toDateTime();
    const QString when = InboxEvent::when(date, now());
    switch (Role(role)) {
    case SymbolRole:
        return symbolFor(kind);
    case ColorRole:
        return colorFor(kind);
    case ShownTitleRole:
        // An archived task still lends its title; the event's own title is used once the task is
        // gone or none was named.
        if (task)
            return task->isMaestro() ? QStringLiteral("Maestro") : task->title;
        return source(InboxListModel::TitleRole);
    case ActiveRole:
        return active;
    case ArchivedRole:
        return hasTask && !active;
    case DetailRole: {
        QStringList parts;
        // Empty pieces are skipped, so a row without an agent shows its text with no leading dot.
        for (const QString &part : {source(InboxListModel::AgentRole).toString(),
                                    source(InboxListModel::TextRole).toString()})
            if (!part.isEmpty())
                parts.append(part);
        return parts.join(QStringLiteral(" · "));
    }
    case WhenRole:
        return when;
    case DateHelpRole:
        return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    case AccessibleRole: {
        // Reads like "terminou: title, text, há 5 min, não lido", with the closed-project note
        // last.
        QString label = kindWord(kind) + QStringLiteral(": ") + source(InboxListModel::TitleRole).toString()
                        + QStringLiteral(", ") + source(InboxListModel::TextRole).toString()
                        + QStringLiteral(", ") + when;
        if (source(InboxListModel::UnreadRole).toBool())
            label += QStringLiteral(", não lido");
        if (closed)
            label += QStringLiteral(", ") + ClosedProjects::note(closed->name);
        return label;
    }
    case ClosedNoteRole:
        return closed ? ClosedProjects::note(closed->name) : QString();
    case ReopenNameRole:
        return closed ? ClosedProjects::reopenName(closed->name) : QString();
    }
    return {};
}

bool InboxRowsModel::activate(int row)
{
    if (!m_store || row < 0 || row >= rowCount())
        return false;
    const QModelIndex at = index(row, 0);
    // Goes through data, so the click follows the state at this moment, even if the row was drawn
    // before its task was archived.
    if (!data(at, ActiveRole).toBool())
        return false;
    m_store.navigation->openTask(IdText::from(data(at, InboxListModel::TaskIdRole).toString()));
    return true;
}

bool InboxRowsModel::reopen(int row)
{
    if (!m_store || row < 0 || row >= rowCount())
        return false;
    const QModelIndex at = index(row, 0);
    // An empty note stands for no closed project, and so also for a task that is gone or archived.
    if (data(at, ClosedNoteRole).toString().isEmpty())
        return false;
    return ProjectLifecycle::reopenForTask(*m_store.store(),
                                           IdText::from(data(at, InboxListModel::TaskIdRole).toString()));
}

QString InboxRowsModel::reopenWord()
{
    return ClosedProjects::reopenWord();
}

QString InboxRowsModel::symbolFor(const QString &kind)
{
    return QString::fromUtf8(lookOf(kind).symbol);
}

QString InboxRowsModel::colorFor(const QString &kind)
{
    return QString::fromUtf8(lookOf(kind).color);
}

QString InboxRowsModel::kindWord(const QString &kind)
{
    return QString::fromUtf8(lookOf(kind).word);
}
