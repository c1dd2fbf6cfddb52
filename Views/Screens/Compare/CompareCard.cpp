/*
 * Holds a snapshot of one task's display values that show() replaces as a whole, with the text
 * getters formatting from it on demand through CompareTexts.
 */
#include "CompareCard.h"

#include "CompareTexts.h"
#include "Store/Catalog.h"
#include "Foundation/IdText.h"
#include "Store/StoreParts.h"

CompareCard::CompareCard(bool first, QObject *parent)
    : QObject(parent)
    , m_first(first)
{
}

QString CompareCard::ordinal() const
{
    return CompareTexts::ordinal(m_first);
}

QString CompareCard::stepsText() const
{
    return CompareTexts::steps(m_ownSteps);
}

QString CompareCard::addedText() const
{
    // Totals that are present but zero still go through CompareTexts; only absent totals give an
    // empty string.
    return m_totals ? CompareTexts::plus(m_totals->added) : QString();
}

QString CompareCard::deletedText() const
{
    return m_totals ? CompareTexts::minus(m_totals->deleted) : QString();
}

QString CompareCard::keepHelp() const
{
    return CompareTexts::keepHelp(canKeep());
}

void CompareCard::show(const StoreParts &store, const std::optional<TaskItem> &task,
                       const std::optional<Totals> &totals)
{
    const QString id = task ? IdText::of(task->id) : QString();
    const QString title = task ? task->title : QString();
    const QString summary = task ? task->cardSummary() : QString();
    // The agent's name needs the catalog, so a null store leaves it empty while the other values
    // still come from the task.
    const QString agent = task && store ? store.catalog->agentName(*task) : QString();
    const qsizetype own = task ? task->ownTurns().size() : 0;
    // One signal serves all the changing properties, so an unchanged snapshot must return here or
    // every binding on the card would be evaluated again.
    if (id == m_taskId && title == m_title && summary == m_summary && agent == m_agent && own == m_ownSteps
        && totals == m_totals)
        return;
    m_taskId = id;
    m_title = title;
    m_summary = summary;
    m_agent = agent;
    m_ownSteps = own;
    m_totals = totals;
    Q_EMIT changed();
}
