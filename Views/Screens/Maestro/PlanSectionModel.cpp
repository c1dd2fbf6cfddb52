/*
 * Splits the plan notes of a followed task into the current version, which is the last note, and
 * the earlier ones, which go reversed into OlderPlansModel. refresh() runs on a new id or when
 * FollowedTask reports a change, and updates both from the same list. The getters rely on the
 * notes being ordered oldest first. The timer only announces the update line again, since its age
 * is computed at each read.
 */
#include "PlanSectionModel.h"

#include "Chat/MarkdownLite.h"
#include "Design/Theme.h"
#include "Foundation/IdText.h"
#include "MaestroTexts.h"
#include "Mission/Mission.h"
#include "Store/StoreClock.h"
#include "Store/StoreParts.h"

int OlderPlansModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant OlderPlansModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlanNote &note = m_notes.at(index.row());
    switch (role) {
    case NoteIdRole: return IdText::of(note.id);
    case DateTextRole: return MaestroTexts::versionDate(note.date);
    case TextRole: return Mission::planMarkdown(note.text);
    default: return {};
    }
}

QHash<int, QByteArray> OlderPlansModel::roleNames() const
{
    return {{NoteIdRole, "noteId"}, {DateTextRole, "dateText"}, {TextRole, "text"}};
}

// Versions only ever come at the top; the list is short, so a change that is
// not a plain arrival is shown anew.
void OlderPlansModel::setNotes(const QList<PlanNote> &newestFirst)
{
    if (newestFirst == m_notes)
        return;
    // Going from [2, 1] to [3, 2, 1] gives 1 added, and the new list from position 1 on equals the
    // old one, so a single row is inserted at 0 and the existing rows stay. An edited or removed
    // note fails this test and leads to the reset.
    const qsizetype added = newestFirst.size() - m_notes.size();
    if (added > 0 && newestFirst.mid(added) == m_notes) {
        beginInsertRows({}, 0, int(added) - 1);
        m_notes = newestFirst;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_notes = newestFirst;
    endResetModel();
}

PlanSectionModel::PlanSectionModel(QObject *parent)
    : QObject(parent)
{
    m_tick.setInterval(30 * 1000);
    connect(&m_tick, &QTimer::timeout, this, &PlanSectionModel::updatedChanged);
    m_tick.start();
    connect(m_followed, &FollowedTask::changed, this, &PlanSectionModel::refresh);
}

QString PlanSectionModel::taskId() const
{
    return m_followed->idText();
}

void PlanSectionModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    // Refreshes directly instead of counting on FollowedTask::changed; should both happen, the
    // second run finds equal notes and returns.
    refresh();
}

void PlanSectionModel::refresh()
{
    const std::optional<TaskItem> task = m_followed->task();
    // A missing task and a task without a plan both become an empty list, the one form of "no
    // plan" used from here on.
    const QList<PlanNote> notes = task && task->plan ? *task->plan : QList<PlanNote>();
    if (notes == m_notes)
        return;
    m_notes = notes;
    QList<PlanNote> newestFirst;
    // Starts at the last but one, as the last note is the current version: [a, b, c] gives [b, a].
    // The index is signed, so with no notes it starts at -2, with one at -1, and the loop does not
    // run.
    for (qsizetype i = m_notes.size() - 2; i >= 0; --i)
        newestFirst.append(m_notes.at(i));
    // Filled before the signals, so a view that opens the list in response finds its rows ready.
    m_older.setNotes(newestFirst);
    Q_EMIT changed();
    Q_EMIT updatedChanged();
    // olderShown depends on the number of notes as well as on the toggle, so it can change here
    // while m_showOlder does not.
    Q_EMIT showOlderChanged();
}

QString PlanSectionModel::emptyHtml()
{
    return MarkdownLite::inlineHtml(QStringLiteral(
        "O maestro escreve aqui como vai dividir o trabalho (com `varnel note`) e atualiza conforme avança."));
}

QString PlanSectionModel::currentId() const
{
    return m_notes.isEmpty() ? QString() : IdText::of(m_notes.last().id);
}

QString PlanSectionModel::currentText() const
{
    return m_notes.isEmpty() ? QString() : Mission::planMarkdown(m_notes.last().text);
}

QVariantList PlanSectionModel::updatedParts() const
{
    if (m_notes.isEmpty())
        return {};
    const QDateTime date = m_notes.last().date;
    const StoreParts &s = StoreParts::shared();
    const QDateTime now = s ? s.clock->now() : QDateTime::currentDateTimeUtc();
    return {MaestroTexts::updatedText(date), Theme::ageText(date.msecsTo(now) / 1000)};
}

QString PlanSectionModel::olderText() const
{
    // The current version is not counted: 3 notes read "Versões anteriores (2)".
    return hasOlder() ? MaestroTexts::olderToggle(m_notes.size() - 1) : QString();
}

void PlanSectionModel::toggleOlder()
{
    // The state flips even with no older version; olderShown then stays false until a second note
    // arrives.
    m_showOlder = !m_showOlder;
    Q_EMIT showOlderChanged();
}
