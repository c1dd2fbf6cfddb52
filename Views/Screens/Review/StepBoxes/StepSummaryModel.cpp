/*
 * Turns one step of a task into ready-to-show texts, counts and flags. Both a new id and a store
 * change lead to refresh(), which copies the step into m_turn and emits changed() when something
 * differs. The getters read that copy instead of the store, so they agree with one another until
 * the next refresh.
 */
#include "StepSummaryModel.h"

#include "StepBoxTexts.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace {

// Narrows a 64-bit line count to the int the properties carry: 3,000,000,000 becomes 2,147,483,647
// instead of wrapping to a negative number.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

StepSummaryModel::StepSummaryModel(QObject *parent)
    : QObject(parent)
{
    m_ref.follow(this, [this] { refresh(); });
}

void StepSummaryModel::setTaskId(const QString &id)
{
    if (!m_ref.setTaskId(id))
        return;
    Q_EMIT idsChanged();
    refresh();
}

void StepSummaryModel::setTurnId(const QString &id)
{
    if (!m_ref.setTurnId(id))
        return;
    Q_EMIT idsChanged();
    refresh();
}

void StepSummaryModel::refresh()
{
    const std::optional<TaskItem> task = m_ref.task();
    std::optional<Turn> turn = m_ref.turn();
    const bool latest = task && turn && StepRef::isLatest(*task, *turn);
    // The flag is compared as well because a step added after this one ends its being the latest
    // while the step itself stays equal. The comparison has to come before the move below, which
    // empties `turn` of its contents.
    if (turn == m_turn && latest == m_latest)
        return;
    m_turn = std::move(turn);
    m_latest = latest;
    Q_EMIT changed();
}

QString StepSummaryModel::badge() const
{
    return m_turn ? StepBoxTexts::badge(m_turn->index) : QString();
}

QString StepSummaryModel::time() const
{
    if (!m_turn || !m_turn->date.isValid())
        return QString();
    // The locale's short time style, hours and minutes only (some locales'
    // short style carries seconds).
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Takes the seconds out together with the separator before them: "HH:mm:ss" becomes "HH:mm",
    // and "h:mm:ss AP" becomes "h:mm AP".
    format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    return locale.toString(m_turn->date.toLocalTime().time(), format.trimmed());
}

int StepSummaryModel::added() const { return m_turn ? clampedInt(m_turn->added) : 0; }
int StepSummaryModel::deleted() const { return m_turn ? clampedInt(m_turn->deleted) : 0; }

QString StepSummaryModel::addedText() const
{
    return m_turn ? StepBoxTexts::addedText(m_turn->added) : QString();
}

QString StepSummaryModel::deletedText() const
{
    return m_turn ? StepBoxTexts::deletedText(m_turn->deleted) : QString();
}

bool StepSummaryModel::promptShown() const
{
    return m_turn && m_turn->prompt && !m_turn->prompt->isEmpty();
}

bool StepSummaryModel::replyShown() const
{
    // An empty reply still counts as a reply.
    return m_turn && m_turn->kind == TurnKind::agent && m_turn->summary.has_value();
}

QString StepSummaryModel::restoreNote() const
{
    return restoreShown() ? StepBoxTexts::restoreNote(m_turn->restoredFrom) : QString();
}

QString StepSummaryModel::reviewLabel() const
{
    // reviewShown() is true only with both a step and a review, which is what allows the two
    // dereferences here.
    return reviewShown() ? StepBoxTexts::reviewLabel(m_turn->review->reviewer) : QString();
}

QString StepSummaryModel::barLabel() const
{
    if (!m_turn)
        return QString();
    return QString::number(m_turn->added) + QStringLiteral(" linhas adicionadas, ") + QString::number(m_turn->deleted)
        + QStringLiteral(" removidas");
}
