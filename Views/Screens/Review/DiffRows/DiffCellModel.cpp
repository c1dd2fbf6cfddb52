/*
 * Derives everything a line cell shows from four inputs, through the pure function facts. Each
 * setter ignores an equal value and otherwise calls update, which recomputes all facts together
 * and emits the single signal that the properties share. Between classBegin and componentComplete
 * update does nothing; an object made directly in C++ starts as complete and updates at each
 * change.
 */
#include "DiffCellModel.h"

// An unchanged line numbered 12 and 14 gives, on the left, one column with old number 12 and new
// number -1, while its own number is 14 on the "new" side.
DiffCellModel::Facts DiffCellModel::facts(const QString &kind, int oldLine, int newLine, Side side)
{
    Facts f;
    f.gutter = side == Side::unified ? 2 : 1;
    const bool deleted = kind == QLatin1String("del");
    f.number = deleted ? oldLine : newLine;
    f.numberSide = deleted ? QStringLiteral("old") : QStringLiteral("new");
    f.oldNumber = side == Side::right ? -1 : oldLine;
    f.newNumber = side == Side::left ? -1 : newLine;
    // An unchanged line is shown in both halves; only the right copy takes
    // comments, so one line never has two comment buttons.
    f.allowComments = !(side == Side::left && kind == QLatin1String("ctx"));
    return f;
}

DiffCellModel::Side DiffCellModel::sideFrom(const QString &text)
{
    if (text == QLatin1String("left"))
        return Side::left;
    if (text == QLatin1String("right"))
        return Side::right;
    return Side::unified;
}

DiffCellModel::DiffCellModel(QObject *parent) : QObject(parent)
{
    update();
}

void DiffCellModel::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
}

void DiffCellModel::setOldLine(int line)
{
    if (line == m_oldLine)
        return;
    m_oldLine = line;
    update();
}

void DiffCellModel::setNewLine(int line)
{
    if (line == m_newLine)
        return;
    m_newLine = line;
    update();
}

void DiffCellModel::setSide(const QString &side)
{
    if (side == m_sideText)
        return;
    m_sideText = side;
    update();
}

void DiffCellModel::componentComplete()
{
    m_complete = true;
    update();
}

void DiffCellModel::update()
{
    if (!m_complete)
        return;
    m_facts = facts(m_kind, m_oldLine, m_newLine, sideFrom(m_sideText));
    Q_EMIT inputChanged();
}
